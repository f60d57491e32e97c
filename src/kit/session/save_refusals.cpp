#include "kit/session/save_refusals.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "kit/session/replace_file.h"

namespace kit::internal {
namespace {

namespace fs = std::filesystem;

// The links of one name followed, as the system itself follows them.
constexpr int kMaxLinks = 40;

// True when the link `link` (its own state `state`) lies in a folder that
// others may write (its group or everyone, sticky or not) and neither the
// user nor root made it: there another user may have planted it, to lead
// a save into the user's own files.
bool foreign_link(const std::string& link, const struct stat& state) {
  struct stat folder {};
  if (::stat(parent_of(link).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  return state.st_uid != ::geteuid() && state.st_uid != 0;
}

}  // namespace

// The folder that holds the entry `path` names (links not followed).
fs::path parent_of(const std::string& path) {
  const fs::path entry(path);
  return entry.has_parent_path() ? entry.parent_path() : fs::path(".");
}

// The file that `path` names once symbolic links are followed, one by one
// (a relative link from its own folder): 0, ELOOP after more than
// kMaxLinks links (a circle of links), or kForeignLink at a link that
// foreign_link refuses (`target` is then that link).
int followed(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat state {};
    if (::lstat(target.c_str(), &state) != 0 || !S_ISLNK(state.st_mode)) return 0;
    if (foreign_link(target, state)) return kForeignLink;
    std::error_code error;
    const fs::path to = fs::read_symlink(target, error);
    if (links == kMaxLinks || error) return ELOOP;
    target = to.is_absolute() ? to.string() : (fs::path(target).parent_path() / to).string();
  }
}

// The folder that holds the file `path` names once links are followed:
// where its temporary file and second name go.
fs::path folder_of(const std::string& path) {
  std::string target;
  followed(path, target);
  return parent_of(target);
}

// EPERM when the user may not write the existing file `path` (`state`):
// by its permissions and access list (EACCES), when it is immutable
// (EPERM, for root too), and, for root, who may write anything else, when
// it has no write permission for anyone; else 0 (a read-only disk is told
// by the save itself).
int write_protection(const std::string& path, const struct stat& state) {
  if (::geteuid() == 0 && (state.st_mode & 0222) == 0) return EPERM;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  return errno == EACCES || errno == EPERM ? EPERM : 0;
}

// True when the sticky bit of the folder holding the existing file `path`
// (`state`) keeps the user from replacing it: another user's file in a
// folder the user does not own, which the system lets only root replace.
bool sticky_protected(const std::string& path, const struct stat& state) {
  const uid_t user = ::geteuid();
  if (user == 0 || state.st_uid == user) return false;
  struct stat folder {};
  return ::stat(parent_of(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != user;
}

// True when the existing file `path` (`state`) can get no second name:
// another user's file that the user may not read, which the system lets
// the user neither link (protected_hardlinks) nor copy.
bool unreadable(const std::string& path, const struct stat& state) {
  if (state.st_uid == ::geteuid()) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
}

}  // namespace kit::internal
