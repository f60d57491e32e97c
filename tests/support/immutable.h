// The file system's immutable flag: a file or folder that carries it can
// be neither changed, replaced nor renamed, by root either, whereas plain
// permissions stop only other users.
#pragma once
#include <string>

// Sets (`on`) or clears the flag on the file or folder `path`; false when
// the file system or the user's rights do not allow it.
bool set_immutable(const std::string& path, bool on);
