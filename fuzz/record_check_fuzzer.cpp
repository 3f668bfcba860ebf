// The whole path of --replay FILE --check and --report FILE, from the bytes of a record to
// the summary and the page: the record is read, played headless to its end, to the end of
// the record or to the first answer that does not fit the game, summed up (the rating of a
// shift cut anywhere included) and drawn as the report, to standard output and beside the
// record. Either it is refused with a reason, or the summary and the page are whole.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/session.h"
#include "fuzz_support.h"
#include "replay/record.h"

using namespace quillory;

namespace {

void expectRefusedOrDone(int status, const std::ostringstream& out, const std::ostringstream& err,
                         const char* what) {
    if (status == 1) {
        if (err.str().rfind("quillory: ", 0) != 0)
            fuzz::fail(std::string(what) + ": refused without a reason");
        if (!out.str().empty()) fuzz::fail(std::string(what) + ": refused, yet something printed");
        return;
    }
    if (status != 0) fuzz::fail(std::string(what) + ": exit status " + std::to_string(status));
    if (!err.str().empty())
        fuzz::fail(std::string(what) + ": done, yet an error said: " + err.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > largestRecord) return 0;
    fuzz::enterPrivateDirectory();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream("fuzz.rec", std::ios::binary | std::ios::trunc) << text;

    std::ostringstream out, err;
    const int checked = checkRecord("fuzz.rec", out, err);
    expectRefusedOrDone(checked, out, err, "--check");
    if (checked == 0) {
        const std::string summary = out.str();
        if (summary.rfind("Shift ", 0) != 0 || summary.back() != '\n' ||
            summary.find("\nRecord: fuzz.rec (checked)\n") == std::string::npos ||
            summary.find("\nDispatcher: ") == std::string::npos)
            fuzz::fail("a summary that is not whole:\n" + summary);
    }

    // The coach plays on from minutes of the record: a small budget of it here, so that an
    // input takes well under the fuzzer's time limit under the sanitizers (its full budget
    // is measured by the benchmarks).
    CoachBudget coach;
    coach.replays = 2;
    coach.work = 4000;
    std::ostringstream page, pageErr;
    const int shown = reportRecord("fuzz.rec", std::string("-"), page, pageErr, coach);
    expectRefusedOrDone(shown, page, pageErr, "--report -o -");
    if (shown != checked) fuzz::fail("--check and --report disagree on whether the record is read");
    if (shown == 0 && page.str().find("</html>") == std::string::npos)
        fuzz::fail("a report page that is not whole");

    std::ostringstream line, lineErr;
    const int written = reportRecord("fuzz.rec", std::nullopt, line, lineErr, coach);
    expectRefusedOrDone(written, line, lineErr, "--report");
    if (written == 0 && line.str() != "Report: fuzz.html\n")
        fuzz::fail("the report beside the record: " + line.str());
    return 0;
}
