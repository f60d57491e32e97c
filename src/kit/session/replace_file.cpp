#include "kit/session/replace_file.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The file that `path` names once symbolic links are followed, one by one
// (a relative link from its own folder): 0, or ELOOP after more than
// kMaxLinks links (a circle of links).
int followed(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0;; ++links) {
    std::error_code error;
    if (!fs::is_symlink(target, error)) return 0;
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
  const fs::path file(target);
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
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

// The permissions of a new file where no old one gives them: what the
// process's file mask leaves of read and write for all.
mode_t new_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The extended attribute that holds a file's access list.
constexpr const char* kAccessList = "system.posix_acl_access";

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

// Gives the file `made`, open as `fd`, the owner, permissions, access list
// and extended attributes of the old file `old` (state `like`), or the
// permissions of a new file. The owner first: a change of owner clears
// the set-id bits. Where the user may not give the owner the file stays
// the user's, with the old group where the user may give that; where not
// even the group can be given, the user's group gets no more than others
// had. The access list comes last, so that its mask is what the group
// permissions show. No one gains access: an access list the new file got
// from its folder, which the old file did not have, goes, and where the
// old file's list cannot be given the file is left for its owner alone.
void give_mode(int fd, const std::string& made, const struct stat* like, const std::string& old) {
  if (like == nullptr) {
    (void)!::fchmod(fd, new_file_mode());
    return;
  }
  if (::fchown(fd, like->st_uid, like->st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), like->st_gid);
  mode_t mode = like->st_mode & 07777;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_gid != like->st_gid) mode &= static_cast<mode_t>(~070) | ((mode & 07) << 3);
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
    const int given = take_step(ReplaceStep::kWrite, made, [&] {
      return error_of(::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0));
    });
    if (given != 0) (void)!::fchmod(fd, mode & 07700);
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
// by its permissions and access list, and, for root, who may write
// anything, when it has no write permission for anyone; else 0 (a
// read-only disk is told by the save itself).
int write_protection(const std::string& path, const struct stat& state) {
  if (::geteuid() == 0) return (state.st_mode & 0222) == 0 ? EPERM : 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES ? EPERM : 0;
}

// The file that `path` names, checked to be a regular file the user may
// write, or none yet; 0 or the error number (EPERM: write-protected).
int prepare(const std::string& path, Replaced& file) {
  if (const int error = followed(path, file.path)) return error;
  struct stat state {};
  if (::lstat(file.path.c_str(), &state) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(state.st_mode)) {
    if (numeric::reporter().console_line)
      numeric::reporter().console_line(file.path + " is not a regular file: it is not replaced.");
    return S_ISDIR(state.st_mode) ? EISDIR : EINVAL;
  }
  if (const int protection = write_protection(file.path, state)) return protection;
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
  error_number = prepare(path, file);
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
    if ((error_number = prepare(files[i].path, all[i])) != 0) {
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
  return prepare(path, file);
}

bool copy_file(const std::string& from, const std::string& to, int& error_number) {
  const std::string paths[] = {from, to};
  const SaveLock lock(paths);
  std::string source;
  error_number = followed(from, source);
  if (error_number == 0)
    error_number = take_step(ReplaceStep::kWrite, to, [&] { return copy_regular(source, to); });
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
    default:
      return failed;
  }
}

namespace {

// The folders this process holds locked: each by its identity, with the
// descriptor that holds the lock and how many SaveLocks share it. A
// process started by fork shares the parent's descriptors and with them
// the parent's locks: it starts with none of its own.
struct HeldFolder {
  int fd = -1;
  int count = 0;
};

struct HeldFolders {
  std::mutex mutex;
  pid_t owner = 0;
  std::map<std::pair<dev_t, ino_t>, HeldFolder> folders;

  // The folders of this process; those of a parent are let go (its
  // descriptors are closed here, its locks stay with it).
  std::map<std::pair<dev_t, ino_t>, HeldFolder>& of_this_process() {
    if (owner != ::getpid()) {
      for (auto& [identity, held] : folders) ::close(held.fd);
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

}  // namespace

SaveLock::SaveLock(std::span<const std::string> paths) {
  // Open every folder first, then lock them in the order of their
  // identities: two processes that lock the same folders never wait on
  // each other in a circle. A folder that cannot be opened (no read
  // permission) is not locked; the save itself then says what fails.
  std::vector<std::pair<std::pair<dev_t, ino_t>, int>> opened;
  for (const std::string& path : paths) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat state {};
    if (fd < 0) continue;
    if (::fstat(fd, &state) != 0) {
      ::close(fd);
      continue;
    }
    opened.push_back({{state.st_dev, state.st_ino}, fd});
  }
  std::sort(opened.begin(), opened.end());
  HeldFolders& held = held_folders();
  const std::lock_guard<std::mutex> guard(held.mutex);
  auto& folders = held.of_this_process();
  for (const auto& [identity, fd] : opened) {
    const auto found = folders.find(identity);
    if (found != folders.end()) {
      // Held by this process already (also a folder named twice here).
      ::close(fd);
      ++found->second.count;
      held_.push_back(found->second.fd);
      continue;
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {  // a file system without locks: the save goes on
      ::close(fd);
      continue;
    }
    folders[identity] = {fd, 1};
    held_.push_back(fd);
  }
}

SaveLock::~SaveLock() {
  HeldFolders& held = held_folders();
  const std::lock_guard<std::mutex> guard(held.mutex);
  if (held.owner != ::getpid()) return;  // a parent's lock, inherited
  for (const int fd : held_)
    for (auto it = held.folders.begin(); it != held.folders.end(); ++it) {
      if (it->second.fd != fd) continue;
      if (--it->second.count == 0) {
        ::close(fd);
        held.folders.erase(it);
      }
      break;
    }
}

}  // namespace kit
