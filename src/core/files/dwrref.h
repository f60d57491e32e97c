// Writing reference (.REF) files: chi, amplitude and phase of one
// absorber-scatterer pair on a k grid.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/choosers/gtftyp.h"
#include "core/files/exafsfile.h"
#include "core/files/textfile.h"

namespace core {

// The pair a reference describes and the points it holds.
struct ReferenceData {
  double coordination = 0;  // coordination number
  double distance = 0;      // absorber-scatterer distance R in Å
  double edge_shift = 0;    // shift of the edge energy in eV
  std::span<const double> k, chi, amplitude, phase;  // the points to write
};

// Output name offered for a reference made from `source_name`: its text
// before the first "." (a name without "." normalised) followed by ".REF",
// "UNKNOWN.REF" when that text is empty. At most 13 characters: a longer
// text is shortened, never the extension (offered_name).
std::string ref_default_name(std::string_view source_name);

// Lines of a .REF file: the header (the reference's own name on line 12
// for FT types other than 0), the comment lines as given, and the points.
std::vector<std::string> ref_file_lines(std::string_view source_name, std::string_view own_name,
                                        const FilterRanges& ranges, const ReferenceData& data,
                                        std::span<const std::string> comments);

// Writes a .REF file of the double-precision form at `path` with the
// points of `data` (the caller cuts them to the forward-transform range);
// comment lines lose their trailing blanks. `own_name` is the chosen name.
FileStatus write_ref_file(const std::string& path, std::string_view source_name,
                          std::string_view own_name, const FilterRanges& ranges,
                          const ReferenceData& data, std::span<const std::string> comments);

// The command: offers the default name in the chooser "Reference File" and
// writes the chosen .REF file into the reference directory with the points
// of `data` inside the forward-transform k range and the chosen name on
// line 12. Cancel writes nothing; a failed write ends the command.
// `inputs` refuses the files the command read (inputs_rule).
void DWRREF(const ReferenceData& data, std::string_view source_name, const FilterRanges& ranges,
            std::span<const std::string> comments, const OutputRule& inputs = {});

// The name SWRREF writes for `name`: its text up to and including the
// first "." followed by "REF" (after the whole name when it has no ".");
// the caller keeps it within the 13 characters of a reference's name.
std::string swrref_name(std::string_view name);

// Writes the single-precision reference of `name` into the work directory
// as `name` up to its first "." followed by "REF", with the points from the
// one nearest k_min_forward to the one nearest k_max_forward and comment
// lines in fields of `comment_length`. Reports an existing file it replaces
// and the file it created on output channel 2, then waits for RETURN.
FileStatus SWRREF(std::span<const float> k, std::span<const float> chi,
                  std::span<const float> amplitude, std::span<const float> phase,
                  std::string_view name, const FilterRanges& ranges, float distance,
                  float coordination, float edge_shift, std::span<const std::string> comments,
                  std::size_t comment_length);

}  // namespace core
