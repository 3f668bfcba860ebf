#pragma once
#include <string>
#include <string_view>

namespace quillory {

// Text that comes from outside (a file, a name read from one, the environment) as it may
// be shown on standard output, standard error or a terminal, written as a record writes
// it: every byte that is not printable ASCII becomes \n, \r, \t or \xHH, and every
// character of `alsoEscaped` is put behind a backslash. Nothing of it can reach a terminal
// as a control sequence.
void appendEscaped(std::string& out, std::string_view text, std::string_view alsoEscaped = {});
std::string visibleText(std::string_view text);

}  // namespace quillory
