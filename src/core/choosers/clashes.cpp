#include "core/choosers/clashes.h"

#include <algorithm>
#include <cctype>

#include <vector>

#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/files/textfile.h"

namespace core {

std::size_t same_file_in(const std::string& path, std::span<const std::string> files) {
  const auto found =
      std::find_if(files.begin(), files.end(), [&](const std::string& file) { return same_file(path, file); });
  return static_cast<std::size_t>(found - files.begin());
}

std::string why_one_file(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const auto upper = [](unsigned char c) { return std::toupper(c); };
  const bool alike_in_any_case =
      a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                         [&](char x, char y) { return upper(x) == upper(y); });
  return alike_in_any_case ? " (the names differ only in letter case)" : " (one file through a link)";
}

std::string refusal_among(const std::string& path, std::span<const std::string> names, const std::string& what) {
  std::vector<std::string> kept, paths;
  for (const std::string& text : names) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    kept.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
    paths.push_back(work_path(kept.back()));
  }
  const std::size_t found = same_file_in(path, paths);
  if (found == paths.size()) return "";
  return kept[found] + " " + what + why_one_file(file_part(path), kept[found]);
}

}  // namespace core
