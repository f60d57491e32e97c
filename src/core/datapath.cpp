/*
 * Locates and stores data files. data_path joins a directory prefix and a blank-trimmed name.
 * find_file falls back to a case-insensitive match when the exact path is missing, and file_exists
 * and read_file look files up through it. replace_file writes the bytes to a temporary file beside
 * the target and renames it over, so the target is replaced whole or left as it was.
 */
#include "core/datapath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace core {
namespace {

namespace fs = std::filesystem;

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name) {
  // The used length is clamped to 0..255 and the name loses its trailing blanks; no separator is
  // inserted, e.g. "/data/" with length 6 and "a.ini  " give "/data/a.ini".
  std::string path(directory.view().substr(0, static_cast<std::size_t>(std::clamp(used_length, 0, 255))));
  const std::size_t end = name.find_last_not_of(' ');
  if (end != std::string::npos) path += name.substr(0, end + 1);
  return path;
}

std::string find_file(const std::string& path) {
  std::error_code error;
  if (fs::exists(path, error)) return path;
  const fs::path wanted(path);
  // A bare name is searched for in the current directory, and a match comes back bare too.
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string name = wanted.filename().string();
  std::string match;
  int matches = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (same_ignoring_case(it->path().filename().string(), name)) {
      match = (wanted.has_parent_path() ? folder / it->path().filename() : it->path().filename()).string();
      ++matches;
    }
  }
  // Only a single case-insensitive match is used; none or several, e.g. A.INI and a.ini, give back
  // the path as passed.
  return matches == 1 ? match : path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(find_file(path), error);
}

bool replace_file(const std::string& path, std::span<const unsigned char> bytes) {
  // The process id in the temporary name keeps two processes from writing to the same temporary
  // file.
  const std::string temporary = path + ".~" + std::to_string(::getpid());
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      written = !out.fail();
    }
  }
  std::error_code error;
  // The rename happens only after a successful close, and on any failure the temporary file is
  // removed.
  if (written) fs::rename(temporary, path, error);
  if (!written || error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(find_file(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching end of file is not a failure; a stream error during the read returns false.
  return !in.bad();
}

}  // namespace core
