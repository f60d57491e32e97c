// Fourier Transform: chi(k) to R space, shown by parts and saved.
#include "transform/foutra.h"

#include <array>

#include "core/choosers/clashes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/files/rdref.h"
#include "core/files/textfile.h"
#include "core/files/wrftfl.h"
#include "numeric/numfmt.h"
#include "plot/ftplo.h"
#include "plot/plcurv.h"
#include "transform/ftf.h"
#include "transform/ftopts.h"

namespace transform {
namespace {

// No longer name than the readers of transforms take.
constexpr std::size_t kFtNameLength = core::kExafsNameLength;


// The forward transform of the input over its k-range into the first
// column of `r` and `ft`.
void transform_input(const TransformInput& input, const CorrectionReference& reference,
                     std::vector<double>& r, std::vector<std::complex<double>>& ft) {
  // FTF always sets this to kRPoints; the count is not used here because FOUTRA works with
  // kRPoints directly.
  int n_r = 0;
  // FTF writes its own console lines and, for a k-range outside the data, pauses and then goes on,
  // so the transform always fills r and ft.
  FTF(input.k, input.chi, input.n, input.kmin, input.kmax, input.weight, input.kind,
      reference.amplitude_breaks, reference.amplitude_coef, reference.phase_breaks, reference.phase_coef,
      reference.n, r, ft, n_r);
}

}  // namespace

bool read_transform_input(std::span<const std::string> extensions, TransformInput& input,
                          CorrectionReference& reference) {
  // Repeats only when check_correction_reference returns false, so the user is asked for the input
  // again.
  for (;;) {
    int status = 0;
    FTINPT(extensions, input.name, input.k, input.chi, input.n, input.weight, input.kind, input.reference,
           input.kmin, input.kmax, status);
    // Statuses other than 0 (a chooser that neither chose nor escaped) end
    // the command like an escape.
    if (status != 0) return false;
    // On true, `reference` is what this pass's transform reads for kinds 1 and 2.
    if (check_correction_reference(input.kmin, input.kmax, input.weight, input.kind, input.reference,
                                   reference))
      return true;
  }
}

core::OutputRule transform_inputs_rule(const TransformInput& input, const std::string& what) {
  // Names are held blank-padded, so an all-blank reference becomes empty here and is treated as no
  // reference.
  const std::string reference = numeric::without_trailing_blanks(input.reference);
  // The reference path is given only when a correction is in use (kind != 0) and a reference is
  // named; otherwise an empty path goes with its text.
  return core::inputs_rule(
      {{core::work_path(numeric::without_trailing_blanks(input.name)), what},
       {input.kind != 0 && !reference.empty() ? core::rdref_path(reference) : "", "is the reference of the correction"}});
}

std::string ft_default_name(const std::string& source_name) {
  // Worked example: "CU.CHI" gives "CU.FT". A source with nothing before its first dot gives ".FT"
  // alone, which is replaced below.
  const std::string name = core::offered_name(source_name, ".FT", kFtNameLength);
  return name == ".FT" ? "UNKNOWN.FT" : name;
}

void FOUTRA() {
  // Being static, its k and chi vectors of kMaxPoints also stay allocated from one call to the
  // next.
  static TransformInput input;
  core::CLRCON();
  core::MSGLIN("     F O U R I E R   T R A N S F O R M A T I O N");
  core::MSGLIN("     ===========================================");
  const std::array<std::string, 4> extensions = {".CHI", ".INF", ".REF", ".CAL"};
  CorrectionReference reference;
  // Plot columns of 4096: FTPLO reads the transform's first column.
  std::vector<double> r(plot::kCurveColumn);
  std::vector<std::complex<double>> ft(plot::kCurveColumn);

  // Only the first pass and a failed reference check read the input. A plain escape from the parts
  // menu transforms the same input again.
  bool need_input = true;
  for (;;) {
    if (need_input && !read_transform_input(extensions, input, reference)) return;
    need_input = false;
    // Each outer pass overwrites r and ft.
    transform_input(input, reference, r, ft);
    for (;;) {
      std::int32_t choice = 0;
      int status = 0;
      // Choices 1 to 5 plot a part. Any other choice that is not an escape leads to the save
      // question.
      FTPART(choice, status);
      if (status == core::kAnswerEscape) {
        // The transform again (the same result), then the menu.
        need_input = !check_correction_reference(input.kmin, input.kmax, input.weight, input.kind,
                                                 input.reference, reference);
        break;
      }
      if (choice >= 1 && choice <= 5) {
        // There is one curve of kRPoints points, with flag 1.
        const std::array<int, 1> n_r = {kRPoints}, flags = {1};
        const std::array<std::string, 1> names = {numeric::without_trailing_blanks(input.name)};
        const std::array<double, 1> kmin = {input.kmin}, kmax = {input.kmax};
        // 0 to 8 Å is the whole R grid: 401 points at 0.02 Å.
        plot::FTPLO(1, n_r, names, r, ft, input.weight, kmin, kmax, input.kind, input.reference, choice,
                    0.0, 8.0, flags);
        // Plotting does not recompute; the menu is simply shown again.
        continue;
      }
      bool save = false;
      int cancel = 0;
      core::ASKYN2("Do you want to save the transformed data.", save, cancel);
      // Cancelling, or answering no, ends the command without writing a file.
      if (cancel != 0 || !save) return;
      std::string name = ft_default_name(numeric::without_trailing_blanks(input.name));
      // Padded to kFtNameLength with blanks, matching the blank-padded names held in
      // TransformInput.
      name.resize(kFtNameLength, ' ');
      core::GTFTYP("Fourier Transform Data", ".FT", name, status,
                   transform_inputs_rule(input, "is the file being transformed"));
      // Any status other than kChosen ends the command without writing.
      if (status != core::kChosen) return;
      // `file` holds spans into these local arrays, so they must stay alive until WRFTFL returns.
      const std::array<std::string, 1> sources = {input.name};
      const std::array<double, 1> k_lower = {input.kmin}, k_upper = {input.kmax};
      core::TransformFile file;
      file.sources = sources;
      file.k_lower = k_lower;
      file.k_upper = k_upper;
      file.k_weight = input.weight;
      file.ft_type = input.kind;
      file.reference_name = input.reference;
      // r and ft have 4096 entries; only the first kRPoints are written.
      file.r = std::span<const double>(r).first(kRPoints);
      file.transform = std::span<const std::complex<double>>(ft).first(kRPoints);
      core::WRFTFL(numeric::without_trailing_blanks(name), file);
      return;
    }
  }
}

}  // namespace transform
