// What a save looks at before it writes: the links it follows (and the
// ones it refuses), and an old file it may not replace. Not for use
// outside the writer (replace_file, save_lock, file_metadata).
#pragma once
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace kit::internal {

// The folder that holds the entry `path` names (links not followed).
std::filesystem::path parent_of(const std::string& path);

// The file that `path` names once symbolic links are followed, one by one
// (a relative link from its own folder): 0, ELOOP after too many links (a
// circle of links), or kForeignLink at a link another user (not root) made
// in a folder that others may write (`target` is then that link).
int followed(const std::string& path, std::string& target);

// The folder that holds the file `path` names once links are followed:
// where its temporary file and second name go.
std::filesystem::path folder_of(const std::string& path);

// EPERM when the user may not write the existing file `path` (`state`):
// by its permissions and access list, when it is immutable, and, for
// root, when it has no write permission for anyone; else 0.
int write_protection(const std::string& path, const struct stat& state);

// True when the sticky bit of the folder holding the existing file `path`
// (`state`) keeps the user from replacing it.
bool sticky_protected(const std::string& path, const struct stat& state);

// True when the existing file `path` (`state`) can get no second name:
// another user's file that the user may not read.
bool unreadable(const std::string& path, const struct stat& state);

}  // namespace kit::internal
