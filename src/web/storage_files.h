#pragma once
#include <cstddef>
#include <string>

#include "platform/files.h"

namespace quillory::web {

// The game's files in the browser's storage (web/page/storage.js), one entry per file.
// An entry is replaced in one step, so a write replaces the old file whole or not at all;
// a full storage refuses the write and keeps what was there. What is read is checked by
// the game as a file on disk is.
class StorageFiles : public Files {
  public:
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override;
    bool replace(const std::string& name, const std::string& contents) override;
    AppendStatus append(const std::string& name, const std::string& text) override;
};

}  // namespace quillory::web
