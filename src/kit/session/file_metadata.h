// What a replaced file keeps of the old one: its owner, permissions,
// access list and extended attributes; and what a new file gets in its
// folder. Not for use outside the writer (replace_file).
#pragma once
#include <string>

#include <sys/stat.h>

namespace kit::internal {

// Gives the file `made`, open as `fd`, the owner, permissions, access list
// and extended attributes of the old file `old` (state `like`), or, where
// `like` is null, what a file made in its folder with permissions 0666
// gets there: the folder's default access list, else the permissions the
// file mask leaves. No one gains access by it, and the old owner loses
// none: where the user may not give the file to its owner, the owner
// keeps their permissions by an entry of its access list. 0, or
// kOwnerNotKept where that entry cannot be given.
int give_mode(int fd, const std::string& made, const struct stat* like, const std::string& old);

}  // namespace kit::internal
