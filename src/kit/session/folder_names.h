// The entries of a folder that match a name in any letter case or begin
// with a text, from listings of folders kept while the system reports
// every change to them.
#pragma once
#include <string>
#include <vector>

namespace kit {

// The entries of `folder` whose names equal `name` without regard to
// ASCII letter case: how many there are, and one of them (a folder that
// cannot be listed has none). A folder's listing is kept between calls
// only while the kernel's change notices (inotify) follow it: every entry
// made, removed or renamed there since, by this program or any other, is
// taken into the kept listing before it answers. A folder whose identity
// or modification time changed without such a notice (a network folder
// changed from another machine) is listed afresh, and so is every folder
// where the notices are not to be had.
struct CaseMatches {
  int count = 0;
  std::string name;
};
CaseMatches case_insensitive_matches(const std::string& folder, const std::string& name);

// The file a name stands for under the program's name rules: `path`
// itself when it names an existing file or folder; otherwise the single
// entry of its folder whose name matches the last part of `path` without
// regard to ASCII letter case; otherwise `path` unchanged (so that opening
// it fails as it would have). Several case-insensitive matches and none
// are treated alike.
std::string name_on_disk(const std::string& path);

// The entries of `folder` whose names begin with `prefix` in its letter
// case, from the same kept listings; none where the folder cannot be
// listed.
std::vector<std::string> names_starting_with(const std::string& folder, const std::string& prefix);

}  // namespace kit
