// The one-line description of the fit at hand.
#include "fit/engine/fitlin.h"

#include <cmath>

#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "plot/corttl.h"

namespace fit {

namespace {

// The range values in the line: KMIN F4.2, KMAX F5.2, RMIN and RMAX F4.2.
int range_width(FitLineRange range) { return range == FitLineRange::kmax ? 5 : 4; }

std::string range_text(FitLineRange range, double value) { return core::format_F(value, range_width(range), 2); }

}  // namespace

bool fit_line_holds(FitLineRange range, double value) {
  return std::isfinite(value) && range_text(range, value).find('*') == std::string::npos;
}

std::string fit_line_refusal(FitLineRange range, double value) {
  if (fit_line_holds(range, value)) return "";
  static const char* const kNames[] = {"k from", "k to", "R from", "R to"};
  const bool k = range == FitLineRange::kmin || range == FitLineRange::kmax;
  // The widest numbers of the field's w places with 2 decimals: 9.99 and
  // -0.99 in F4.2 (the sign takes a place), 99.99 and -9.99 in F5.2.
  const int width = range_width(range);
  const double largest = std::pow(10.0, width - 3) - 0.01;
  const double smallest = -(std::pow(10.0, width - 4) - 0.01);
  const bool below = value < 0;
  std::string limit = core::format_F(below ? smallest : largest, width + 1, 2);
  limit.erase(0, limit.find_first_not_of(' '));
  return std::string(kNames[static_cast<int>(range)]) + " must be " + (below ? "at least " : "at most ") + limit +
         (k ? " 1/\xC5." : " \xC5.");
}

std::string fit_line(const Fitmod& m) {
  std::string line;
  if (m.DATFIL.used_length() == 0) {
    for (const auto& [column, text] : {std::pair{1, " -space fit "}, {27, " k"}, {30, " k: "}, {38, "-"},
                                       {44, " FT:"}, {71, "r: "}, {77, "-"}})
      core::put_at(line, column, text);
  } else {
    line = m.FITTYP < 0 ? "k" : "r";
    line += "-space fit ";
    line += m.DATFIL.str();
    line += " k" + core::format_I(m.KWEIGHT, 1);
    line += " k: " + range_text(FitLineRange::kmin, m.KMIN) + "-" + range_text(FitLineRange::kmax, m.KMAX);
    line += " FT: " + plot::CORTXT(m.CORKND, m.corfil().trimmed(), 21, 21);
    line += "r: " + range_text(FitLineRange::rmin, m.RMIN) + "-" + range_text(FitLineRange::rmax, m.RMAX);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void FITLIN(int channel) { core::WRLINE(channel, fit_line(FITMOD)); }

}  // namespace fit
