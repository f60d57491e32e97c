#include "core/startup/rdcfg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/blocks/capacity.h"
#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/choosers/findfile.h"
#include "core/blocks/machid.h"
#include "core/startup/missing_directories.h"
#include "core/startup/setdir.h"
#include "core/startup/help.h"
#include "kit/windows/help.h"
#include "kit/session/os.h"
#include "numeric/report.h"

namespace core {
namespace {

constexpr const char* kConfigName = "VORN.CFG";
constexpr int kWindowMode = 4;

// The program's directory as found at start: the program may have been
// started by a relative path, which means something else once the current
// directory has changed.
std::string& started_program_directory() {
  static std::string directory;
  return directory;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position just after "&DIRECTORIES" (any case), or npos.
std::size_t find_group(std::string_view content) {
  const std::string name = "&DIRECTORIES";
  const std::string folded = upper(content);
  for (std::size_t at = folded.find(name); at != std::string::npos;
       at = folded.find(name, at + 1)) {
    const std::size_t after = at + name.size();
    if (after == folded.size() || is_blank(folded[after]) || folded[after] == '/') return after;
  }
  return std::string::npos;
}

// A quoted value starting at the quote `content[pos]`; line breaks inside
// it are dropped (a value may go on on the next line). False when the
// quote is never closed.
bool read_quoted(std::string_view content, std::size_t& pos, std::string& value) {
  const char quote = content[pos++];
  for (; pos < content.size(); ++pos) {
    const char c = content[pos];
    if (c == quote) {
      if (pos + 1 < content.size() && content[pos + 1] == quote) {
        value += quote;
        ++pos;
        continue;
      }
      ++pos;
      return true;
    }
    if (c != '\r' && c != '\n') value += c;
  }
  return false;
}

// A directory of the file as it stands, its missing last separator
// added; false when it is too long (set_directory).
bool take_directory(FixedText<kDirLength>& directory, std::int32_t& length,
                    const std::optional<std::string>& value) {
  if (!value) return true;
  std::string folder = *value;
  folder.erase(folder.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blank
  return set_directory(directory, length, folder);
}

}  // namespace

std::optional<DirectoryEntries> parse_directories_group(std::string_view content) {
  std::size_t pos = find_group(content);
  if (pos == std::string::npos) return std::nullopt;
  DirectoryEntries entries;
  for (;;) {
    while (pos < content.size() && (is_blank(content[pos]) || content[pos] == ',')) ++pos;
    if (pos >= content.size()) return std::nullopt;  // group never closed
    if (content[pos] == '/') return entries;
    if (upper(content.substr(pos, 4)) == "&END") return entries;

    const std::size_t key_start = pos;
    while (pos < content.size() &&
           (std::isalnum(static_cast<unsigned char>(content[pos])) || content[pos] == '_')) {
      ++pos;
    }
    const std::string key = upper(content.substr(key_start, pos - key_start));
    while (pos < content.size() && is_blank(content[pos])) ++pos;
    if (pos >= content.size() || content[pos] != '=') return std::nullopt;
    ++pos;
    while (pos < content.size() && is_blank(content[pos])) ++pos;

    std::optional<std::string> value;
    if (pos < content.size() && (content[pos] == '"' || content[pos] == '\'')) {
      std::string text;
      if (!read_quoted(content, pos, text)) return std::nullopt;
      value = text;
    } else {
      const std::size_t start = pos;
      while (pos < content.size() && !is_blank(content[pos]) && content[pos] != ',' &&
             content[pos] != '/') {
        ++pos;
      }
      if (pos > start) value = std::string(content.substr(start, pos - start));
    }

    if (key == "DATDIR") {
      entries.DATDIR = value ? value : entries.DATDIR;
    } else if (key == "HLPDIR") {
      entries.HLPDIR = value ? value : entries.HLPDIR;
    } else if (key == "REFDIR") {
      entries.REFDIR = value ? value : entries.REFDIR;
    } else if (key == "WRKDIR") {
      entries.WRKDIR = value ? value : entries.WRKDIR;
    } else {
      return std::nullopt;
    }
  }
}

std::string format_directories_group(const DirectoryEntries& entries) {
  auto entry = [](const char* key, const std::optional<std::string>& value) {
    std::string text = value.value_or("");
    text.erase(text.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blank
    std::string quoted;
    for (char c : text) {
      quoted += c;
      if (c == '"') quoted += '"';
    }
    return std::string(" ") + key + " = \"" + quoted + "\"";
  };
  return "&DIRECTORIES\n" + entry("DATDIR", entries.DATDIR) + ",\n" +
         entry("HLPDIR", entries.HLPDIR) + ",\n" + entry("REFDIR", entries.REFDIR) + ",\n" +
         entry("WRKDIR", entries.WRKDIR) + "\n/\n";
}

char path_separator() {
  constexpr int kSeparatorInquiry = 6;
  return static_cast<char>(kit::InfoOpSystem(kSeparatorInquiry));
}

std::string program_directory() {
  std::string program, full;
  kit::IOsArgument(0, program);
  kit::IOsFullPathname(program, full);
  const std::size_t last = full.rfind(path_separator());
  if (last == std::string::npos) return std::string();
  return full.substr(0, last + 1);
}

ConfigRead read_configuration(const std::string& path) {
  const std::string existing = resolve_file_name(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(existing, error)) return ConfigRead::missing;
  std::ifstream in(existing, std::ios::binary);
  if (!in) numeric::fatal_exit("Cannot open the configuration file " + existing + ".");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return ConfigRead::unreadable;
  const std::optional<DirectoryEntries> entries = parse_directories_group(content.str());
  if (!entries) return ConfigRead::unreadable;

  // A folder too long to keep is refused: the user chooses the folders
  // again in the Directories dialog.
  if (!take_directory(COMDIR.DATDIR, COMDIR.LENDAT, entries->DATDIR) ||
      !take_directory(COMDIR.REFDIR, COMDIR.LENREF, entries->REFDIR) ||
      !take_directory(COMDIR.WRKDIR, COMDIR.LENWRK, entries->WRKDIR))
    return ConfigRead::unreadable;
  return ConfigRead::read;
}

void write_configuration(const std::string& path, const std::string& program_dir) {
  DirectoryEntries entries;
  entries.DATDIR = COMDIR.DATDIR.str();
  entries.HLPDIR = program_dir;
  entries.REFDIR = COMDIR.REFDIR.str();
  entries.WRKDIR = COMDIR.WRKDIR.str();
  const std::string content = format_directories_group(entries);

  // Replaced as every data file is: a linked VORN.CFG keeps its link, its
  // permissions stay, and no file beside it is written through.
  const std::string target = resolve_file_name(path);
  if (int error_number = 0; !replace_file(target, bytes_of(content), error_number))
    numeric::fatal_exit(write_failure_message(target, error_number));
}

void set_default_directories() {
  const char* home_variable = std::getenv("HOME");
  const char separator = path_separator();
  std::string home = home_variable ? home_variable : "";
  if (home.empty() || home.back() != separator) home += separator;
  COMDIR.DATDIR = home + "DATA" + separator;
  COMDIR.REFDIR = home + "REF" + separator;
  COMDIR.WRKDIR = home + "WORK" + separator;
  COMDIR.LENDAT = COMDIR.DATDIR.used_length();
  COMDIR.LENREF = COMDIR.REFDIR.used_length();
  COMDIR.LENWRK = COMDIR.WRKDIR.used_length();
}

void set_help_directory(const std::string& program_dir) {
  // The program's folder as it is, blanks and all.
  const std::string trimmed = program_dir.substr(0, program_dir.find_last_not_of(' ') + 1);
  keep_help_directory(trimmed + "Manual" + path_separator());
  // The dialogs' own loops leave F1 and Help, Contents to the kit.
  kit::SetDialogHelpPage(help_page_path());
}

void RDCFG() {
  const std::string directory = program_directory();
  started_program_directory() = directory;
  // First, so that F1 in the Directories dialog below finds the page.
  set_help_directory(started_program_directory());
  if (read_configuration(directory + kConfigName) == ConfigRead::read) {
    offer_missing_directories();
  } else {
    set_default_directories();
    SETDIR();  // which offers to create the missing ones itself
  }
}

void WRCFG() {
  if (MACHID.IOMODE != kWindowMode) return;
  if (started_program_directory().empty()) started_program_directory() = program_directory();
  const std::string directory = started_program_directory();
  write_configuration(directory + kConfigName, directory);
}

}  // namespace core
