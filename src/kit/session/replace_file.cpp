#include "kit/session/replace_file.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include "kit/session/folder_names.h"
#include "numeric/report.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

std::function<int(ReplaceStep, const std::string&)>& replace_check() {
  static std::function<int(ReplaceStep, const std::string&)> check;
  return check;
}

bool& sync_on() {
  static bool on = true;
  return on;
}

// 0 when a system call succeeded (`result` 0), else its error number.
int error_of(int result) { return result == 0 ? 0 : errno; }

// Takes one step of a replacement: `act` returns 0 or the system's error
// number; a test's check may refuse the step first.
template <class Act>
int take_step(ReplaceStep step, const std::string& path, Act act) {
  if (replace_check())
    if (const int refused = replace_check()(step, path)) return refused;
  return act();
}

// The links of one name followed, as the system itself follows them.
constexpr int kMaxLinks = 40;

// The folder that holds the entry `path` names (links not followed).
fs::path parent_of(const std::string& path) {
  const fs::path entry(path);
  return entry.has_parent_path() ? entry.parent_path() : fs::path(".");
}

// True when the link `link` (its own state `state`) lies in a folder that
// others may write and that has the sticky bit, and neither the user nor
// the folder's owner made it: there anyone may plant a link, and the
// system itself follows only these (protected_symlinks).
bool foreign_link(const std::string& link, const struct stat& state) {
  struct stat folder {};
  if (::stat(parent_of(link).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return false;
  return state.st_uid != ::geteuid() && state.st_uid != folder.st_uid;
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

// `text` with ASCII capitals made small.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The mark of this program's temporary files and second names, between
// the file's name and the random part; a second name ends in kOldEnding.
constexpr std::string_view kMark = ".~vorn-";
constexpr std::string_view kOldEnding = ".old";
constexpr std::size_t kRandomDigits = 12;  // 48 random bits
// Taken names passed over before a replacement gives up (EEXIST): with 48
// random bits a second taken name in a row is already a sign of mischief.
constexpr int kNameAttempts = 16;

std::string random_part() {
  unsigned char raw[kRandomDigits / 2];
  if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
    static std::mt19937_64 engine{std::random_device{}()};
    for (unsigned char& byte : raw) byte = static_cast<unsigned char>(engine());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  for (const unsigned char byte : raw) {
    digits += kHex[byte >> 4];
    digits += kHex[byte & 15];
  }
  return digits;
}

bool is_random_part(std::string_view text) {
  if (text.size() != kRandomDigits) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A descriptor closed when it goes (with it any lock taken on it).
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  // Closes now; 0 or the error number of the close.
  int close() { return fd_ < 0 ? 0 : error_of(::close(std::exchange(fd_, -1))); }

 private:
  int fd_ = -1;
};

// Removes one name; 0, or the error number (also for a name not there,
// or not yet made).
int remove_name(const std::string& path) {
  if (path.empty()) return ENOENT;
  return take_step(ReplaceStep::kRemove, path, [&] { return error_of(::unlink(path.c_str())); });
}

// Says once in the program's run that the second name `kept` holds an old
// content of `file`.
void tell_of_old_content(const std::string& kept, const std::string& file) {
  static std::mutex mutex;
  static std::set<std::string> told;
  const std::lock_guard<std::mutex> lock(mutex);
  if (!told.insert(kept).second) return;
  if (numeric::reporter().console_line)
    numeric::reporter().console_line("An old content of " + file + " is kept in " + kept +
                                     ", left by a save that was stopped.");
}

// Removes the temporary file `path` of a replacement that was stopped: one
// whose lock no process holds. It stays while its writer lives, and when
// it cannot be opened and locked (another user's, a file system without
// locks): only what is proven left over goes.
void clear_if_stopped(const std::string& path) {
  const Descriptor left(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {}, named {};
  if (left.fd() < 0 || ::fstat(left.fd(), &opened) != 0 || !S_ISREG(opened.st_mode)) return;
  if (::flock(left.fd(), LOCK_EX | LOCK_NB) != 0) return;
  // Removed while the lock is held.
  if (::lstat(path.c_str(), &named) == 0 && same_identity(opened, named)) remove_name(path);
}

// True when the second name `kept` is the file `path` itself (one inode):
// a save was stopped after the old file got its second name and before
// the new one took its place.
bool is_file_itself(const fs::path& kept, const std::string& path) {
  struct stat kept_state {}, file_state {};
  return ::lstat(kept.c_str(), &kept_state) == 0 && ::lstat(path.c_str(), &file_state) == 0 &&
         same_identity(kept_state, file_state);
}

// Looks at what stopped replacements of `path` left beside it: temporary
// files "<name>.~vorn-<random>" go when stopped, second names
// "<name>.~vorn-<random>.old" stay and are told of, unless they are the
// file in place itself. Names of other forms are not ours and stay
// untouched.
void clear_leftovers_of(const std::string& path) {
  std::error_code error;
  const fs::path file = fs::absolute(path, error);
  const fs::path folder = file.parent_path();
  const std::string prefix = file.filename().string() + std::string(kMark);
  for (const std::string& name : names_starting_with(folder.string(), prefix)) {
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    const bool old = rest.ends_with(kOldEnding);
    if (old) rest.remove_suffix(kOldEnding.size());
    if (!is_random_part(rest)) continue;
    if (!old)
      clear_if_stopped((folder / name).string());
    else if (is_file_itself(folder / name, path))
      remove_name((folder / name).string());  // it holds nothing else
    else
      tell_of_old_content((folder / name).string(), path);
  }
}

// The permissions of a new file where neither an old file nor the
// folder's default access list gives them: what the process's file mask
// leaves of read and write for all.
mode_t new_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The extended attributes that hold a file's access list and a folder's
// default list for the files made in it.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

// An access list as the system stores it: a 4-byte version, then entries
// of 8 bytes, each a 2-byte tag, 2-byte permissions (read 4, write 2,
// execute 1) and a 4-byte id, little-endian.
constexpr std::size_t kListHeader = 4, kListEntry = 8;
enum ListTag : unsigned {
  kOwnerEntry = 0x01,
  kGroupEntry = 0x04,  // the file's group
  kMaskEntry = 0x10,   // the most that any entry but the owner's and others' gives
  kOthersEntry = 0x20,
};

// The 2-byte field at `at` of the access list `list`.
unsigned list_field(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at]) | static_cast<unsigned>(static_cast<unsigned char>(list[at + 1])) << 8;
}

// Where the entry tagged `tag` of the access list `list` begins; 0 where
// it has none.
std::size_t list_entry(const std::string& list, ListTag tag) {
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry)
    if (list_field(list, at) == tag) return at;
  return 0;
}

// The permissions of the entry tagged `tag` of `list`; -1 where it has
// none.
int list_permissions(const std::string& list, ListTag tag) {
  const std::size_t at = list_entry(list, tag);
  return at == 0 ? -1 : static_cast<int>(list_field(list, at + 2));
}

// Limits the permissions of the entry tagged `tag` of `list` to `most`.
void limit_list_entry(std::string& list, ListTag tag, unsigned most) {
  if (const std::size_t at = list_entry(list, tag); at != 0) {
    list[at + 2] = static_cast<char>(list_field(list, at + 2) & most);
    list[at + 3] = 0;
  }
}

// The access list `path` has under the attribute `name` (links followed);
// empty where it has none.
std::string list_of(const std::string& path, const char* name) {
  const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
  if (size <= 0) return "";
  std::string list(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::getxattr(path.c_str(), name, list.data(), list.size());
  return got < 0 ? "" : list.substr(0, static_cast<std::size_t>(got));
}

// The extended attributes of the file `path` (links not followed), each
// name with its value; none where it has none or they cannot be read.
std::vector<std::pair<std::string, std::string>> attributes_of(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> attributes;
  const ssize_t listed = ::llistxattr(path.c_str(), nullptr, 0);
  if (listed <= 0) return attributes;
  std::string names(static_cast<std::size_t>(listed), '\0');
  names.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::llistxattr(path.c_str(), names.data(), names.size()))));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    std::string value(static_cast<std::size_t>(std::max<ssize_t>(0, size)), '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) attributes.push_back({name, value.substr(0, static_cast<std::size_t>(got))});
  }
  return attributes;
}

