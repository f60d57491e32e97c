#include "core/choosers/findfile.h"

#include <filesystem>
#include <system_error>

#include "kit/session/folder_names.h"

namespace core {

std::string resolve_file_name(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  if (fs::exists(given, error)) return path;
  const std::string wanted = given.filename().string();
  if (wanted.empty()) return path;
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  const kit::CaseMatches found = kit::case_insensitive_matches(folder.string(), wanted);
  if (found.count != 1) return path;
  return given.has_parent_path() ? (given.parent_path() / found.name).string() : found.name;
}

}  // namespace core
