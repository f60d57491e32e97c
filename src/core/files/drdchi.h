// Reading chi(k) files: the program's .CHI and .CAL files and FEFF's chi.dat.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/files/textfile.h"

namespace core {

// Reads a .CHI or .CAL file at `path` into k (1/Å), chi and the standard
// deviations (0 when the file has none: its first data line holds other
// than exactly three numbers), `n` points. A file whose first
// line names FEFF in its columns 40 to 79 is read as a FEFF chi file, with
// standard deviations 0. Points beyond the arrays' length are not read.
// A header or data line that cannot be read, or a file shorter than its
// header says, fails with the file and line named.
FileStatus read_chi_file(const std::string& path, std::span<double> k, std::span<double> chi,
                         std::span<double> sigma, int& n);

// Reads a FEFF chi file: the lines after the heading that holds "chi(k)"
// or "k          chi", k and chi from each, up to the first line that is
// not two numbers. A file without the heading fails.
FileStatus read_feff_chi_file(const std::string& path, std::span<double> k,
                              std::span<double> chi, int& n);

// The data lines of a .CHI file as its reader takes them: they carry a
// standard deviation when the first one holds exactly three numbers;
// read_chi_point gives k, chi and (with_sigma) the deviation of one line,
// false when the line is not those numbers.
bool chi_lines_have_sigma(const std::string& first_data_line);
bool read_chi_point(const std::string& line, bool with_sigma, double (&values)[3]);

// The command forms: the file `name` in the work directory. A failure
// ends the command with its message, as an unhandled read error does.
void DRDCHI(std::string_view name, std::span<double> k, std::span<double> chi,
            std::span<double> sigma, int& n);
void RDFCHI(std::string_view name, std::span<double> k, std::span<double> chi, int& n);

}  // namespace core
