// Models saved and opened again (WRSETF's layout, then RDSETF's reader).
// Input: the bytes a model is made of, every member within what the
// dialogs take and the corrected N as a fit computes it. The model is
// written, read back and compared member by member: texts and integers
// exactly, numbers to the digits written.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/files/numfmt.h"
#include "fit/model/finlayout.h"
#include "fit/model/fitmod.h"
#include "harness.h"

namespace {

using fit::FinNumber;
namespace par = fit::par;

// The input read a few bytes at a time; zeros once it runs out.
class Source {
 public:
  explicit Source(fuzz::Bytes bytes) : bytes_(bytes) {}
  std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return value;
  }
  int in(int low, int high) { return low + static_cast<int>(u32() % static_cast<std::uint32_t>(high - low + 1)); }
  // Any finite number, as a user may type it: all of a double's range,
  // decimals of a few places, and numbers next to a power of ten.
  double any() {
    switch (byte() % 4) {
      case 0: {
        std::uint64_t bits = static_cast<std::uint64_t>(u32()) << 32 | u32();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : 0.0;
      }
      case 1: return static_cast<std::int32_t>(u32()) / std::pow(10.0, byte() % 7);
      case 2: {
        const double power = std::pow(10.0, byte() % 12 - 3);
        const double step = std::pow(10.0, -(byte() % 7));
        return (byte() % 2 ? -1 : 1) * (power - step * (byte() % 8) / 2);
      }
      default: return static_cast<std::int8_t>(byte());
    }
  }
  // A number in [low, high], as a ranged cell takes it.
  double between(double low, double high) {
    const double value = any();
    if (value >= low && value <= high) return value;
    return low + (high - low) * (u32() / 4294967295.0);
  }
  // A number the field of the model file holds (a dialog refuses others).
  double held(FinNumber field) {
    const double value = any();
    return fit::fin_holds(field, value) ? value : 1.0;
  }
  // A name of up to `length` characters without blanks (a file chosen, a
  // symbol typed).
  std::string name(int length) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
    std::string text;
    const int n = in(0, length);
    for (int i = 0; i < n; ++i) text += kChars[byte() % (sizeof kChars - 1)];
    return text;
  }

 private:
  fuzz::Bytes bytes_;
  std::size_t at_ = 0;
};

// A model made from the input.
void make_model(Source& in, fit::Fitmod& m) {
  m.DATFIL = in.name(13);
  if (in.byte() % 4 == 0) m.DATFIL = "CU.FT";
  const bool transform = m.DATFIL.view().find(".FT") != std::string_view::npos;
  const bool k_space = in.byte() % 2 == 0;
  m.FITTYP = k_space ? (transform ? -2 : -1) : (transform ? 1 : 2);
  m.CORKND = in.in(0, 2);
  if (m.CORKND != 0) m.corfil() = in.name(13);
  m.ABSORB = in.name(6);
  m.KMIN = in.any();
  m.KMAX = in.any();
  m.KWEIGHT = in.in(0, 3);
  m.RMIN = in.any();
  m.RMAX = in.any();
  m.NSHELL = in.in(0, fit::kShells);
  for (int w = 1; w <= m.NSHELL; ++w) {
    m.backsc(w) = in.name(2);
    m.reffil(w) = in.name(13);
    m.param(par::kLambda, w) = in.between(0, 100);
    m.param(par::kN, w) = in.between(0, 100);
    m.param(par::kSigma2, w) = in.between(-0.1, 0.1);
    m.param(par::kR, w) = in.between(0, 20);
    m.param(par::kE0, w) = in.between(-100, 100);
    m.param(par::kC3, w) = in.any();
    m.param(par::kC4, w) = in.any();
    // The corrected N as the fit computes it from the reference's distance.
    const double lambda = m.param(par::kLambda, w), r_ref = in.between(0, 20);
    m.param(par::kNcor, w) = lambda > 0.0
                                 ? m.param(par::kN, w) * std::exp(2.0 * (m.param(par::kR, w) - r_ref) / lambda)
                                 : m.param(par::kN, w);
    for (int j = par::kN; j <= par::kC4; ++j) {
      m.free_flag(j, w) = in.byte() % 2;
      const FinNumber limit = static_cast<FinNumber>(static_cast<int>(FinNumber::limit_n) + j - par::kN);
      m.haslow(j, w) = in.byte() % 2;
      m.hasupp(j, w) = in.byte() % 2;
      if (m.haslow(j, w) != 0) m.lower(j, w) = in.held(limit);
      if (m.hasupp(j, w) != 0) m.upper(j, w) = in.held(limit);
    }
    for (int j = par::kN; j <= par::kE0; ++j) {
      m.ratref(j, w) = in.in(0, m.NSHELL);
      m.ratio(j, w) = in.held(FinNumber::ratio);
    }
  }
  for (int k = 0; k <= fit::kCombinations; ++k)
    for (int i = 0; i <= fit::kShells; ++i) m.comb(i, k) = in.byte() % 3 == 0 ? in.in(-9, 99) : 0;
  m.NPLOT = in.in(0, fit::kPlots);
  for (int p = 1; p <= m.NPLOT; ++p) {
    m.plkind(p) = in.byte() % 2 ? "C" : "F";
    // The shells of the model only: a plot lists no other.
    for (int i = -fit::kShells; i <= m.NSHELL; ++i) m.curves(i, p) = in.byte() % 3 == 0 ? 1 : 0;
    m.plkmin(p) = in.held(FinNumber::plot_kmin);
    m.plkmax(p) = in.held(FinNumber::plot_kmax);
    m.plkw(p) = in.in(0, 3);
    m.plopt(p) = in.in(1, 5);
    m.plrmin(p) = in.between(0, 8);
    m.plrmax(p) = in.between(0, 8);
    m.plcorr(p) = in.in(0, 2);
    m.plref(p) = in.name(13);
  }
  // Sums of two or more shells, listed in shell order as the dialog does.
  for (int j = par::kN; j <= par::kE0; ++j) {
    if (m.NSHELL < 2 || in.byte() % 2) continue;
    int count = 0;
    for (int w = 1; w <= m.NSHELL; ++w)
      if (in.byte() % 2) m.sumlst(j, ++count) = w;
    if (count < 2) continue;
    m.sumlst(j, 0) = count;
    m.sumval(j) = in.held(FinNumber::sum_total);
  }
}

