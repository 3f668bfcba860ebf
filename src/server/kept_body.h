#pragma once
#include <mutex>
#include <string>

namespace quillory::server {

// A body kept to be sent many times (a day's board): as it is, or compressed for a client
// that takes it, compressed once, when it is first asked for.
class KeptBody {
  public:
    explicit KeptBody(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    // The text as `compress` makes it, made at the first call.
    template <typename Compress> const std::string& compressed(Compress compress) {
        std::call_once(once_, [&] { compressed_ = compress(text_); });
        return compressed_;
    }

  private:
    std::string text_;
    std::once_flag once_;
    std::string compressed_;
};

}  // namespace quillory::server
