// Finding an existing file whose name differs only in letter case.
#pragma once
#include <string>

namespace core {

// The file on disk that `path` stands for under the program's name rules
// (kit::name_on_disk: the exact name first, else its one match in any
// letter case, else `path` unchanged).
std::string resolve_file_name(const std::string& path);

}  // namespace core