// Gives `list` to the file `made`, open as `fd`, after its permissions
// `mode`; where the list cannot be given the file is left for its owner
// alone.
void give_list(int fd, const std::string& made, const std::string& list, mode_t mode) {
  (void)!::fchmod(fd, mode);
  const int given = take_step(ReplaceStep::kWrite, made,
                              [&] { return error_of(::fsetxattr(fd, kAccessList, list.data(), list.size(), 0)); });
  if (given != 0) (void)!::fchmod(fd, mode & 07700);
}

// Gives the new file `made`, open as `fd` (made for its owner alone),
// what a file made in its folder with permissions 0666 gets there: the
// folder's default access list, limited by those permissions (the owner's
// and others' entries, and the mask, or the group entry where the list has
// no mask), else the permissions the file mask leaves.
void give_new_file_mode(int fd, const std::string& made) {
  std::string list = list_of(parent_of(made).string(), kDefaultList);
  const int owner = list_permissions(list, kOwnerEntry);
  if (owner < 0 || list_permissions(list, kGroupEntry) < 0 || list_permissions(list, kOthersEntry) < 0) {
    (void)!::fchmod(fd, new_file_mode());
    return;
  }
  constexpr unsigned kReadWrite = 06;
  limit_list_entry(list, kOwnerEntry, kReadWrite);
  limit_list_entry(list, kOthersEntry, kReadWrite);
  limit_list_entry(list, list_permissions(list, kMaskEntry) >= 0 ? kMaskEntry : kGroupEntry, kReadWrite);
  // The list sets the permissions; these are what stays where it cannot
  // be given.
  give_list(fd, made, list, static_cast<mode_t>((static_cast<unsigned>(owner) & kReadWrite) << 6));
}

