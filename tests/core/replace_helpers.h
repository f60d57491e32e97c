// Test helper: what the tests of the safe writer look at on the disk
// (names, contents, modes, access lists) and the steps they fail.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "core/choosers/datapath.h"
#include "support/work_dir.h"

namespace save_test {

namespace fs = std::filesystem;
using core::ReplaceStep;

// True when the name of the file `path` matches `pattern`.
inline bool matches(const std::string& path, const std::string& pattern) {
  return ::fnmatch(pattern.c_str(), fs::path(path).filename().c_str(), 0) == 0;
}

// Stands for the program being killed at a step: the step is not taken,
// and nothing after it.
struct Killed {};
inline constexpr int kKill = -1;

// One step to fail: the n-th time (from 1) that `step` is taken on the
// file whose name matches the pattern `name` (any file when empty) and,
// with `and_later`, every time after; with the error number `error`, or
// killed there.
struct StepFailure {
  ReplaceStep step;
  std::string name;
  int nth;
  int error;
  bool and_later = false;
};

// Fails the given steps of every replacement while it lives, and records
// each step taken with its path.
class FailingSteps {
 public:
  explicit FailingSteps(std::vector<StepFailure> failures) {
    core::set_replace_check([this, failures, seen = std::vector<int>(failures.size())](
                                ReplaceStep step, const std::string& path) mutable {
      taken.push_back({step, path});
      for (std::size_t i = 0; i < failures.size(); ++i) {
        const StepFailure& f = failures[i];
        if (f.step != step || !(f.name.empty() || matches(path, f.name))) continue;
        const int nth = ++seen[i];
        if (nth < f.nth || (nth > f.nth && !f.and_later)) continue;
        if (f.error == kKill) throw Killed{};
        return f.error;
      }
      return 0;
    });
  }
  ~FailingSteps() { core::set_replace_check({}); }
  FailingSteps(const FailingSteps&) = delete;
  FailingSteps& operator=(const FailingSteps&) = delete;

  std::vector<std::pair<ReplaceStep, std::string>> taken;
};

// The mark and the random part of the temporary files and second names.
inline const std::string kMark = ".~vorn-";
inline const std::string kAnyRandom(12, '?');
// Patterns of the temporary file and of the second name of the old file
// of `name`.
inline std::string temporary(const std::string& name) { return name + kMark + kAnyRandom; }
inline std::string kept(const std::string& name) { return temporary(name) + ".old"; }

// `name` with the random part of a temporary file or second name of this
// program replaced by question marks, as the patterns above have it.
inline std::string without_random_part(const std::string& name) {
  std::string plain = name;
  for (std::size_t at = plain.find(kMark); at != std::string::npos && plain.size() >= at + kMark.size() + 12;
       at = plain.find(kMark, at + 1))
    plain.replace(at + kMark.size(), kAnyRandom.size(), kAnyRandom);
  return plain;
}

// The names (random parts as question marks) and contents of the files
// in `folder`.
inline std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder))
    contents[without_random_part(entry.path().filename().string())] = TemporaryWorkDir::read(entry.path().string());
  return contents;
}

// The path of the one entry of `folder` matching `pattern` (empty when
// none or several).
inline std::string entry_matching(const std::string& folder, const std::string& pattern) {
  std::string found;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (matches(entry.path().string(), pattern)) found = entry.path().string(), ++count;
  return count == 1 ? found : "";
}

// The names in `folder`, each with the text of its link (empty for a
// file).
inline std::map<std::string, std::string> links_in(const std::string& folder) {
  std::map<std::string, std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names[entry.path().filename().string()] =
        fs::is_symlink(entry.path()) ? fs::read_symlink(entry.path()).string() : "";
  return names;
}

inline unsigned mode_of(const std::string& path) {
  struct stat state {};
  ::stat(path.c_str(), &state);
  return state.st_mode & 07777;
}

// An access list as the system stores it ("system.posix_acl_access"):
// a version, then entries of a tag, permissions and an id, in the order
// of their tags.
struct AclEntry {
  unsigned short tag;  // 1 owner, 2 a user, 4 group, 8 a group, 0x10 mask, 0x20 others
  unsigned short permissions;
  unsigned id = 0xFFFFFFFFu;  // for a user or a group
};
inline std::string acl_bytes(std::initializer_list<AclEntry> entries) {
  std::string bytes;
  const auto put = [&](unsigned value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& entry : entries) put(entry.tag, 2), put(entry.permissions, 2), put(entry.id, 4);
  return bytes;
}
inline constexpr const char* kAclName = "system.posix_acl_access";

// Gives `path` the access list `acl`; false where the file system has none.
inline bool set_acl(const std::string& path, const std::string& acl) {
  return ::setxattr(path.c_str(), kAclName, acl.data(), acl.size(), 0) == 0;
}

// The extended attribute `name` of `path` ("" when it has none).
inline std::string attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  return size < 0 ? "" : value.substr(0, static_cast<std::size_t>(size));
}

}  // namespace save_test
