// Test helper: runs part of a test in a child process, as an ordinary
// user where the suite runs as root.
#pragma once
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// The user "nobody": an ordinary user on every Debian system.
constexpr uid_t kNobody = 65534;

// Who a child process becomes where the suite runs as root.
struct ChildUser {
  uid_t uid = kNobody;
  gid_t gid = kNobody;
  std::vector<gid_t> groups;  // supplementary groups
};

// Runs `work` in a child process ended after `seconds` (a wait for ever
// shows as a failure, not as a test that hangs); true when it returned
// true in time and no check failed in it (the child prints its failures).
inline bool in_child(const std::function<bool()>& work, unsigned seconds = 5) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(seconds);
    const bool done = work();
    ::_exit(done && !::testing::Test::HasFailure() ? 0 : 1);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same as an ordinary user: where the suite runs as root the child
// becomes `user` first; an ordinary user stays itself.
inline bool as_ordinary_user(const std::function<bool()>& work, const ChildUser& user = {}) {
  return in_child([&] {
    if (::geteuid() == 0 &&
        (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0 ||
         ::setuid(user.uid) != 0))
      return false;
    return work();
  });
}