// A broken promise: `what` says which member, `how` what went wrong. The
// text is made only then (an input checks some thousand values).
void check(bool holds, const char* what, const char* how) {
  if (!holds) fuzz::fail(std::string(what) + ": " + how);
}

// Slack for the numbers below the normal range, which carry fewer digits.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// The value a written number stands for (its last digit's unit), from
// the text as written: 10^-decimals, or for 1.25E4 10^(4-2).
double unit_of(const std::string& written) {
  const std::size_t e = written.find_first_of("E+-", written.find_first_not_of(" -"));
  const std::string mantissa = written.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  int exponent = 0;
  if (e != std::string::npos) exponent = std::stoi(written.substr(written[e] == 'E' ? e + 1 : e));
  return std::pow(10.0, exponent - decimals);
}

// `read` is `value` to the digits of its field as written.
void expect_number(FinNumber field, double value, double read, const char* what) {
  const std::string written = fit::fin_number(field, value);
  check(!written.empty(), what, "a value the dialogs take has no form in its field");
  check(fit::fin_number(field, read) == written, what, "written differently after reading");
  const double error = std::fabs(read - value);
  check(error <= 0.5 * unit_of(written) * (1 + 1e-12) + 1e-15 * std::fabs(value) + kTiny, what,
        "read back beyond the digits written");
}

// `read` is `value` to `digits` significant digits (the G forms).
void expect_digits(double value, double read, int digits, const char* what) {
  check(std::fabs(read - value) <= 5.0 * std::pow(10.0, -digits) * std::fabs(value) * (1 + 1e-12) + kTiny, what,
        "read back beyond its significant digits");
}

