// The save lock of a folder: saves in one folder, of this program and of
// its other windows, go one at a time.
#pragma once
#include <chrono>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace kit {

// Keeps every other save of the program, in this process and in others,
// out of the folders of `paths` (links followed) while it lives: saves in
// one folder go one at a time. replace_file and replace_files hold it
// themselves while they run; a command that reads a file, changes it and
// writes it back (a journal lengthened) holds it from the read to the
// write. Held by this process already, it is taken again at no cost.
//
// A folder is locked by a lock on the folder itself; one the user may
// write but not read, by a lock on a file of this user's own named after
// the folder's identity, in "$XDG_RUNTIME_DIR/vorn-save-locks" or, where
// that is not set, "${TMPDIR:-/tmp}/vorn-save-locks-<uid>" (a folder of
// the user's alone, else none is used): the user's own program windows
// then still save there one at a time. Where no such file can be had the
// console says once that saves in that folder are not kept apart.
//
// It never waits without a word: when another program holds a folder for
// about a second, the console says "Another program is saving in FOLDER;
// waiting..."; when it holds it longer than kSaveLockBound, the lock is
// given up (held() false) and every save under it fails with kFolderBusy,
// nothing of it written; a lock taken again under a given-up one is
// given up at once.
class SaveLock {
 public:
  explicit SaveLock(std::span<const std::string> paths);
  explicit SaveLock(const std::string& path) : SaveLock(std::span<const std::string>(&path, 1)) {}
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // False when the lock of a folder was given up: `busy_path()` is then
  // the first of the paths in that folder.
  bool held() const { return busy_path_.empty(); }
  const std::string& busy_path() const { return busy_path_; }

 private:
  std::vector<std::pair<dev_t, ino_t>> held_;  // the folders this lock holds, let go when it goes
  std::string busy_path_;
};

// How long a save waits for another program's save in the same folder
// before it is given up.
inline constexpr std::chrono::milliseconds kSaveLockBound{20000};

// For tests: the wait before a save is given up, instead of
// kSaveLockBound (which a zero or negative `bound` puts back).
void set_save_lock_bound(std::chrono::milliseconds bound);

// For tests: every lock call fails with the error number `error`, as on
// a file system without locks (ENOLCK), instead of locking; 0 puts the
// system's calls back. Either way the folders the console has told of
// are forgotten, so that a test sees its own line.
void set_save_lock_failure(int error);

}  // namespace kit
