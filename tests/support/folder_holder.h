// Test helper: another program that holds a folder's save lock (one that
// only reads the folder may take it) for a while.
#pragma once
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// A child process that holds the save lock of `folder` from the
// construction (which returns once it is held) for `milliseconds`, or
// until the object goes; `holding` false where it could not be taken.
class FolderHolder {
 public:
  FolderHolder(const std::string& folder, int milliseconds) {
    int taken[2];
    if (::pipe(taken) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(taken[0]);
      ::alarm(60);
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(1);
      (void)!::write(taken[1], "h", 1);
      ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
      ::_exit(0);
    }
    ::close(taken[1]);
    char byte = 0;
    holding = child_ > 0 && ::read(taken[0], &byte, 1) == 1;
    ::close(taken[0]);
  }
  ~FolderHolder() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  FolderHolder(const FolderHolder&) = delete;
  FolderHolder& operator=(const FolderHolder&) = delete;

  bool holding = false;

 private:
  pid_t child_ = -1;
};
