#include "kit/session/replace_file.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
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
#include <unistd.h>

#include "kit/session/file_identity.h"
#include "kit/session/file_metadata.h"
#include "kit/session/folder_names.h"
#include "kit/session/save_refusals.h"
#include "kit/session/save_steps.h"
#include "numeric/report.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using namespace internal;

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

// 0 when the file open as `fd` under the name `path` may take what a save
// of `path` would write: a regular file, not write-protected for root (who
// may open any file), not another user's in a folder with the sticky bit;
// else the reason, as prepare gives it.
int opened_refusal(int fd, const std::string& path) {
  struct stat state {};
  if (::fstat(fd, &state) != 0) return errno;
  if (!S_ISREG(state.st_mode)) return S_ISDIR(state.st_mode) ? EISDIR : EINVAL;
  if (::geteuid() == 0 && (state.st_mode & 0222) == 0) return EPERM;
  if (sticky_protected(path, state)) return kForeignFile;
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
      return give_mode(file.temporary_file.fd(), name, file.existed ? &file.old : nullptr, file.path);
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
  if (error == 0) error = give_mode(out.fd(), to, &state, from);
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

bool same_file(const std::string& a, const std::string& b) { return one_file(a, b); }


std::string followed_file(const std::string& path) {
  std::string target;
  followed(path, target);
  return target;
}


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

int open_to_append(const std::string& path, int& fd) {
  fd = -1;
  // A name that became a link between the look and the open is looked
  // at again: the file checked is the file opened.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    Replaced file;
    if (const int refused = prepare(path, file, false)) return refused;
    Descriptor opened;
    const int error = take_step(ReplaceStep::kAppend, file.path, [&] {
      opened = Descriptor(
          ::open(file.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
      return opened.fd() < 0 ? errno : 0;
    });
    if (error == ELOOP) continue;
    // Refused by the file's permissions or access list: write-protected.
    if (error != 0) return error == EACCES ? EPERM : error;
    if (const int refused = opened_refusal(opened.fd(), file.path)) return refused;
    fd = opened.release();
    return 0;
  }
  return ELOOP;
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
    case kOwnerNotKept:
      return path + " is another user's file, and they would lose access to it: it is not replaced.";
    default:
      return failed;
  }
}

}  // namespace kit
