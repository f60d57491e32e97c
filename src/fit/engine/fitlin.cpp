// The one-line description of the fit at hand.
#include "fit/engine/fitlin.h"

#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "plot/corttl.h"

namespace fit {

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
    line += " k: " + core::format_F(m.KMIN, 4, 2) + "-" + core::format_F(m.KMAX, 5, 2);
    line += " FT: " + plot::CORTXT(m.CORKND, m.corfil().trimmed(), 21, 21);
    line += "r: " + core::format_F(m.RMIN, 4, 2) + "-" + core::format_F(m.RMAX, 4, 2);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void FITLIN(int channel) { core::WRLINE(channel, fit_line(FITMOD)); }

}  // namespace fit
