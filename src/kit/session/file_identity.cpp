#include "kit/session/file_identity.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include "kit/session/folder_names.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// The links of one name followed, as the system itself follows them.
constexpr int kMaxLinks = 40;

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// What a name reaches: an existing file (its device and inode), the entry
// that writing it would make (its folder's device and inode and its last
// part in lower case), or nothing that can be told (a circle of links, a
// folder that is not there or cannot be searched).
struct Reached {
  enum class Kind { nothing, file, entry } kind = Kind::nothing;
  dev_t device = 0;
  ino_t inode = 0;
  std::string entry;

  bool operator==(const Reached&) const = default;
};

Reached reached(const std::string& path) {
  std::string name = name_on_disk(path);
  for (int links = 0;; ++links) {
    struct stat state {};
    if (::stat(name.c_str(), &state) == 0) return {Reached::Kind::file, state.st_dev, state.st_ino, ""};
    if (errno != ENOENT) return {};
    // A link to nothing leads on to the file it would make.
    struct stat link {};
    if (::lstat(name.c_str(), &link) == 0) {
      if (!S_ISLNK(link.st_mode) || links == kMaxLinks) return {};
      std::error_code error;
      const fs::path to = fs::read_symlink(name, error);
      if (error) return {};
      // As the system follows it: the target's name in its own letters.
      name = to.is_absolute() ? to.string() : (fs::path(name).parent_path() / to).string();
      continue;
    }
    const fs::path entry(name);
    const std::string last = entry.filename().string();
    if (last.empty() || last == "." || last == "..") return {};
    const fs::path folder = entry.has_parent_path() ? entry.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &state) != 0 || !S_ISDIR(state.st_mode)) return {};
    return {Reached::Kind::entry, state.st_dev, state.st_ino, lowered(last)};
  }
}

}  // namespace

bool one_file(const std::string& a, const std::string& b) {
  const Reached first = reached(a);
  return first.kind != Reached::Kind::nothing && first == reached(b);
}

}  // namespace kit