// Gives the file `made`, open as `fd`, the owner, permissions, access list
// and extended attributes of the old file `old` (state `like`), or those
// of a new file. The owner first: a change of owner clears the set-id
// bits. Where the user may not give the owner the file stays the user's,
// with the old group where the user may give that; where not even the
// group can be given, the user's group gets no more than others had, in
// the permissions and in the access list's group entry. The access list
// comes last, so that its mask is what the group permissions show. No one
// gains access: an access list the new file got from its folder, which
// the old file did not have, goes, and where the old file's list cannot
// be given the file is left for its owner alone.
void give_mode(int fd, const std::string& made, const struct stat* like, const std::string& old) {
  if (like == nullptr) {
    give_new_file_mode(fd, made);
    return;
  }
  if (::fchown(fd, like->st_uid, like->st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), like->st_gid);
  mode_t mode = like->st_mode & 07777;
  struct stat now {};
  const bool group_lost = ::fstat(fd, &now) == 0 && now.st_gid != like->st_gid;
  if (group_lost) mode &= static_cast<mode_t>(~070) | ((mode & 07) << 3);
  const auto attributes = attributes_of(old);
  const bool listed = std::any_of(attributes.begin(), attributes.end(),
                                  [](const auto& attribute) { return attribute.first == kAccessList; });
  if (!listed) (void)!::fremovexattr(fd, kAccessList);
  (void)!::fchmod(fd, mode);
  for (const auto& [name, value] : attributes) {
    if (name != kAccessList) {
      (void)!::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
      continue;
    }
    std::string list = value;
    const int others = list_permissions(list, kOthersEntry);
    if (group_lost) limit_list_entry(list, kGroupEntry, static_cast<unsigned>(std::max(0, others)));
    give_list(fd, made, list, mode);
  }
}

