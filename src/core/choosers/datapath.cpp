#include "core/choosers/datapath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>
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

namespace {

// The temporary file beside `path` that a replacement writes first.
std::string temporary_of(const std::string& path) { return path + ".~" + std::to_string(::getpid()); }

// Writes `bytes` as the whole file `path`; false (with errno as the
// system left it) when it cannot be created or written.
bool write_whole_file(const std::string& path, std::span<const unsigned char> bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number) {
  const std::string temporary = temporary_of(path);
  const bool written = write_whole_file(temporary, bytes);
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

bool replace_files(std::span<const FileReplacement> files, std::string& failed) {
  std::vector<std::string> temporaries;
  std::error_code error;
  const auto remove_temporaries = [&](std::size_t from) {
    for (std::size_t i = from; i < temporaries.size(); ++i) fs::remove(temporaries[i], error);
  };
  // Every new content is on disk, and every old one in memory, before
  // anything is replaced.
  struct Old {
    bool existed = false;
    std::string bytes;
  };
  std::vector<Old> old(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    temporaries.push_back(temporary_of(files[i].path));
    old[i].existed = fs::is_regular_file(files[i].path, error);
    if (!write_whole_file(temporaries.back(), files[i].bytes) ||
        (old[i].existed && !read_file(files[i].path, old[i].bytes))) {
      failed = files[i].path;
      remove_temporaries(0);
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    fs::rename(temporaries[i], files[i].path, error);
    if (!error) continue;
    failed = files[i].path;
    remove_temporaries(i);
    // The files already replaced get their old bytes back.
    for (std::size_t j = 0; j < i; ++j) {
      if (!old[j].existed) {
        fs::remove(files[j].path, error);
        continue;
      }
      if (!replace_file(files[j].path, bytes_of(old[j].bytes))) failed += ", " + files[j].path;
    }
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
