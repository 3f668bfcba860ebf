#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quillory::testing {

// Makes the current directory a fresh, empty one of its own for the life of the object,
// then goes back and removes it with everything in it. Unique per process, so tests can
// run side by side.
class TempDir {
  public:
    TempDir() {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "quillory-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        fs::current_path(path_);
    }
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::current_path(previous_, ec);
        // Give back write permission that a test took away, so everything can go.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The names in the directory (or a subdirectory of it), sorted.
    std::vector<std::string> names(const std::string& sub = ".") const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_ / sub))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace quillory::testing
