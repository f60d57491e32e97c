// Conversion of a FEFF chi.dat into a .CHI file.
#include "reduction/import/feffchi.h"

#include <algorithm>

#include "core/blocks/capacity.h"
#include "core/choosers/offered.h"
#include "core/files/drdchi.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"

namespace reduction {
namespace {

// Names are kept in 64 characters, as the conversion's name fields.
constexpr std::size_t kNameWidth = 64;

// Cuts a FEFF line to its first 80 characters and drops trailing blanks; an all-blank line gives
// an empty string, since find_last_not_of returns npos and npos + 1 wraps to 0.
std::string kept_part(const std::string& line) {
  std::string text = line.substr(0, std::min(line.size(), kFeffLineWidth));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

FeffChiConversion convert_feff_chi(std::span<const std::string> feff, const std::string& name) {
  FeffChiConversion result;
  constexpr std::size_t kFirstHeadingLine = 5;  // a "chi" in lines 1-4 is not the heading
  std::size_t heading = kFirstHeadingLine;
  while (heading <= feff.size() && kept_part(feff[heading - 1]).find("chi") == std::string::npos) ++heading;
  if (heading > feff.size()) return result;
  std::size_t end = heading;
  if (end < feff.size()) {
    // Whether points carry a sigma column is decided once, from the first line after the heading,
    // and applies to every following point.
    const bool with_sigma = core::chi_lines_have_sigma(kept_part(feff[end]));
    double values[3];
    while (end < feff.size() && core::read_chi_point(kept_part(feff[end]), with_sigma, values)) ++end;
  }
  result.header = static_cast<int>(heading);
  // The heading is recorded even when no point follows it, but ok stays false.
  if (end == heading) return result;
  result.ok = true;
  result.points = static_cast<int>(end - heading);

  std::string padded_name = name.substr(0, std::min(name.size(), kNameWidth));
  padded_name.resize(kNameWidth, ' ');
  std::string first = " " + padded_name;
  core::put_at(first, 20, "%Source file.");
  result.lines.push_back(first);
  result.lines.push_back(core::header_line(core::format_I(result.header + 4, 4), "%Number of lines in header."));
  result.lines.push_back(core::header_line(core::format_I(result.points, 4), "%Number of points."));
  for (std::size_t i = 0; i < end; ++i) result.lines.push_back(kept_part(feff[i]));
  return result;
}

std::string feff_chi_default_name(const std::string& input_name) {
  return core::offered_name(input_name, ".CHI", core::kExafsNameLength);
}

}  // namespace reduction
