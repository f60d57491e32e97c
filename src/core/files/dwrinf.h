// Writing Fourier-filtered EXAFS (.INF) files.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/choosers/gtftyp.h"
#include "core/files/exafsfile.h"
#include "core/files/textfile.h"

namespace core {

// The columns of a filtered spectrum: k (1/Å), filtered chi, amplitude and
// phase, and for averaged files the standard deviations of the last three
// (empty spans when there are none).
struct FilteredColumns {
  std::span<const double> k, chi, amplitude, phase;
  std::span<const double> sd_chi, sd_amplitude, sd_phase;
};

// Output name offered for the filtering of `source_name`: its text before
// the first "." (all of it without one) followed by ".INF", "UNKNOWN.INF"
// when that text is empty. At most 13 characters: a longer text is
// shortened, never the extension (offered_name).
std::string inf_default_name(std::string_view source_name);

// Lines of an .INF file holding the points first .. first + count - 1 of
// `columns`, with seven columns when `columns.sd_chi` is not empty, else
// four. The reference name is written only for FT types other than 0.
std::vector<std::string> inf_file_lines(std::string_view source_name,
                                        std::string_view reference_name,
                                        const FilterRanges& ranges,
                                        const FilteredColumns& columns, std::size_t first,
                                        std::size_t count);

// Writes those lines to `path`, replacing any file there.
FileStatus write_inf_file(const std::string& path, std::string_view source_name,
                          std::string_view reference_name, const FilterRanges& ranges,
                          const FilteredColumns& columns, std::size_t first, std::size_t count);

// The command: offers the default name in the chooser "Fourier Filtered
// EXAFS File" and writes the chosen .INF file into the work directory with
// the points of `columns` inside the forward-transform k range; seven
// columns whenever the deviations were computed (a filtered chi is 0
// outside its window, and so may be its deviation: the amplitude's and
// the phase's are kept all the same). Cancel
// writes nothing; a failed write ends the command with its message.
// `inputs` refuses the files the command read (inputs_rule).
void Dwrinf(const FilteredColumns& columns, std::string_view source_name,
            std::string_view reference_name, const FilterRanges& ranges, const OutputRule& inputs = {});

}  // namespace core
