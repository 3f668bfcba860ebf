#pragma once
#include <string>
#include <string_view>

namespace quillory::server {

// What goes into a log line from outside (a path, a reason that quotes a record): control
// characters and bytes outside printable ASCII as \xHH, a backslash doubled, and at most
// `most` bytes of it, so that a line of the log is always one line and what it claims.
std::string logSafe(std::string_view text, size_t most = 200);

// One line on standard error, "quillory-server: TEXT", written in one piece so that the
// lines of threads at once never mix (journald takes standard error of the service).
void logLine(std::string_view text);

}  // namespace quillory::server
