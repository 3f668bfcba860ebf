#pragma once
#include <string>

namespace quillory {

// Replaces the file of that name with the contents, safely: they are written to a fresh
// file in the same directory, which is renamed over the old one only once it is complete.
// An existing file that is write-protected or is not a regular file is left alone.
// Returns false on any failure, and then the old file is as it was.
bool writeListFile(const std::string& name, const std::string& contents);

} // namespace quillory