// Writes all of `bytes` to `fd`; 0 or the error number.
int write_all(int fd, std::span<const unsigned char> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

// Forces the content of `fd`, the file `path`, to the disk; 0 or the
// error number.
int sync_content(int fd, const std::string& path) {
  if (!sync_on()) return 0;
  return take_step(ReplaceStep::kSync, path, [&] { return error_of(::fsync(fd)); });
}

// Forces the entries of the folder holding `path` to the disk. The file
// is in place by then: a folder that cannot be synced (some network file
// systems) does not undo it.
void sync_folder_of(const std::string& path) {
  if (!sync_on()) return;
  const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
  const Descriptor entries(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (entries.fd() >= 0)
    take_step(ReplaceStep::kSync, folder.string(), [&] { return error_of(::fsync(entries.fd())); });
}

// One file of a replacement: the file itself (links followed), its old
// state, its temporary file (open and locked while this lives) and the
// identity of the new file, and the second name of its old file.
struct Replaced {
  std::string path, temporary, kept;
  bool existed = false;  // an old regular file is there
  struct stat old {};
  Descriptor temporary_file;
  struct stat made {};
};

// True while the file at the place of `file` is the new one put there.
bool still_ours(const Replaced& file) {
  struct stat now {};
  return ::lstat(file.path.c_str(), &now) == 0 && same_identity(now, file.made);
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

// The file that `path` names, checked to be a regular file the user may
// write and replace (and, with `second_name`, give a second name), or none
// yet; 0 or the error number (EPERM: write-protected) or the program's
// reason.
int prepare(const std::string& path, Replaced& file, bool second_name) {
  if (const int error = followed(path, file.path)) return error;
  struct stat state {};
  if (::lstat(file.path.c_str(), &state) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(state.st_mode)) {
    if (numeric::reporter().console_line)
      numeric::reporter().console_line(file.path + " is not a regular file: it is not replaced.");
    return S_ISDIR(state.st_mode) ? EISDIR : EINVAL;
  }
  if (const int protection = write_protection(file.path, state)) return protection;
  if (sticky_protected(file.path, state)) return kForeignFile;
  if (second_name && unreadable(file.path, state)) return kUnreadable;
  file.existed = true;
  file.old = state;
  return 0;
}

// The error number of a file that could not be made in its folder: a
// folder that refuses new files (EPERM where it is immutable) cannot be
// written (EACCES); EPERM stays for a file that may not be replaced.
int making_error() { return errno == EPERM ? EACCES : errno; }

// Makes the temporary file of `file` under a name that no entry has (a
// taken name, whatever it is, means another name), for its owner alone,
// locks it, writes `bytes` to the disk and gives it the old file's
// owner and permissions; 0 or the error number.
int write_new_file(Replaced& file, std::span<const unsigned char> bytes) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = file.path + std::string(kMark) + random_part();
    const int error = take_step(ReplaceStep::kWrite, name, [&] {
      Descriptor made(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (made.fd() < 0) return making_error();
      // Should another process clear the name between its making and the
      // lock (it takes a name only when it holds the lock itself), the
      // rename finds no file and the replacement fails, the old file as it
      // was.
      (void)!::flock(made.fd(), LOCK_EX);
      (void)!::fstat(made.fd(), &file.made);  // cannot fail on an open file
      file.temporary = name;
      file.temporary_file = std::move(made);
      if (const int written = write_all(file.temporary_file.fd(), bytes)) return written;
      if (const int synced = sync_content(file.temporary_file.fd(), name)) return synced;
      give_mode(file.temporary_file.fd(), name, file.existed ? &file.old : nullptr, file.path);
      return 0;
    });
    if (error == EEXIST) continue;
    return error;
  }
  return EEXIST;
}

// Copies the regular file `from` (not a link) to the new name `to`, made
// only where no entry has it, with `from`'s owner, permissions, access
// list and attributes as give_mode gives them, its content forced to the
// disk; 0 or the error number (the partial copy removed).
int copy_regular(const std::string& from, const std::string& to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat state {};
  if (in.fd() < 0) return errno;
  if (::fstat(in.fd(), &state) != 0) return errno;
  if (!S_ISREG(state.st_mode)) return EINVAL;
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd() < 0) return making_error();
  int error = 0;
  for (unsigned char buffer[1 << 16];;) {
    const ssize_t got = ::read(in.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    if ((error = write_all(out.fd(), std::span(buffer, static_cast<std::size_t>(got)))) != 0) break;
  }
  if (error == 0) error = sync_content(out.fd(), to);
  if (error == 0) give_mode(out.fd(), to, &state, from);
  if (const int closed = out.close(); error == 0) error = closed;
  if (error != 0) ::unlink(to.c_str());
  return error;
}

// Gives the old file its second name: a hard link, or a copy where the
// file system has no hard links, under a name no entry has; 0 or the
// error number.
int keep_old(Replaced& file) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name =
        (attempt == 0 ? file.temporary : file.path + std::string(kMark) + random_part()) + std::string(kOldEnding);
    int error = take_step(ReplaceStep::kKeepOld, name,
                          [&] { return error_of(::link(file.path.c_str(), name.c_str())); });
    if (error != 0 && error != EEXIST)
      error = take_step(ReplaceStep::kWrite, name, [&] { return copy_regular(file.path, name); });
    if (error == EEXIST) continue;
    if (error == 0) file.kept = name;
    return error;
  }
  return EEXIST;
}

