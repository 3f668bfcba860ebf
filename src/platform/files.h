#pragma once
#include <cstddef>
#include <string>

#include "platform/safe_file.h"

namespace quillory {

// The game's window on its files, beside the platform: the saved game, the score log and
// the Dispatcher's List are read and written through it and nothing else, so that what the
// disk answered can be recorded, or fed back, like keys.
class Files {
  public:
    virtual ~Files() = default;

    // Reads the plain file `name` whole when it holds at most maxBytes.
    virtual ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) = 0;
    // Replaces the file by one holding exactly `contents`, or leaves everything as it was.
    virtual bool replace(const std::string& name, const std::string& contents) = 0;
    // Adds text to the end of an existing file, all of it or none.
    virtual AppendStatus append(const std::string& name, const std::string& text) = 0;
};

// The files on disk, through the safe reader and writer.
class DiskFiles : public Files {
  public:
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override {
        return readFileSafely(name, maxBytes, contents);
    }
    bool replace(const std::string& name, const std::string& contents) override {
        return writeFileSafely(name, contents);
    }
    AppendStatus append(const std::string& name, const std::string& text) override {
        return appendToFile(name, text);
    }
};

}  // namespace quillory
