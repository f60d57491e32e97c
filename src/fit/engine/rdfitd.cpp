// Reading and preparing the data of a fit.
#include "fit/engine/rdfitd.h"

#include <algorithm>
#include <complex>
#include <span>
#include <vector>

#include "core/console/msglin.h"
#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/rdftfl.h"
#include "core/files/rdref.h"
#include "core/files/textfile.h"
#include "fit/engine/fit_bridge.h"
#include "fit/engine/fit_preparation.h"
#include "numeric/csakm.h"
#include "transform/ftf.h"
#include "transform/ftinv.h"

namespace fit {
namespace {

constexpr std::size_t kPoints = core::kMaxPoints;

// Reads the data file; false after its message.
bool read_data(Fitmod& model, Fitwrk& work, int& file_k_weight) {
  const std::string name = model.DATFIL.trimmed();
  const std::string path = core::work_path(name);
  const DataKind kind = data_kind(name);
  core::FileStatus status;
  int n = 0;
  // For a chi file, the data's reliable range is the first and last k read, but only when the read
  // succeeded with points. NPTDAT is set even after a failure.
  if (kind == DataKind::chi) {
    status = core::read_chi_file(path, work.KDAT, work.CHIDAT, std::span(work.ERRDAT).first(kPoints), n);
    if (status.ok && n > 0) model.RELKLO[0] = work.KDAT[0], model.RELKHI[0] = work.KDAT[n - 1];
    model.NPTDAT = n;
  } else if (kind == DataKind::filtered) {
    // The amplitude, phase and their deviations are read into local buffers and dropped; only k,
    // chi and the errors stay in FITWRK.
    std::vector<double> amplitude(kPoints), phase(kPoints), sd_amplitude(kPoints), sd_phase(kPoints);
    core::FilterRanges ranges;
    status = core::read_inf_file(path, {work.KDAT, work.CHIDAT, amplitude, phase,
                                        std::span(work.ERRDAT).first(kPoints), sd_amplitude, sd_phase},
                                 n, ranges);
    model.RELKLO[0] = ranges.k_min_reliable, model.RELKHI[0] = ranges.k_max_reliable;
    model.NPTDAT = n;
  } else if (kind == DataKind::transform) {
    core::TransformHeader header;
    std::vector<std::complex<double>> spread(kPoints);
    // Each R point's error pair is stored flat: the real part at 2i and the imaginary part at
    // 2i+1. NRTOT counts R points, not values.
    status = core::read_ft_file(path, header, work.RGRID, work.FTFILE, spread, n, 80, 80);
    for (int i = 0; i < n; ++i)
      work.ERRDAT[2 * i] = spread[i].real(), work.ERRDAT[2 * i + 1] = spread[i].imag();
    model.RELKLO[0] = header.k_lower, model.RELKHI[0] = header.k_upper;
    model.NRTOT = n;
    file_k_weight = header.k_weight;
  }
  // On failure the values already written into the model and the work buffers stay as they are;
  // only the message is shown.
  if (!status.ok) {
    core::MSGLIN(status.message);
    return false;
  }
  core::MSGLIN("Datafile " + name + " has been read.");
  // A first error of exactly 0 is taken to mean the file carries no errors. The question then
  // covers 2·NRTOT values for a transform (100 R points give 200) or NPTDAT values otherwise, with
  // a negative count treated as 0.
  if (work.ERRDAT[0] == 0.0) {
    const int values = kind == DataKind::transform ? 2 * model.NRTOT : model.NPTDAT;
    if (!ask_data_error(std::span(work.ERRDAT).first(static_cast<std::size_t>(std::max(values, 0))),
                        kind))
      return false;
  }
  return true;
}

// Reads reference r and builds its splines; false after its message.
bool read_reference(Fitmod& model, Fitwrk& work, int r) {
  const std::string name = model.REFFIL[r].trimmed();
  std::vector<double> k(kPoints), chi(kPoints), amplitude(kPoints), phase(kPoints);
  core::ReferenceHeader header;
  int n = 0;
  const core::FileStatus status =
      core::read_ref_file(core::rdref_path(name), header, {k, chi, amplitude, phase}, n);
  if (!status.ok) {
    core::MSGLIN(status.message);
    return false;
  }
  model.NPREF[r] = n;
  // Index 0 of RELKLO and RELKHI holds the data's reliable range, so reference r uses index r+1.
  model.RELKLO[r + 1] = header.k_min_reliable, model.RELKHI[r + 1] = header.k_max_reliable;
  model.REFDST[r] = header.distance;
  const std::size_t points = static_cast<std::size_t>(n);
  // Amplitude and phase each get a spline over the n k values: n breakpoints and 4n coefficients,
  // in the form spline_at evaluates.
  numeric::DCSAKM(std::span(k).first(points), std::span(amplitude).first(points),
                  std::span(work.AMPBRK[r]).first(points), std::span(work.AMPCOF[r]).first(4 * points));
  numeric::DCSAKM(std::span(k).first(points), std::span(phase).first(points),
                  std::span(work.PHABRK[r]).first(points), std::span(work.PHACOF[r]).first(4 * points));
  core::MSGLIN("Reference file: " + name + " has been read.");
  return true;
}

}  // namespace

// The data file is read before the references, and reading stops at the first failure.
bool RDFITD(Fitmod& model, Fitwrk& work, int& file_k_weight) {
  bool read_any = false;
  // What is not read is forgotten, so the next fit reads it.
  auto forget_unread = [&] {
    if (model.NEWDAT == 1) model.LSTDAT = "";
    for (int r = 0; r <= model.NSHELL; ++r)
      if (model.newref(r) == 1) model.lstref(r) = "";
  };
  if (model.NEWDAT == 1) {
    if (!read_data(model, work, file_k_weight)) {
      forget_unread();
      return false;
    }
    // The mark is cleared only after a successful read.
    model.NEWDAT = 0;
    read_any = true;
  }
  // References run from 0 to NSHELL: reference 0 is the correction and each shell has one more.
  for (int r = 0; r <= model.NSHELL; ++r) {
    if (model.newref(r) != 1) continue;
    if (!read_reference(model, work, r)) {
      forget_unread();
      return false;
    }
    model.newref(r) = 0;
    read_any = true;
  }
  // Finding nothing marked is not a failure: a message is shown and the result is still true.
  if (!read_any) core::MSGLIN("No files have been read.");
  return true;
}

std::vector<core::ReadFile> fit_inputs(const Fitmod& model) {
  std::vector<core::ReadFile> inputs;
  const std::string data = model.DATFIL.trimmed();
  if (!data.empty()) inputs.push_back({core::work_path(data), "is the data being fitted"});
  // The clamp keeps r inside REFFIL for any NSHELL; NSHELL = -1 still lists reference 0.
  for (int r = 0; r <= std::clamp(model.NSHELL, 0, kReferences - 1); ++r) {
    const std::string name = model.REFFIL[r].trimmed();
    if (name.empty()) continue;
    inputs.push_back({core::rdref_path(name), "is a reference of this model"});
  }
  return inputs;
}

void PREPFT(Fitmod& model, Fitwrk& work, int file_k_weight) {
  FitWork buffers;
  const int n_ref0 = std::max(0, model.NPREF[0]);
  // The correction uses reference 0's splines over NPREF[0] points, with a negative count taken as
  // 0.
  const transform::ReferenceSplines correction = {
      std::span(work.AMPBRK[0]).first(n_ref0), std::span(work.AMPCOF[0]).first(4 * n_ref0),
      std::span(work.PHABRK[0]).first(n_ref0), std::span(work.PHACOF[0]).first(4 * n_ref0)};
  // Transforms the chi data in FITWRK over [kmin, kmax] at `weight` into RGRID and FTDAT, and sets
  // NRTOT to the transform's fixed point count.
  auto forward = [&](double kmin, double kmax, int weight) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, model.NPTDAT));
    transform::forward_transform(std::span(work.KDAT).first(n), std::span(work.CHIDAT).first(n), kmin,
                                 kmax, weight, model.CORKND, correction, buffers.grid,
                                 buffers.sine_table, work.RGRID, work.FTDAT);
    model.NRTOT = transform::kRPoints;
  };
  if (model.FITTYP == kChiInK || model.FITTYP == kChiInR) {
    forward(model.KMIN, model.KMAX, model.KWEIGHT);
  } else if (model.FITTYP == kTransformInK || model.FITTYP == kTransformInR) {
    std::vector<double> amplitude(kPoints), phase(kPoints);
    double phase_offset = 0.0;
    // Transform data are filtered back to chi over [RMIN, RMAX] at the file's own k-weight, on k 0
    // to 39; NPTDAT takes the number of points this gives.
    const transform::InverseReport report = transform::inverse_transform(
        std::span(work.FTFILE).first(static_cast<std::size_t>(std::max(0, model.NRTOT))), model.RMIN,
        model.RMAX, file_k_weight, model.CORKND, correction, 0.0, 39.0, phase_offset, buffers.grid,
        buffers.sine_table, work.KDAT, work.CHIDAT, amplitude, phase);
    model.NPTDAT = report.n_points;
    // When the weights agree, the file's transform becomes FTDAT unchanged; otherwise the filtered
    // chi is transformed again over k 1 to 38 at KWEIGHT.
    if (file_k_weight == model.KWEIGHT)
      std::copy(std::begin(work.FTFILE), std::end(work.FTFILE), std::begin(work.FTDAT));
    else
      forward(1.0, 38.0, model.KWEIGHT);
  }
  // The ranges are prepared last, after NPTDAT and NRTOT have their final values.
  prepare_ranges(model, work);
}

}  // namespace fit
