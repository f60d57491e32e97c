/*
 * Finds outputs that would fall on a file the command reads, on another output of the same choice,
 * or on a journal that belongs to another measurement, and builds the refusal texts. same_file_in
 * and why_one_file serve refusal_among, inputs_rule and chosen_twice. measurement_of_journal scans
 * the folder and journal_refusal turns its answer into a message. choose_measurement_output
 * repeats GTFTYP and ASKYN until a name is accepted or the user leaves.
 */
#include "core/choosers/clashes.h"

#include <algorithm>
#include <cctype>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askyn.h"
#include "core/files/crjou.h"
#include "core/files/inilayout.h"
#include "core/files/textfile.h"

namespace core {

std::size_t same_file_in(const std::string& path, std::span<const std::string> files) {
  const auto found =
      std::find_if(files.begin(), files.end(), [&](const std::string& file) { return same_file(path, file); });
  // When find_if reaches the end this is files.size(), the value that means none.
  return static_cast<std::size_t>(found - files.begin());
}

std::string why_one_file(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const auto upper = [](unsigned char c) { return std::toupper(c); };
  // Same length and equal byte by byte after toupper; if the names differ otherwise, a link is the
  // reason given, e.g. "a.ini" and "A.INI" get the letter-case text.
  const bool alike_in_any_case =
      a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                         [&](char x, char y) { return upper(x) == upper(y); });
  return alike_in_any_case ? " (the names differ only in letter case)" : " (one file through a link)";
}

std::string refusal_among(const std::string& path, std::span<const std::string> names, const std::string& what) {
  std::vector<std::string> kept, paths;
  for (const std::string& text : names) {
    const std::size_t first = text.find_first_not_of(' ');
    // All-blank names are skipped, so they never match, and kept and paths stay aligned so that
    // `found` indexes both.
    if (first == std::string::npos) continue;
    // Drops blanks at both ends: "  X.INI  " becomes "X.INI".
    kept.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
    paths.push_back(work_path(kept.back()));
  }
  const std::size_t found = same_file_in(path, paths);
  if (found == paths.size()) return "";
  return kept[found] + " " + what + why_one_file(file_part(path), kept[found]);
}

OutputRule inputs_rule(std::vector<ReadFile> inputs) {
  // The rule owns the moved inputs, and the first input that matches decides the message.
  return {[inputs = std::move(inputs)](const std::string& path) {
    for (const ReadFile& input : inputs) {
      if (!same_file(path, input.path)) continue;
      const std::string name = file_part(path);
      return name + " " + input.what + why_one_file(name, file_part(input.path));
    }
    // An empty text accepts the output.
    return std::string();
  }};
}

std::string chosen_twice(std::span<const FileName> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string first = names[i].trimmed();
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      const std::string second = names[j].trimmed();
      // Each pair i < j is tried once; names spelt alike are reported before the file system is
      // asked, and the first clash found is returned.
      if (first == second) return first + " is chosen twice";
      if (same_file(work_path(first), work_path(second)))
        return first + " and " + second + " are one file" + why_one_file(first, second);
    }
  }
  return "";
}

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A measurement by its name (.INI in any letter case) or by its first
// record, the 4-byte version of a known layout.
bool is_measurement(const std::string& path, const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Only an extension of exactly three characters after the dot can be "INI".
  if (dot != std::string::npos && name.size() - dot == 4) {
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == "INI") return true;
  }
  unsigned char head[8] = {};
  std::ifstream in(path, std::ios::binary);
  // A file shorter than 8 bytes cannot be a measurement.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  // Little-endian record length, then the bits of a 4-byte float version; the cast of head[3]
  // keeps the shift out of the sign bit of int.
  const std::uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t(head[3]) << 24;
  const std::uint32_t bits = head[4] | head[5] << 8 | head[6] << 16 | std::uint32_t(head[7]) << 24;
  float version = 0;
  std::memcpy(&version, &bits, sizeof version);
  return length == 4 && (is_full_header_version(version) || is_short_header_version(version));
}

}  // namespace

std::string measurement_of_journal(const std::string& ini_path) {
  // folder_of keeps the trailing slash so folder + name is a path; a bare name gives "", and "."
  // is listed.
  const std::string folder = folder_of(ini_path);
  const std::string journal = folder + journal_of(file_part(ini_path));
  if (!file_exists(journal)) return "";
  std::vector<std::string> owners;
  std::error_code error;
  // With the error_code form, an unreadable folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string path = folder + name;
    std::error_code kind_error;
    if (!std::filesystem::is_regular_file(entry.path(), kind_error)) continue;
    if (same_file(path, ini_path) || same_file(path, journal)) continue;
    if (!same_file(folder + journal_of(name), journal) || !is_measurement(path, name)) continue;
    owners.push_back(name);
  }
  // The smallest name in byte order, so the answer does not depend on the listing order.
  return owners.empty() ? "" : *std::min_element(owners.begin(), owners.end());
}

std::string journal_refusal(const std::string& ini_path) {
  const std::string other = measurement_of_journal(ini_path);
  if (other.empty()) return "";
  const std::string name = file_part(ini_path);
  return name + ": its journal " + journal_of(name) + " is the journal of the measurement " + other;
}

bool choose_measurement_output(const std::string& title, FileName& name, const OutputRule& rule) {
  for (;;) {
    int status = 0;
    GTFTYP(title, ".INI", name, status, rule);
    if (status != kChosen) return false;
    const std::string ini_path = resolve_file_name(work_path(name.trimmed()));
    const std::string journal = resolve_file_name(folder_of(ini_path) + journal_of(file_part(ini_path)));
    // Accepted when there is no journal, or when the .INI is there too; only a journal without its
    // .INI is asked about.
    if (!file_exists(journal) || file_exists(ini_path)) return true;
    bool yes = false;
    int cancel = 0;
    ASKYN(file_part(journal) + " already exists. Do you want to overwrite this file", yes, cancel);
    if (cancel != 0) return false;
    // No falls through, and the chooser opens again.
    if (yes) return true;
  }
}

}  // namespace core
