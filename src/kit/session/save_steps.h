// The steps a save takes on the disk, as the writer's files share them: a
// test's check announced before each, descriptors closed when they go.
// Not for use outside the writer (replace_file, save_lock, file_metadata).
#pragma once
#include <functional>
#include <string>
#include <utility>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/session/replace_file.h"

namespace kit::internal {

// The check set by set_replace_check; empty where none is set.
std::function<int(ReplaceStep, const std::string&)>& replace_check();

// False where set_replace_sync turned forcing to the disk off.
bool& sync_on();

// 0 when a system call succeeded (`result` 0), else its error number.
inline int error_of(int result) { return result == 0 ? 0 : errno; }

// Takes one step of a replacement: `act` returns 0 or the system's error
// number; a test's check may refuse the step first.
template <class Act>
int take_step(ReplaceStep step, const std::string& path, Act act) {
  if (replace_check())
    if (const int refused = replace_check()(step, path)) return refused;
  return act();
}

// True when `a` and `b` are the states of one file.
inline bool same_identity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
  // The descriptor, no longer closed when this goes.
  int release() { return std::exchange(fd_, -1); }
  // Closes now; 0 or the error number of the close.
  int close() { return fd_ < 0 ? 0 : error_of(::close(std::exchange(fd_, -1))); }

 private:
  int fd_ = -1;
};


}  // namespace kit::internal
