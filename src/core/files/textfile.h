// core/files: the program's files on disk: measurements (.INI) and journals,
// EXAFS, reference, transform, FEFF, McKale and column files, number forms.
//
// Text data files on disk: reading their lines, replacing them safely,
// header lines, and the run-time's report of a failed read.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/choosers/datapath.h"
#include "core/files/finite.h"

namespace core {

// Outcome of a file reader or writer: ok, or the message the user sees.
struct FileStatus {
  bool ok = true;
  std::string message;
};

// The failure "Error reading FILE, line N: WHAT" (line 0 leaves out the
// line); FILE is named as it is on disk when found in another letter case.
FileStatus read_failure(const std::string& path, std::size_t line, std::string_view what);

// All lines of a text file, LF or CR LF ended, without their line ends.
// Fails when the file cannot be opened or read.
FileStatus read_text_file(const std::string& path, std::vector<std::string>& lines);

// The lines of a file's bytes, LF or CR LF ended, without their line ends.
std::vector<std::string> split_text_lines(std::string_view bytes);

// The bytes of a file of `lines`, each ended by LF, as the writers write
// them.
std::string joined_text_lines(const std::vector<std::string>& lines);

// Writes `lines`, each ended by LF, in place of the file at `path` (found
// in another letter case as resolve_file_name finds it) through a temporary file;
// on failure the old file is left as it was.
FileStatus write_text_file(const std::string& path, const std::vector<std::string>& lines);

// The same for a file of numbers: when one of `numbers` is not finite,
// nothing is written (an old file stays whole) and the status says which
// number, and where (not_finite_refusal).
FileStatus write_number_file(const std::string& path, const std::vector<std::string>& lines,
                             const WrittenNumbers& numbers);

// Writes `text` into `line` from the 1-based `column` on, over what is
// there, blank-filling up to the column (the T edit form).
void put_at(std::string& line, int column, std::string_view text);

// Header line of the data files: one blank, the value, then the comment
// from column 20 (the form (1X,value,T20,A)).
std::string header_line(std::string_view value, std::string_view comment);

// A file `name` in the work or reference directory of COMDIR.
std::string work_path(std::string_view name);
std::string ref_path(std::string_view name);

// Ends with a reader's or writer's failure message, as the run-time's
// error report does: inside a command that command ends with the message
// in the box "VORN error" (core/startup/failure.h); outside one the
// program ends with status 2.
[[noreturn]] void io_error_exit(const FileStatus& status);

}  // namespace core
