// core/choosers: choosing files: the file types, input and output
// choosers, the measurement to reduce, journal names and path rules.
//
// The program's file types: extensions, file-dialog filters and the
// directory each kind of file lives in.
#pragma once
#include <cstddef>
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

// The filters of `extensions` in their order: the table's row of each,
// and for one the table does not know (".FT") its own (type_filter). When
// the table knows none of them, all files follow as a second choice.
std::string chooser_filter(std::span<const std::string> extensions);

// The filter of one extension; for one the table does not know (".FT"),
// a filter of that extension alone ("*.FT|*.FT|").
std::string type_filter(const std::string& extension);

// The folder a chooser starts in: the data directory when the first
// extension is ".DAT", the reference directory for ".REF", else the work
// directory (each with its used length).
std::string start_directory(const std::string& first_extension);

// The longest name a file of the kind `extension` may be written under:
// the narrowest name field among the commands that read that kind (the
// fit model holds the EXAFS, reference, model and transform files in 13
// characters). 0 for a kind the program does not write (raw data, FEFF
// output), whose readers take what their own field holds.
std::size_t name_width(const std::string& extension);

// The kind of a file name by the extension it ends with, as the
// choosers' filters list it ("*.INI" lists A.B.INI): its last "." and up
// to three characters after it, upper-cased and blank-padded to 4;
// "    " without a ".".
std::string name_extension(const std::string& name);

// `extension` blank-padded to the table's 4 characters (".*" -> ".*  ");
// "*" alone also stands for all files.
std::string padded_extension(const std::string& extension);

}  // namespace core
