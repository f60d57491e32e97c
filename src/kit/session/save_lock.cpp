#include "kit/session/save_lock.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "kit/session/kit_internal.h"
#include "kit/session/save_refusals.h"
#include "kit/session/save_steps.h"
#include "numeric/report.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using internal::Descriptor;
using internal::folder_of;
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

// The error every lock call fails with, 0 for the system's own calls
// (see set_save_lock_failure).
int& lock_failure() {
  static int error = 0;
  return error;
}

// flock, or the failure a test has set.
int lock_call(int fd, int operation) {
  if (lock_failure() == 0) return ::flock(fd, operation);
  errno = lock_failure();
  return -1;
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

// The folders the console has told of (tell_not_kept_apart).
struct ToldFolders {
  std::mutex mutex;
  std::set<Identity> identities;
};

ToldFolders& told_folders() {
  static ToldFolders told;
  return told;
}

// Says once for the folder `folder` (`state`) that saves there are not
// kept apart from other programs' saves, because it `why` ("cannot be
// read", "cannot be locked").
void tell_not_kept_apart(const std::string& folder, const struct stat& state, const char* why) {
  ToldFolders& folders = told_folders();
  const std::lock_guard<std::mutex> lock(folders.mutex);
  std::set<Identity>& told = folders.identities;
  if (told.insert({state.st_dev, state.st_ino}).second && numeric::reporter().console_line)
    numeric::reporter().console_line(folder + " " + why + ": saves there are not kept apart from other programs' saves.");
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
  if (fd < 0) tell_not_kept_apart(folder, state, "cannot be read");
  return fd;
}

// The name of the folder `folder` as the console shows it: where it
// really is, links and ".." followed on the disk.
std::string shown_folder(const fs::path& folder) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(fs::absolute(folder, error), error);
  return (error ? fs::absolute(folder, error).lexically_normal() : real).string();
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

// Lets the windows show the console's lines and paint while a save
// waits (see internal::WhileSaveWaits), the wake signal held back
// meanwhile: it interrupts the wait for the lock, not the windows' work.
void windows_work() {
  sigset_t wake, before;
  sigemptyset(&wake);
  if (wake_signal() != 0) sigaddset(&wake, wake_signal());
  if (::pthread_sigmask(SIG_BLOCK, &wake, &before) != 0) return;
  internal::WhileSaveWaits();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Takes the lock on `fd`, the lock of `folder`, while another program
// holds it waiting in the system's queue of the lock (where no WakeTimer
// can be had, looking again after pauses of kWakeInterval): once the wait
// since `started` reaches kSaveLockNotice the console says so (once:
// `told`), and at the bound the wait is given up. 0, EWOULDBLOCK when
// given up, or the error number of a file system without locks.
int lock_waiting(int fd, const std::string& folder, Clock::time_point started, bool& told) {
  if (lock_call(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return errno;
  const WakeTimer timer;
  for (;;) {
    if (lock_call(fd, timer.armed() ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const auto waited = Clock::now() - started;
    if (waited >= lock_bound()) return EWOULDBLOCK;
    if (!told && waited >= kSaveLockNotice && numeric::reporter().console_line) {
      told = true;
      numeric::reporter().console_line("Another program is saving in " + folder + "; waiting...");
    }
    windows_work();
    if (!timer.armed()) std::this_thread::sleep_for(kWakeInterval);
  }
}

}  // namespace

void set_save_lock_bound(std::chrono::milliseconds bound) {
  lock_bound() = bound.count() > 0 ? bound : kSaveLockBound;
}

void set_save_lock_failure(int error) {
  lock_failure() = error;
  ToldFolders& folders = told_folders();
  const std::lock_guard<std::mutex> lock(folders.mutex);
  folders.identities.clear();
}

SaveLock::SaveLock(std::span<const std::string> paths) {
  // Open every folder first, then lock them in the order of their
  // identities: two processes that lock the same folders never wait on
  // each other in a circle. The folder is the one the system finds when
  // the save makes its temporary file there: its name is given to the
  // system as it is, never shortened as text (a "name/.." after a link
  // is the link's folder's parent). A folder the user may not read is
  // locked by a file of the user's own (own_lock_file); one that cannot
  // be opened is not locked, the save itself then fails there and says
  // why.
  struct Opened {
    Identity identity;
    int fd;
    std::string folder, path;
    struct stat state;
  };
  std::vector<Opened> opened;
  for (const std::string& path : paths) {
    const fs::path folder = folder_of(path);
    struct stat state {};
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &state) != 0) {
      ::close(fd);
      continue;
    }
    if (fd < 0 && errno == EACCES && ::stat(folder.c_str(), &state) == 0) fd = own_lock_file(shown_folder(folder), state);
    if (fd >= 0) opened.push_back({{state.st_dev, state.st_ino}, fd, shown_folder(folder), path, state});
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
    if (locked != 0 && locked != EWOULDBLOCK) {
      // A file system without locks: the save goes on, and the console
      // says so once.
      tell_not_kept_apart(wanted.folder, wanted.state, "cannot be locked");
      continue;
    }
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
