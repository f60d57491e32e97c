// The configuration file "VORN.CFG" in the program's directory: the data,
// reference and work directories, kept as the key = value group
// DIRECTORIES.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The entries of the DIRECTORIES group; an absent entry leaves its
// directory unchanged.
struct DirectoryEntries {
  std::optional<std::string> DATDIR, HLPDIR, REFDIR, WRKDIR;
};

// Reads the DIRECTORIES group from the text of a configuration file. Keys
// in any order and letter case; values quoted with " or ' (a doubled
// quote stands for one) or bare, kept whole. Nothing when the
// group is missing, unterminated or holds an unknown key.
std::optional<DirectoryEntries> parse_directories_group(std::string_view content);

// The group as written: DATDIR, HLPDIR, REFDIR, WRKDIR in this order, one
// per line, each value in double quotes without its trailing blanks.
std::string format_directories_group(const DirectoryEntries& entries);

// The platform's path separator ("/"), which ends every directory the
// program sets.
char path_separator();

// The program's directory: the absolute path of the running program (its
// symbolic links not resolved) up to and including its last separator;
// empty when it holds none.
std::string program_directory();

enum class ConfigRead { read, missing, unreadable };

// Reads `path` into DATDIR, REFDIR, WRKDIR of COMDIR as they stand, blanks
// kept and the missing last separator added (set_directory), which sets
// their lengths. A folder too long for a directory is refused in an error
// box: unreadable. A file that exists but cannot be opened ends the
// program.
ConfigRead read_configuration(const std::string& path);

// Writes the group to `path` (a temporary file renamed over it) with the
// directories of COMDIR and `program_dir` as HLPDIR. A file that cannot
// be written ends the program with a message naming it.
void write_configuration(const std::string& path, const std::string& program_dir);

// $HOME/DATA/, $HOME/REF/, $HOME/WORK/ with their lengths.
void set_default_directories();

// The manual folder := `program_dir` followed by "Manual/", its blanks
// kept and, longer than HLPDIR holds, whole (keep_help_directory).
void set_help_directory(const std::string& program_dir);

// Start-up: reads the configuration and offers to create the directories
// it names that do not exist, or sets the defaults and opens the
// Directories dialog when the file is missing or unreadable; then sets the
// help directory. The program's directory found here is the one WRCFG
// writes to.
void RDCFG();

// Writes the configuration (end of the program, end of the Directories
// dialog) into the program's directory found at start.
void WRCFG();

}  // namespace core
