// Finding an existing file whose name differs only in letter case.
#pragma once
#include <string>

namespace core {

// `path` itself when it names an existing file or folder; otherwise the
// single entry of its folder whose name matches the last part of `path`
// without regard to ASCII letter case; otherwise `path` unchanged (so that
// opening it fails as it would have). Several case-insensitive matches
// and none are treated alike.
std::string resolve_file_name(const std::string& path);

}  // namespace core