int put_in_place(const Replaced& file) {
  return take_step(ReplaceStep::kPutInPlace, file.path,
                   [&] { return error_of(::rename(file.temporary.c_str(), file.path.c_str())); });
}

// Puts the old file back from its second name, only while the file in
// place is the one this replacement put there (not another's save made
// meanwhile); 0 or the error number.
int put_back(const Replaced& file) {
  return take_step(ReplaceStep::kPutBack, file.path, [&] {
    if (!still_ours(file)) return EBUSY;
    return error_of(::rename(file.kept.c_str(), file.path.c_str()));
  });
}

// True when an entry named `path` is there.
bool on_disk(const std::string& path) {
  struct stat state {};
  return ::lstat(path.c_str(), &state) == 0;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && same_identity(first, second)) return true;
  std::string target_a, target_b;
  followed(a, target_a);
  followed(b, target_b);
  const fs::path path_a(target_a), path_b(target_b);
  if (lowered(path_a.filename().string()) != lowered(path_b.filename().string())) return false;
  const fs::path folder_a = path_a.has_parent_path() ? path_a.parent_path() : fs::path(".");
  const fs::path folder_b = path_b.has_parent_path() ? path_b.parent_path() : fs::path(".");
  if (::stat(folder_a.c_str(), &first) == 0 && ::stat(folder_b.c_str(), &second) == 0)
    return same_identity(first, second);
  std::error_code error_a, error_b;
  return fs::weakly_canonical(folder_a, error_a) == fs::weakly_canonical(folder_b, error_b) && !error_a && !error_b;
}

void set_replace_check(std::function<int(ReplaceStep step, const std::string& path)> check) {
  replace_check() = std::move(check);
}

void set_replace_sync(bool on) { sync_on() = on; }

bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number) {
  const SaveLock lock(path);
  Replaced file;
  error_number = lock.held() ? prepare(path, file, false) : kFolderBusy;
  if (error_number == 0) clear_leftovers_of(file.path);
  if (error_number == 0) error_number = write_new_file(file, bytes);
  if (error_number == 0) error_number = put_in_place(file);
  if (error_number != 0) {
    remove_name(file.temporary);
    return false;
  }
  sync_folder_of(file.path);
  return true;
}