void compare(const fit::Fitmod& m, const fit::Fitmod& r) {
  check(r.DATFIL == m.DATFIL && r.ABSORB == m.ABSORB && r.FITTYP == m.FITTYP && r.CORKND == m.CORKND,
        "the header's names and kinds", "differ");
  if (m.CORKND != 0) check(r.corfil() == m.corfil(), "the correction file", "differs");
  expect_digits(m.KMIN, r.KMIN, 8, "k min");
  expect_digits(m.KMAX, r.KMAX, 8, "k max");
  expect_digits(m.RMIN, r.RMIN, 8, "R min");
  expect_digits(m.RMAX, r.RMAX, 8, "R max");
  check(r.KWEIGHT == m.KWEIGHT && r.NSHELL == m.NSHELL && r.NPLOT == m.NPLOT, "k-weight and counts", "differs");
  for (int w = 1; w <= m.NSHELL; ++w) {
    check(r.backsc(w) == m.backsc(w) && r.reffil(w) == m.reffil(w), "a shell's names", "differs");
    for (int j = par::kLambda; j <= par::kE0; ++j) {
      const FinNumber field = static_cast<FinNumber>(j - 1);
      if (j == par::kNcor && !fit::fin_holds(field, m.param(j, w)))
        check(fit::fin_holds(field, r.param(j, w)), "a corrected N beyond its field",
              "not saved as one the field holds");
      else
        expect_number(field, m.param(j, w), r.param(j, w), "a shell parameter");
      check(r.free_flag(j, w) == (j >= par::kN ? m.free_flag(j, w) : 0), "a free flag", "differs");
    }
    for (int j : {par::kC3, par::kC4}) {
      expect_digits(m.param(j, w), r.param(j, w), 3, "C3 or C4");
      check(r.free_flag(j, w) == m.free_flag(j, w), "a free flag", "differs");
    }
    for (int j = par::kN; j <= par::kC4; ++j) {
      const FinNumber limit = static_cast<FinNumber>(static_cast<int>(FinNumber::limit_n) + j - par::kN);
      check(r.haslow(j, w) == m.haslow(j, w) && r.hasupp(j, w) == m.hasupp(j, w), "a limit's flag", "differs");
      if (m.haslow(j, w) != 0) expect_number(limit, m.lower(j, w), r.lower(j, w), "a lower limit");
      if (m.hasupp(j, w) != 0) expect_number(limit, m.upper(j, w), r.upper(j, w), "an upper limit");
    }
    for (int j = par::kN; j <= par::kE0; ++j) {
      check(r.ratref(j, w) == m.ratref(j, w), "a ratio's shell", "differs");
      expect_number(FinNumber::ratio, m.ratio(j, w), r.ratio(j, w), "a ratio");
    }
  }
  for (int k = 0; k <= fit::kCombinations; ++k)
    for (int i = 0; i <= fit::kShells; ++i) check(r.comb(i, k) == m.comb(i, k), "a combination", "differs");
  for (int p = 1; p <= m.NPLOT; ++p) {
    check(r.plkind(p) == m.plkind(p) && r.plref(p) == m.plref(p), "a plot's kind and reference", "differs");
    for (int i = -fit::kShells; i <= fit::kShells; ++i) check(r.curves(i, p) == m.curves(i, p), "a curve", "differs");
    check(r.plkw(p) == m.plkw(p) && r.plopt(p) == m.plopt(p) && r.plcorr(p) == m.plcorr(p), "a plot's integers",
          "differ");
    expect_number(FinNumber::plot_kmin, m.plkmin(p), r.plkmin(p), "a plot's k min");
    expect_number(FinNumber::plot_kmax, m.plkmax(p), r.plkmax(p), "a plot's k max");
    expect_number(FinNumber::plot_rmin, m.plrmin(p), r.plrmin(p), "a plot's R min");
    expect_number(FinNumber::plot_rmax, m.plrmax(p), r.plrmax(p), "a plot's R max");
  }
  for (int j = par::kN; j <= par::kE0; ++j) {
    expect_number(FinNumber::sum_total, m.sumval(j), r.sumval(j), "a sum total");
    if (m.sumval(j) == 0) continue;
    check(r.sumval(j) != 0 && r.sumlst(j, 0) == m.sumlst(j, 0), "a sum's count", "differs");
    for (int i = 1; i <= m.sumlst(j, 0); ++i) check(r.sumlst(j, i) == m.sumlst(j, i), "a sum's shell", "differs");
  }
}

}  // namespace

VORN_FUZZ_ENTRY(fin_roundtrip) {
  Source source(input);
  static fit::Fitmod model, read;  // one of each, used over and over, as FITMOD is
  model = fit::Fitmod{};
  make_model(source, model);
  const std::vector<std::string> written = fit::fin_layout(model);
  read = fit::Fitmod{};
  const fit::FinReadStatus status = fit::read_fin_layout(written, read);
  if (!status.ok) fuzz::fail("a saved model does not open: " + status.bad_line);
  compare(model, read);
  // That a model once read is saved the same from then on is the fin
  // entry's to check.
}
