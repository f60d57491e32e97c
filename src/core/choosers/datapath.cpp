#include "core/choosers/datapath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace core {

namespace fs = std::filesystem;

std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name) {
  std::string path(directory.view().substr(0, static_cast<std::size_t>(std::clamp(used_length, 0, 255))));
  const std::size_t end = name.find_last_not_of(' ');
  if (end != std::string::npos) path += name.substr(0, end + 1);
  return path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(resolve_file_name(path), error);
}

bool replace_file(const std::string& path, std::span<const unsigned char> bytes) {
  int error_number = 0;
  return replace_file(path, bytes, error_number);
}

bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number) {
  const std::string temporary = path + ".~" + std::to_string(::getpid());
  bool written = false;
  errno = 0;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      written = !out.fail();
    }
  }
  error_number = errno;
  std::error_code error;
  if (written) fs::rename(temporary, path, error);
  if (written && error) error_number = error.value();
  if (!written || error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(resolve_file_name(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace core