bool replace_files(std::span<const FileReplacement> files, std::string& failed, int& error_number) {
  error_number = 0;
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (!same_file(files[i].path, files[j].path)) continue;
      if (numeric::reporter().console_line)
        numeric::reporter().console_line(files[i].path + " and " + files[j].path +
                                         " name one file: none of the files is written.");
      failed = files[j].path;
      error_number = EINVAL;
      return false;
    }
  std::vector<std::string> paths;
  for (const FileReplacement& file : files) paths.push_back(file.path);
  const SaveLock lock(paths);
  if (!lock.held()) {
    failed = lock.busy_path();
    error_number = kFolderBusy;
    return false;
  }
  // Every new content and a second name of every old file are on disk
  // before anything is replaced.
  std::vector<Replaced> all(files.size());
  const auto remove_from = [&](std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      remove_name(all[i].temporary);
      remove_name(all[i].kept);
    }
  };
  // Every file is looked at before anything is written: one that may not
  // be replaced stops the whole change.
  for (std::size_t i = 0; i < files.size(); ++i)
    if ((error_number = prepare(files[i].path, all[i], true)) != 0) {
      failed = files[i].path;
      return false;
    }
  for (std::size_t i = 0; i < files.size(); ++i) {
    Replaced& file = all[i];
    clear_leftovers_of(file.path);
    int error = write_new_file(file, files[i].bytes);
    if (error == 0 && file.existed) error = keep_old(file);
    if (error == 0) continue;
    failed = files[i].path;
    error_number = error;
    remove_from(0, i + 1);
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if ((error_number = put_in_place(all[i])) == 0) continue;
    failed = files[i].path;
    remove_from(i, files.size());
    // The files already replaced get their old files back; an old file
    // not put back (it failed, or another's save has the place now) stays
    // under its second name.
    for (std::size_t j = 0; j < i; ++j) {
      if (all[j].existed && put_back(all[j]) != 0)
        failed += ", " + files[j].path + (on_disk(all[j].kept) ? " (old content in " + all[j].kept + ")" : "");
      if (!all[j].existed && still_ours(all[j]) && remove_name(all[j].path) != 0) failed += ", " + files[j].path;
    }
    return false;
  }
  std::set<std::string> folders;
  for (const Replaced& file : all)
    if (folders.insert(fs::path(file.path).parent_path().string()).second) sync_folder_of(file.path);
  for (const Replaced& file : all) remove_name(file.kept);
  return true;
}

int replace_refusal(const std::string& path) {
  Replaced file;
  return prepare(path, file, false);
}

bool copy_file(const std::string& from, const std::string& to, int& error_number) {
  const std::string paths[] = {from, to};
  const SaveLock lock(paths);
  std::string source;
  error_number = lock.held() ? followed(from, source) : kFolderBusy;
  // The copy is made whole under a temporary name and only then given its
  // own: a copy cut short never stands under `to`.
  std::string temporary;
  for (int attempt = 0; error_number == 0 && temporary.empty(); ++attempt) {
    if (attempt == kNameAttempts) {
      error_number = EEXIST;
      break;
    }
    const std::string name = to + std::string(kMark) + random_part();
    error_number = take_step(ReplaceStep::kWrite, name, [&] { return copy_regular(source, name); });
    if (error_number == EEXIST) error_number = 0;
    else if (error_number == 0) temporary = name;
  }
  if (error_number == 0)
    error_number =
        take_step(ReplaceStep::kPutInPlace, to, [&] { return error_of(::link(temporary.c_str(), to.c_str())); });
  if (!temporary.empty()) remove_name(temporary);
  if (error_number != 0) return false;
  sync_folder_of(to);
  return true;
}

std::string write_failure_message(const std::string& path, int error_number) {
  const std::string failed = "Error while writing file " + path;
  switch (error_number) {
    case EPERM:
      return path + " is write-protected: it is not replaced.";
    case ENOSPC:
    case EDQUOT:
      return failed + ": the disk is full.";
    case EACCES:
      return failed + ": the folder cannot be written.";
    case ENAMETOOLONG:
      return failed + ": the name is too long.";
    case EROFS:
      return failed + ": the disk is read-only.";
    case kForeignLink:
      return path + " leads through another user's link in a shared folder: it is not replaced.";
    case kForeignFile:
      return path + " is owned by another user in a shared folder: it is not replaced.";
    case kUnreadable:
      return path + " cannot be read: it is not replaced.";
    case kFolderBusy:
      return failed + ": another program is still saving in its folder, so nothing is written.";
    default:
      return failed;
  }
}

