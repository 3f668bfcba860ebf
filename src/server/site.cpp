#include "server/site.h"

#include "platform/safe_file.h"

namespace quillory::server {

namespace {

struct SiteFile {
    const char* name;
    const char* contentType;
};

// Every file of the site, and the only names served.
constexpr SiteFile siteFiles[] = {
    {"index.html", "text/html; charset=utf-8"}, {"page.js", "text/javascript; charset=utf-8"},
    {"page.css", "text/css; charset=utf-8"},    {"quillory.js", "text/javascript; charset=utf-8"},
    {"quillory.wasm", "application/wasm"},
};

// A file larger than this is not the site's (the whole site is about 1 MB).
constexpr size_t largestSiteFile = 16 * 1024 * 1024;

// The page runs its own scripts and the game's WebAssembly and talks to this server alone.
constexpr const char* sitePolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self' data:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

}  // namespace

bool Site::load(const std::string& folder, std::string& error) {
    std::vector<File> files;
    for (const SiteFile& f : siteFiles) {
        const std::string path = folder + "/" + f.name;
        File file{f.name, f.contentType, {}};
        std::string why;
        if (readFileSafely(path, largestSiteFile, file.body, &why) != ReadStatus::Ok) {
            error = path + ": the page's site cannot be read" +
                    (why.empty() ? "" : " (" + why + ")") +
                    "; scripts/build-web.sh builds it in build-web/site";
            return false;
        }
        files.push_back(std::move(file));
    }
    files_ = std::move(files);
    return true;
}

std::optional<Response> Site::serve(const std::string& path) const {
    if (path == "/play") {
        // The page's files are named relative to its folder.
        Response r;
        r.status = 301;
        r.contentType = "text/plain; charset=utf-8";
        r.body = "The game is at /play/\n";
        r.headers.emplace_back("Location", "/play/");
        return r;
    }
    const std::string folder = "/play/";
    if (path.compare(0, folder.size(), folder) != 0) return std::nullopt;
    std::string name = path.substr(folder.size());
    if (name.empty()) name = "index.html";
    for (const File& file : files_) {
        if (file.name != name) continue;
        Response r;
        r.contentType = file.contentType;
        r.body = file.body;
        r.headers.emplace_back("Cache-Control", "no-cache");
        r.headers.emplace_back("Content-Security-Policy", sitePolicy);
        return r;
    }
    return std::nullopt;
}

}  // namespace quillory::server
