#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/service.h"

namespace quillory::server {

// The page of the game (the static site that scripts/build-web.sh makes), served at /play:
// its files read once at the start into memory, so that nothing a request holds ever
// reaches a file name, and served by their fixed names alone.
class Site {
  public:
    // Reads the site's files from `folder`; false with the reason when one is missing or
    // is not a plain file.
    bool load(const std::string& folder, std::string& error);
    bool loaded() const { return !files_.empty(); }
    // The answer for a path under /play (the redirect of /play itself included), or none
    // when the path is not the site's.
    std::optional<Response> serve(const std::string& path) const;

  private:
    struct File {
        std::string name;
        std::string contentType;
        std::string body;
    };
    std::vector<File> files_;
};

}  // namespace quillory::server
