// core/choosers: choosing files: the file types, input and output
// choosers, the measurement to reduce, journal names and path rules.
//
// The program's file types: extensions, file-dialog filters and the
// directory each kind of file lives in.
#pragma once
#include <span>
#include <string>

namespace core {

// One row of the file-type table: the extension ("." and three letters,
// ".*  " for all files) and the file-dialog filter (description "|"
// patterns separated by ";" "|").
struct FileType {
  const char* extension;
  const char* filter;
};

inline constexpr FileType FTYPES[10] = {
    {".DAT", "Raw Data (*.DAT)|*.DAT|"},
    {".INI", ".INI file|*.INI|"},
    {".CHI", "EXAFS Data|*.CHI;*.INF;*.CAL;*.REF|"},
    {".INF", "Fourier Filtered EXAFS|*.INF;*.REF|"},
    {".FIN", "Fit Input|*.FIN|"},
    {".REF", "Reference|*.REF|"},
    {".BIN", "Feff Output|*.BIN;*.DAT|"},
    {".*  ", "All Files|*.*|"},
    {".ASC", "Text|*.ASC|"},
    {".LOG", "Logfile|*.LOG|"},
};

// The filters of `extensions` that the table knows, in their order; the
// others add nothing. When the table knows none of them (".FT"), their own
// filters (type_filter) and then all files.
std::string chooser_filter(std::span<const std::string> extensions);

// The filter of one extension; for one the table does not know (".FT"),
// a filter of that extension alone ("*.FT|*.FT|").
std::string type_filter(const std::string& extension);

// The folder a chooser starts in: the data directory when the first
// extension is ".DAT", the reference directory for ".REF", else the work
// directory (each with its used length).
std::string start_directory(const std::string& first_extension);

// `extension` blank-padded to the table's 4 characters (".*" -> ".*  ");
// "*" alone also stands for all files.
std::string padded_extension(const std::string& extension);

}  // namespace core
