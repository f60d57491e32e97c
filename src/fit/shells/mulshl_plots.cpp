// The fit plots: curves of the last fit drawn as chi(k) or transforms.
#include "fit/shells/mulshl_plots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/console/msglin.h"
#include "core/console/rngchk.h"
#include "core/files/exafsfile.h"
#include "fit/model/fitmod.h"
#include "fit/model/prscmb.h"
#include "plot/ftplo.h"
#include "plot/mixplo.h"
#include "transform/correction_reference.h"
#include "transform/ftf.h"

namespace fit {

namespace {

// Each curve has its own column of kMaxPoints values in the Columns arrays, so curve i starts at
// i*kColumn.
constexpr std::size_t kColumn = core::kMaxPoints;
// Curve names are handed to the plots in fields of 16 characters: Save
// Data writes every name in the field of the first.
constexpr std::size_t kCurveNameLength = 16;

std::vector<std::string> shell_names(const Fitmod& m) {
  std::vector<std::string> names;
  // Gives one trimmed name per shell 1..NSHELL, for the curve labels PLTCRV builds.
  for (int w = 1; w <= m.NSHELL; ++w) names.push_back(m.backsc(w).trimmed());
  return names;
}

// Curves in columns of 4096 values, as the plot routines take them.
struct Columns {
  // Every array is sized for kMaxTransforms curves, and every flag starts at 1.
  std::vector<double> k = std::vector<double>(plot::kMaxTransforms * kColumn);
  std::vector<double> chi = std::vector<double>(plot::kMaxTransforms * kColumn);
  std::vector<double> r = std::vector<double>(plot::kMaxTransforms * kColumn);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(plot::kMaxTransforms * kColumn);
  std::vector<int> n = std::vector<int>(plot::kMaxTransforms);
  std::vector<std::string> names = std::vector<std::string>(plot::kMaxTransforms);
  std::vector<int> flags = std::vector<int>(plot::kMaxTransforms, 1);
  std::vector<double> kmin = std::vector<double>(plot::kMaxTransforms);
  std::vector<double> kmax = std::vector<double>(plot::kMaxTransforms);
};

}  // namespace

// Options 0 and 1 give mode 2, option 2 gives mode 1, and 3 and above pass through unchanged; for
// example, option 4 gives mode 4.
int transform_mode(int display_option) {
  if (display_option <= 1) return 2;
  if (display_option == 2) return 1;
  return display_option;
}

bool SHWPLT(int p) {
  const Fitmod& m = FITMOD;
  // Curves use IKR2 points, clamped to one column.
  const int n = std::clamp(m.IKR2, 0, static_cast<int>(kColumn));
  const std::vector<std::string> names = shell_names(m);
  // PLTCRV builds the curves from this plot's CURVES list using the shells and the combinations;
  // left_out counts the curves beyond 5.
  const PlotCurves plot =
      PLTCRV(std::span<const std::int32_t>(m.CURVES[p]), FITWRK.CHIDAT,
             std::span<const double>(&FITWRK.CHISH[0][0], kShells * kColumn), core::kMaxPoints, m.NSHELL, n,
             std::span<const std::int32_t>(&m.COMB[0][0], 100), names);
  if (plot.left_out > 0)
    core::MSGLIN("Plot " + std::to_string(p) + ": only 5 curves can be shown; " + std::to_string(plot.left_out) +
                 " more are left out.");
  const int count = static_cast<int>(plot.curves.size());
  // A plot with no curves is skipped, and true lets PLTFIT go on.
  if (count == 0) return true;
  Columns c;
  for (int i = 0; i < count; ++i) {
    // Every curve shares the same k grid.
    std::copy_n(FITWRK.KDAT, n, c.k.begin() + i * kColumn);
    std::copy(plot.curves[i].chi.begin(), plot.curves[i].chi.end(), c.chi.begin() + i * kColumn);
    c.n[i] = n;
    // Each name is fitted to a 16-character field.
    c.names[i] = core::fixed_field(plot.curves[i].name, kCurveNameLength);
    c.kmin[i] = m.plkmin(p);
    c.kmax[i] = m.plkmax(p);
  }
  // A "C" plot draws chi(k) with the plot's k weight and range; no reference is loaded.
  if (m.plkind(p).str() == "C") {
    plot::CHIPLO(count, c.n, c.names, c.k, c.chi, m.plkw(p), m.plkmin(p), m.plkmax(p), c.flags);
    return true;
  }
  // A plot's correction reference lives in storage of its own, never in
  // the fit's reference tables.
  transform::CorrectionReference reference;
  // The correction kind is clamped to 0..2; kind 0 loads no reference.
  const int kind = std::clamp(m.plcorr(p), 0, 2);
  const std::string reference_name = m.plref(p).trimmed();
  if (kind != 0) {
    bool used_by_a_shell = false;
    // A reference that a shell also uses skips the range check below.
    for (int w = 1; w <= m.NSHELL; ++w) used_by_a_shell = used_by_a_shell || m.reffil(w) == m.plref(p);
    reference.load(reference_name);
    // Otherwise the plot's k range is checked by RNGCHK against the reference's reliable range. A
    // failure waits for RETURN and returns false, which stops PLTFIT at this plot.
    if (!used_by_a_shell &&
        !core::RNGCHK(m.plkmin(p), m.plkmax(p), reference.header.k_min_reliable, reference.header.k_max_reliable,
                      "Kmin  ", "Kmax  ", "RELmin", "RELmax")) {
      core::PRSRET(1);
      return false;
    }
  }
  // Each curve is transformed over its n points into its own r and ft columns; n_r then replaces
  // the curve's point count.
  for (int i = 0; i < count; ++i) {
    int n_r = 0;
    transform::FTF(std::span<const double>(c.k).subspan(i * kColumn, n),
                   std::span<const double>(c.chi).subspan(i * kColumn, n), n, m.plkmin(p), m.plkmax(p), m.plkw(p),
                   kind, reference.amplitude_breaks, reference.amplitude_coef, reference.phase_breaks,
                   reference.phase_coef, reference.n, std::span<double>(c.r).subspan(i * kColumn, kColumn),
                   std::span<std::complex<double>>(c.ft).subspan(i * kColumn, kColumn), n_r);
    c.n[i] = n_r;
  }
  plot::FTPLO(count, c.n, c.names, c.r, c.ft, m.plkw(p), c.kmin, c.kmax, kind, reference_name,
              transform_mode(m.plopt(p)), m.plrmin(p), m.plrmax(p), c.flags);
  return true;
}

// Draws plots 1..NPLOT in order and stops at the first one whose reference check fails.
void PLTFIT() {
  for (int p = 1; p <= FITMOD.NPLOT; ++p)
    if (!SHWPLT(p)) return;
}

void CALEXA(std::span<const double> model, std::span<const std::complex<double>> model_ft,
            std::span<const std::complex<double>> model_ft_file, int file_k_weight) {
  const Fitmod& m = FITMOD;
  // The k and r counts come from IKR2 and NRTOT, each clamped to one column.
  const int n = std::clamp(m.IKR2, 0, static_cast<int>(kColumn));
  const int n_r = std::clamp(m.NRTOT, 0, static_cast<int>(kColumn));
  Columns c;
  // Curve 0 is the data and curve 1 the fit; both are drawn as chi(k) and then as transforms in
  // mode 4.
  c.names[0] = m.DATFIL.trimmed();
  c.names[1] = "Fit";
  for (int i = 0; i < 2; ++i) {
    std::copy_n(FITWRK.KDAT, n, c.k.begin() + i * kColumn);
    std::copy_n(FITWRK.RGRID, n_r, c.r.begin() + i * kColumn);
    c.n[i] = n;
    c.kmin[i] = m.KMIN;
    c.kmax[i] = m.KMAX;
  }
  std::copy_n(FITWRK.CHIDAT, n, c.chi.begin());
  // Model values past its size are not copied, and that part of the column stays zero.
  std::copy_n(model.begin(), std::min<std::size_t>(n, model.size()), c.chi.begin() + kColumn);
  plot::CHIPLO(2, c.n, c.names, c.k, c.chi, m.KWEIGHT, m.KMIN, m.KMAX, c.flags);

  const std::vector<int> n_ft = {n_r, n_r};
  std::copy_n(FITWRK.FTDAT, n_r, c.ft.begin());
  std::copy_n(model_ft.begin(), std::min<std::size_t>(n_r, model_ft.size()), c.ft.begin() + kColumn);
  const std::string correction_file = m.corfil().trimmed();
  plot::FTPLO(2, n_ft, c.names, c.r, c.ft, m.KWEIGHT, c.kmin, c.kmax, m.CORKND, correction_file, 4, m.RMIN,
              m.RMAX, c.flags);

  c.names[0] = "Residuals";
  c.names[1] = "StDev";
  // For the two chi fit types, residuals are drawn in k as data minus model, with ERRDAT as the
  // second curve and weight 0. Otherwise they are drawn in r as model transform minus FTFILE.
  if (m.FITTYP == fittype::kChiInK || m.FITTYP == fittype::kChiInR) {
    for (int j = 0; j < n; ++j) {
      c.chi[j] = FITWRK.CHIDAT[j] - (j < static_cast<int>(model.size()) ? model[j] : 0.0);
      c.chi[kColumn + j] = FITWRK.ERRDAT[j];
    }
    plot::CHIPLO(2, c.n, c.names, c.k, c.chi, 0, m.KMIN, m.KMAX, c.flags);
  } else {
    for (int j = 0; j < n_r; ++j) {
      const std::complex<double> fitted = j < static_cast<int>(model_ft_file.size()) ? model_ft_file[j] : 0.0;
      c.ft[j] = fitted - FITWRK.FTFILE[j];
      // ERRDAT entries 2j and 2j+1 form the complex StDev at r point j.
      c.ft[kColumn + j] = {FITWRK.ERRDAT[2 * j], FITWRK.ERRDAT[2 * j + 1]};
    }
    // This transform uses file_k_weight, not KWEIGHT.
    plot::FTPLO(2, n_ft, c.names, c.r, c.ft, file_k_weight, c.kmin, c.kmax, m.CORKND, correction_file, 4, m.RMIN,
                m.RMAX, c.flags);
  }
}

}  // namespace fit
