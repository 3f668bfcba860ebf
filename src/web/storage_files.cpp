#include "web/storage_files.h"

#include <emscripten.h>

#include <cstdlib>

namespace quillory::web {

namespace {

// clang-format off
// The file's length, or -1 when there is none; the bytes are copied into a buffer that
// the caller frees, at *out.
EM_JS(int, jsStorageRead, (const char* name, char** out), {
    const bytes = Module.web.storage.read(UTF8ToString(name));
    if (bytes === null) return -1;
    const at = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    HEAPU32[out >> 2] = at;
    return bytes.length;
});
// 1 when the file was replaced, 0 when it was left as it was.
EM_JS(int, jsStorageReplace, (const char* name, const char* bytes, size_t length), {
    return Module.web.storage.replace(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length))
        ? 1 : 0;
});
// 0 done, 1 no such file, 2 not taken (the file is as it was).
EM_JS(int, jsStorageAppend, (const char* name, const char* bytes, size_t length), {
    return Module.web.storage.append(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
// clang-format on

}  // namespace

ReadStatus StorageFiles::read(const std::string& name, size_t maxBytes, std::string& contents) {
    char* bytes = nullptr;
    const int length = jsStorageRead(name.c_str(), &bytes);
    if (length < 0) return ReadStatus::Missing;
    const auto size = static_cast<size_t>(length);
    ReadStatus status = ReadStatus::Ok;
    if (size > maxBytes)
        status = ReadStatus::TooLarge;
    else
        contents.assign(bytes, size);
    std::free(bytes);
    return status;
}

bool StorageFiles::replace(const std::string& name, const std::string& contents) {
    return jsStorageReplace(name.c_str(), contents.data(), contents.size()) != 0;
}

AppendStatus StorageFiles::append(const std::string& name, const std::string& text) {
    switch (jsStorageAppend(name.c_str(), text.data(), text.size())) {
    case 0:
        return AppendStatus::Done;
    case 1:
        return AppendStatus::NotOpened;
    default:
        return AppendStatus::WriteFailed;
    }
}

}  // namespace quillory::web
