/*
 * Builds data-file paths from a directory's used prefix and a name, and checks and reads files
 * through resolve_file_name.
 */
#include "core/choosers/datapath.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace core {

namespace fs = std::filesystem;

std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name) {
  // The clamp keeps a negative or too-large used length inside the 255 bytes.
  std::string path(directory.view().substr(0, static_cast<std::size_t>(std::clamp(used_length, 0, 255))));
  const std::size_t end = name.find_last_not_of(' ');
  if (end != std::string::npos) path += name.substr(0, end + 1);
  return path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(resolve_file_name(path), error);
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(resolve_file_name(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is not a failure; only bad() is.
  return !in.bad();
}

}  // namespace core