namespace {

using Clock = std::chrono::steady_clock;
using Identity = std::pair<dev_t, ino_t>;

// How long another program's save is waited for before the console says
// so, and how often the wait looks at the time.
constexpr std::chrono::milliseconds kSaveLockNotice{1000};
constexpr std::chrono::milliseconds kWakeInterval{50};

std::chrono::milliseconds& lock_bound() {
  static std::chrono::milliseconds bound = kSaveLockBound;
  return bound;
}

// The folders this process holds locked: each by its identity, with the
// descriptor that holds the lock (-1: a lock given up, see SaveLock) and
// how many SaveLocks share it. A process started by fork shares the
// parent's descriptors and with them the parent's locks: it starts with
// none of its own. Recursive: a console line said while a lock is waited
// for may reach a save of this thread.
struct HeldFolder {
  int fd = -1;
  int count = 0;
};

struct HeldFolders {
  std::recursive_mutex mutex;
  pid_t owner = 0;
  std::map<Identity, HeldFolder> folders;

  // The folders of this process; those of a parent are let go (its
  // descriptors are closed here, its locks stay with it).
  std::map<Identity, HeldFolder>& of_this_process() {
    if (owner != ::getpid()) {
      for (auto& [identity, held] : folders)
        if (held.fd >= 0) ::close(held.fd);
      folders.clear();
      owner = ::getpid();
    }
    return folders;
  }
};

HeldFolders& held_folders() {
  static HeldFolders held;
  return held;
}

// The folder of this user's own lock files for folders the user may not
// read (see SaveLock), open; none where it is not the user's alone (not a
// folder, a link, or open to others).
Descriptor own_lock_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* temporary = std::getenv("TMPDIR");
  const std::string place =
      runtime != nullptr && runtime[0] == '/'
          ? std::string(runtime) + "/vorn-save-locks"
          : std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") + "/vorn-save-locks-" +
                std::to_string(::geteuid());
  (void)!::mkdir(place.c_str(), 0700);
  Descriptor folder(::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat state {};
  // Made where it was not there; one of another user's that this user can
  // open and write in is open to others as well.
  if (folder.fd() < 0 || ::fstat(folder.fd(), &state) != 0 || (state.st_mode & 077) != 0) return Descriptor();
  return folder;
}

// A descriptor to lock for the folder `folder` (`state`) that the user may
// not read: this user's own lock file named after the folder's identity;
// -1 where there is none, and the console says so once for the folder.
int own_lock_file(const std::string& folder, const struct stat& state) {
  const Descriptor place = own_lock_folder();
  char name[48];
  std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(state.st_dev),
                static_cast<unsigned long long>(state.st_ino));
  const int fd = place.fd() < 0 ? -1 : ::openat(place.fd(), name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  static std::mutex mutex;
  static std::set<Identity> told;
  const std::lock_guard<std::mutex> lock(mutex);
  if (fd < 0 && told.insert({state.st_dev, state.st_ino}).second && numeric::reporter().console_line)
    numeric::reporter().console_line(folder + " cannot be read: saves there are not kept apart from other programs' saves.");
  return fd;
}

// The signal that wakes a wait for a lock (see WakeTimer): a real-time
// signal nothing else in the program uses, caught by a handler that does
// nothing, so that it only ends the call it interrupts (EINTR); 0 where
// it is taken already.
int wake_signal() {
  static const int signal = [] {
    const int chosen = SIGRTMAX - 1;
    struct sigaction now {};
    if (::sigaction(chosen, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return 0;
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait is interrupted
    return ::sigaction(chosen, &action, nullptr) == 0 ? chosen : 0;
  }();
  return signal;
}

// Interrupts a blocking call of the thread that made it every
// kWakeInterval while it lives: a wait in the system's queue of a lock
// looks at the time. Not armed where the system gives no such timer.
class WakeTimer {
 public:
  WakeTimer() {
    const int signal = wake_signal();
    if (signal == 0) return;
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, signal);
    if (::pthread_sigmask(SIG_UNBLOCK, &wake, &mask_) != 0) return;
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = static_cast<pid_t>(::gettid());
    constexpr long kInterval = std::chrono::nanoseconds(kWakeInterval).count();
    const struct itimerspec every = {{0, kInterval}, {0, kInterval}};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
      ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
      return;
    }
    armed_ = ::timer_settime(timer_, 0, &every, nullptr) == 0;
    if (!armed_) release();
  }
  ~WakeTimer() {
    if (armed_) release();
  }
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;
  bool armed() const { return armed_; }

 private:
  void release() {
    ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }
  timer_t timer_{};
  sigset_t mask_{};
  bool armed_ = false;
};

// Takes the lock on `fd`, the lock of `folder`, while another program
// holds it waiting in the system's queue of the lock (where no WakeTimer
// can be had, looking again after pauses of kWakeInterval): once the wait
// since `started` reaches kSaveLockNotice the console says so (once:
// `told`), and at the bound the wait is given up. 0, EWOULDBLOCK when
// given up, or the error number of a file system without locks.
int lock_waiting(int fd, const std::string& folder, Clock::time_point started, bool& told) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return errno;
  const WakeTimer timer;
  for (;;) {
    if (::flock(fd, timer.armed() ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const auto waited = Clock::now() - started;
    if (waited >= lock_bound()) return EWOULDBLOCK;
    if (!told && waited >= kSaveLockNotice && numeric::reporter().console_line) {
      told = true;
      numeric::reporter().console_line("Another program is saving in " + folder + "; waiting...");
    }
    if (!timer.armed()) std::this_thread::sleep_for(kWakeInterval);
  }
}

}  // namespace

void set_save_lock_bound(std::chrono::milliseconds bound) {
  lock_bound() = bound.count() > 0 ? bound : kSaveLockBound;
}

SaveLock::SaveLock(std::span<const std::string> paths) {
  // Open every folder first, then lock them in the order of their
  // identities: two processes that lock the same folders never wait on
  // each other in a circle. A folder the user may not read is locked by
  // a file of the user's own (own_lock_file); one that is not there is
  // not locked, the save itself then says what fails.
  struct Opened {
    Identity identity;
    int fd;
    std::string folder, path;
  };
  std::vector<Opened> opened;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::string folder = fs::absolute(folder_of(path), error).lexically_normal().string();
    struct stat state {};
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &state) != 0) {
      ::close(fd);
      continue;
    }
    if (fd < 0 && errno == EACCES && ::stat(folder.c_str(), &state) == 0) fd = own_lock_file(folder, state);
    if (fd >= 0) opened.push_back({{state.st_dev, state.st_ino}, fd, folder, path});
  }
  std::stable_sort(opened.begin(), opened.end(),
                   [](const Opened& a, const Opened& b) { return a.identity < b.identity; });
  HeldFolders& held = held_folders();
  const std::lock_guard<std::recursive_mutex> guard(held.mutex);
  auto& folders = held.of_this_process();
  const Clock::time_point started = Clock::now();
  bool told = false;
  for (const Opened& wanted : opened) {
    const auto found = folders.find(wanted.identity);
    if (found != folders.end()) {
      // Held by this process already (also a folder named twice here), or
      // given up by a lock that holds this one.
      ::close(wanted.fd);
      ++found->second.count;
      held_.push_back(wanted.identity);
      if (found->second.fd < 0 && busy_path_.empty()) busy_path_ = wanted.path;
      continue;
    }
    const int locked = lock_waiting(wanted.fd, wanted.folder, started, told);
    if (locked != 0) ::close(wanted.fd);
    if (locked != 0 && locked != EWOULDBLOCK) continue;  // a file system without locks: the save goes on
    folders[wanted.identity] = {locked == 0 ? wanted.fd : -1, 1};
    held_.push_back(wanted.identity);
    if (locked != 0 && busy_path_.empty()) busy_path_ = wanted.path;
  }
}

SaveLock::~SaveLock() {
  HeldFolders& held = held_folders();
  const std::lock_guard<std::recursive_mutex> guard(held.mutex);
  if (held.owner != ::getpid()) return;  // a parent's lock, inherited
  for (const Identity& identity : held_) {
    const auto found = held.folders.find(identity);
    if (found == held.folders.end() || --found->second.count > 0) continue;
    if (found->second.fd >= 0) ::close(found->second.fd);
    held.folders.erase(found);
  }
}

}  // namespace kit
