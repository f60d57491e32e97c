// Writing chi(k) files (.CHI, and .CAL for a chi calculated from a model).
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/textfile.h"

namespace core {

// Lines of a .CHI or .CAL file: the file's own `name`, the first data
// line and the number of points, the comment lines in 60-character fields,
// the column heading and one line per point of k (1/Å) and chi, with the
// standard deviation when `sigma` is not empty.
std::vector<std::string> chi_file_lines(std::string_view name, std::span<const double> k,
                                        std::span<const double> chi,
                                        std::span<const double> sigma,
                                        std::span<const std::string> comments);

// Writes those lines to `path` (replacing any file there; the old file
// stays intact when the write fails). Double- and single-precision points;
// single-precision values are written as they are stored.
FileStatus write_chi_file(const std::string& path, std::string_view name,
                          std::span<const double> k, std::span<const double> chi,
                          std::span<const double> sigma, std::span<const std::string> comments);
FileStatus write_chi_file(const std::string& path, std::string_view name,
                          std::span<const float> k, std::span<const float> chi,
                          std::span<const float> sigma, std::span<const std::string> comments);

// The commands: write the .CHI or .CAL file `name` into the work
// directory. When it exists the console says so and the user is asked
// whether to overwrite it; No leaves it, says "*** No file written ***"
// and waits for RETURN. `with_sigma` adds the standard deviations. A
// failed write ends the command with its message.
void Dwrchi(std::span<const double> k, std::span<const double> chi, bool with_sigma,
            std::span<const double> sigma, std::string_view name,
            std::span<const std::string> comments);
void WRCHI(std::span<const float> k, std::span<const float> chi, bool with_sigma,
           std::span<const float> sigma, std::string_view name,
           std::span<const std::string> comments);

}  // namespace core
