/*
 * Holds one measurement read from the .INI file, together with the shared EQINI parameter block,
 * and the helpers every reduction step uses. These cover reading and saving, deriving plotted
 * columns, the names of the working files, journal text and the stored background.
 * read_measurement fills the Measurement and EQINI and keeps the bytes read. save_step later hands
 * those bytes to rewrite_measurement, along with the newly encoded .INI and the journal records.
 * points() reads its count from EQINI, so it only holds meaning after read_measurement.
 */
#include "reduction/steps/measurement.h"

#include <span>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/datapath.h"
#include "core/console/lentrm.h"
#include "core/console/nrmstr.h"
#include "core/files/crjou.h"
#include "core/files/datcal.h"
#include "numeric/numfmt.h"
#include "core/files/inilayout.h"
#include "core/files/rnwini.h"
#include "core/files/textfile.h"
#include "core/files/wnwini.h"
#include "numeric/report.h"
#include "core/files/numfmt.h"
#include "reduction/steps/background.h"
#include "reduction/steps/preedge.h"

namespace reduction {

using core::EQINI;

// Each column has room for kMaxPoints entries. The part in use is given by points().
Measurement::Measurement()
    : energy(core::kMaxPoints), signal1(core::kMaxPoints), signal2(core::kMaxPoints),
      signal3(core::kMaxPoints) {}

int Measurement::points() const { return EQINI.IPAR[core::ipar::kPoints]; }

bool read_measurement(Measurement& m) {
  std::string bytes;
  // RNWINI fills the columns, EQINI.IPAR, RPAR and XTAL, and returns the raw bytes. Any result
  // other than kIniRead returns false and leaves read_as unchanged.
  if (core::RNWINI(ini_name(), m.title, m.energy, m.signal1, m.signal2, m.signal3, std::span(EQINI.IPAR),
                   std::span(EQINI.RPAR), EQINI.XTAL, &bytes) != core::kIniRead)
    return false;
  // Read after the .INI: a step saved meanwhile by another program changed
  // the .INI too, which its save finds. A journal that cannot be read is
  // told of by the save.
  m.read_as.ini = std::move(bytes);
  (void)core::read_journal(core::resolve_file_name(core::work_path(journal_name())), m.read_as.journal);
  return true;
}

void derive(const Measurement& m, int xkind, int ykind, std::span<float> x, std::span<float> y) {
  const std::size_t n = static_cast<std::size_t>(m.points());
  // Only the first points() entries of x and y are written, so the caller's spans must hold at
  // least that many.
  core::DATCAL(m.energy, m.signal1, m.signal2, xkind, ykind, x.first(n), y.first(n));
}

std::string without_trailing_blanks(const std::string& text) {
  return text.substr(0, static_cast<std::size_t>(core::LENTRM(text)));
}

std::string normalised_text(const std::string& text) {
  std::string work = text;
  // NRMSTR works on a copy and returns the length to keep.
  return work.substr(0, static_cast<std::size_t>(core::NRMSTR(work)));
}

std::string ini_name() { return core::ININAM.INIFNM.trimmed(); }
std::string journal_name() { return core::ININAM.JOUNAM.trimmed(); }
std::string raw_name() { return core::ININAM.RAWNAM.trimmed(); }

std::string tab_to(std::string content, int column) {
  // Pads with blanks so the next text starts at 1-based column `column`. Longer content is left as
  // it is. For example, tab_to("ab", 6) gives "ab" followed by three blanks.
  if (content.size() < static_cast<std::size_t>(column - 1)) content.resize(column - 1, ' ');
  return content;
}

std::string journal_heading(std::string_view keyword, int date_column, const core::ClockTime& t) {
  std::string date = core::date_mmddyy(t);
  // The date is padded to 9 characters so the time always starts at the same column.
  date.resize(9, ' ');
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  return tab_to(std::string(" ").append(keyword), date_column) + date + "     " + core::time_hhmmss(t);
}

void save_step(const Measurement& m, const std::vector<std::string>& records) {
  const std::vector<unsigned char> ini =
      core::encode_ini(m.title.str(), m.energy, m.signal1, m.signal2, m.signal3, std::span(EQINI.IPAR),
                       std::span(EQINI.RPAR), EQINI.XTAL.str());
  core::rewrite_measurement(core::resolve_file_name(core::work_path(ini_name())), ini,
                            core::resolve_file_name(core::work_path(journal_name())), records, m.read_as);
}

void append_journal(const std::vector<std::string>& records) {
  core::lengthen_journal(core::resolve_file_name(core::work_path(journal_name())), records);
}

std::string pre_edge_kind_text(int kind) {
  // Both texts are 21 characters long, so the lines that use them stay aligned.
  return kind == kModifiedVictoreen ? "modified Victoreen.  " : "2nd order polynomial.";
}

std::string pre_edge_interval_line(float start, float end) {
  return "Interval for calculation of PreEdge: " + core::format_F(start, 8, 1) + " - " + core::format_F(end, 8, 1) +
         " eV.";
}

std::vector<std::string> edge_value_lines(float inflection, float e0, float shift) {
  const auto line = [](const char* label, float value) {
    // Labels are padded to column 25, and values are printed in 11 places with 3 decimals.
    return tab_to(std::string("   ") + label, 25) + core::format_F(value, 11, 3) + " eV.";
  };
  return {line("InflectionPoint  : ", inflection), line("Edge energy      : ", e0), line("Energy axis shift: ", shift)};
}

std::vector<std::string> background_lines(float evkmin, float k_min, float evkmax, float k_max, float sm, float we,
                                          float dc) {
  return {"   EVKMIN=" + core::format_F(evkmin, 7, 2) + "   K-MIN=" + core::format_F(k_min, 8, 4) + "   EVKMAX=" +
              core::format_F(evkmax, 7, 2) + "   K-MAX=" + core::format_F(k_max, 8, 4),
          "   SM=" + numeric::format_F_whole(sm, 6, 4) + "   WE=" + core::format_F(we, 5, 3) +
              "   DC(PRELIM)=" + numeric::format_F_whole(dc, 8, 5)};
}

std::vector<std::string> edge_jump_lines(float evnorm, float jump) {
  return {"    NORMALISATION BY EDGE JUMP",
          "    Normalisation Energy=" + core::format_F(evnorm, 7, 2) + "   Edge Jump=" + numeric::format_F_whole(jump, 8, 5)};
}

StoredBackground stored_background(std::span<const float> x, std::span<const float> yn) {
  const int first = EQINI.IPAR[core::ipar::kBackgroundFirst];
  const int count = EQINI.IPAR[core::ipar::kBackgroundCount];
  StoredBackground result;
  // A negative stored count is taken as 0.
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  for (auto* column : {&result.k, &result.chi, &result.bg, &result.bg1, &result.bg2}) column->assign(n, 0.0f);
  // A first point below 1, fewer than two points, or a range past the end of x sets error 130
  // without calling BCKSPL, and the columns stay zeros of the stored count. For example, first 10
  // with count 200 needs x to hold at least 209 values.
  if (first < 1 || n < 2 || static_cast<std::size_t>(first - 1) + n > x.size()) {
    result.error = 130;
    return result;
  }
  // The spline runs only on the stored slice, 1-based points first to first + count - 1, using the
  // smoothing and weighting kept in RPAR.
  result.error = BCKSPL(x.subspan(first - 1, n), yn.subspan(first - 1, n), result.k, result.chi,
                        result.bg, result.bg1, result.bg2, EQINI.RPAR[core::rpar::kSmoothing],
                        EQINI.RPAR[core::rpar::kWeighting]);
  return result;
}

}  // namespace reduction
