// Paths of data files in the program's directories, and safe replacement.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/choosers/findfile.h"
#include "core/blocks/fixtext.h"
#include "kit/session/replace_file.h"

namespace core {

// The first `used_length` bytes of `directory` followed by `name` without
// its trailing blanks: how every data file is addressed.
std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name);

// True when `path`, or the one file of its folder whose name matches it in
// any letter case (resolve_file_name), is an existing regular file.
bool file_exists(const std::string& path);

// Safe replacement, shared with the kit's own writers (see there):
// replace_file, replace_files with FileReplacement, same_file, and the
// steps announced to tests.
using kit::FileReplacement;
using kit::replace_file;
using kit::replace_files;
using kit::ReplaceStep;
using kit::same_file;
using kit::SaveLock;
using kit::write_failure_message;
using kit::set_replace_check;

// The bytes of a text, as the writers take them.
inline std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The whole content of the file at `path`; false when it cannot be read.
bool read_file(const std::string& path, std::string& bytes);

}  // namespace core
