// Paths of data files in the program's directories, and safe replacement.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/choosers/findfile.h"
#include "core/blocks/fixtext.h"

namespace core {

// The first `used_length` bytes of `directory` followed by `name` without
// its trailing blanks: how every data file is addressed.
std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name);

// True when `path`, or the one file of its folder whose name matches it in
// any letter case (resolve_file_name), is an existing regular file.
bool file_exists(const std::string& path);

// Replaces the file at `path` by `bytes`: they go to a temporary file in
// the same folder, which is then renamed over `path`. On any failure the
// temporary file is removed, `path` is left as it was, and false returned.
bool replace_file(const std::string& path, std::span<const unsigned char> bytes);

// The same; on failure `error_number` is the system's error number of the
// step that failed (creating or writing the temporary file, or renaming it).
bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number);

// The bytes of a text, as the writers take them.
inline std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// One file of a replacement of several: its path and its new bytes.
struct FileReplacement {
  std::string path;
  std::span<const unsigned char> bytes;
};

// Replaces several files as one change: every new content goes to a
// temporary file first, then the temporary files are renamed into place in
// order. When one cannot be written or put in place, the files replaced
// before it get their old bytes back (a file that did not exist goes
// again), the others are not touched, and false is returned with `failed`
// naming the file that could not be written (followed by any that could
// not be restored).
bool replace_files(std::span<const FileReplacement> files, std::string& failed);

// The whole content of the file at `path`; false when it cannot be read.
bool read_file(const std::string& path, std::string& bytes);

}  // namespace core
