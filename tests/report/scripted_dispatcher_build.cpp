// The benchmarks' scripted dispatcher, built into the tests as well: the report tests play
// the same busy shift the benchmarks time.
#include "../../bench/scripted_dispatcher.cpp"  // NOLINT(bugprone-suspicious-include)
