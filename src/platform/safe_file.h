#pragma once
#include <cstddef>
#include <string>

namespace quillory {

// Replaces the file `name` by one holding exactly `contents`, or leaves everything as it
// was. The text goes to a new file beside the old one, which takes the old one's place
// only when it is complete and on disk, so a full disk or a crash never destroys the
// previous file, and nothing of the attempt is left behind. A file of that name that is
// write-protected or is not a plain file (a directory, a device) is not replaced, and
// neither is one in a write-protected directory. A symbolic link is followed: the file it
// names is replaced and the link stays. The new file keeps the permissions of the old.
// Returns false on every failure.
bool writeFileSafely(const std::string& name, const std::string& contents);
// The same for a file that holds a secret: the new file is readable and writable by its
// owner only (mode 0600), whatever the old one's permissions were.
bool writePrivateFileSafely(const std::string& name, const std::string& contents);

// What writeFileSafely does with a symbolic link of the name, or the name of something
// that is not a plain file.
enum class LinkPolicy {
    Follow,  // the file the link names is replaced
    Refuse,  // only a plain file of its own is replaced: a link is refused as well
};
// The same, saying why on failure ("it is a symbolic link", "No space left on device").
bool writeFileSafely(const std::string& name, const std::string& contents, LinkPolicy links,
                     std::string& why);

enum class ReadStatus {
    Ok,
    Missing,     // no such file, or it cannot be opened, or it is a directory
    NotRegular,  // a device, a pipe or a socket: refused without reading from it
    TooLarge,    // more than the limit: refused after reading one byte past it
    Failed,      // a read error
};

enum class AppendStatus {
    Done,
    NotOpened,    // there is no such file (it is never created here), or it cannot be opened
    WriteFailed,  // the file would not take the text; it is cut back to what it held before
};

// Adds text to the end of the existing file `name`, all of it or none.
AppendStatus appendToFile(const std::string& name, const std::string& text);

// Reads the plain file `name` whole into `contents` when it holds at most maxBytes. With
// `why`, a status other than Ok is said there in words ("it is a directory", "Too many
// levels of symbolic links").
ReadStatus readFileSafely(const std::string& name, size_t maxBytes, std::string& contents,
                          std::string* why = nullptr);

}  // namespace quillory
