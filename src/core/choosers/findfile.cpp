#include "core/choosers/findfile.h"

#include <filesystem>
#include <system_error>

namespace core {
namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string resolve_file_name(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  if (fs::exists(given, error)) return path;
  const std::string wanted = given.filename().string();
  if (wanted.empty()) return path;
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  std::string match;
  int n_matches = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (same_ignoring_case(name, wanted)) {
      ++n_matches;
      match = name;
    }
  }
  if (n_matches != 1) return path;
  return given.has_parent_path() ? (given.parent_path() / match).string() : match;
}

}  // namespace core
