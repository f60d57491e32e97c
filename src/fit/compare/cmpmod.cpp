/*
 * Runs the Compare Models command loop over a list of up to nine fitted models of one data set.
 * Their figures are recomputed against that data set and shown as a table after each change. ADD
 * reads a model file into FITMOD; for the first model it also loads the data set into FITWRK,
 * fills slot 0 and opens the comparison log. compute_model then stores the model's chi(k) and its
 * transform in the list. recompute derives each model's figures from those stored curves, the
 * slot's ranges and the data in FITWRK, so FITWRK has to hold the first model's data set for the
 * whole session.
 */
#include "fit/compare/cmpmod.h"

#include <array>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/files/channel.h"
#include "core/files/clock.h"
#include "core/files/textfile.h"
#include "fit/compare/compare_dialogue.h"
#include "fit/compare/compare_model.h"
#include "fit/engine/chkfit.h"
#include "fit/engine/fit_statistics.h"
#include "fit/model/fitmod.h"
#include "fit/model/getcmd.h"
#include "fit/engine/rdfitd.h"
#include "fit/model/rdsetf.h"
#include "fit/model/warnms.h"
#include "numeric/numfmt.h"
#include "numeric/pntrng.h"
#include "transform/ftf.h"

namespace fit {

namespace {

// Slots run from 0 to kMaxModels, so each array below holds one more entry than there are models.
constexpr int kMaxModels = 9;
// Eight command names, each padded to six characters, in the order of CompareCommand after kNone;
// DELETE fills its field exactly, hence "DELETEUNDO".
constexpr std::string_view kCommands = "ADD   EDIT  DELETEUNDO  CROSS STDEV FTEST READY ";
enum CompareCommand { kNone, kAdd, kEdit, kDelete, kUndo, kCross, kStdev, kFTest, kReady };

std::string trimmed(std::string_view text) {
  return numeric::without_trailing_blanks(std::string(text));
}

// The list of models: slot 0 the data set, slots 1..count the models, each
// with its chi(k) on the data's k points and its transform.
struct ModelList {
  // slots and figures share the same index, the model number, with slot 0 for the data set.
  std::array<CompareSlot, kMaxModels + 1> slots{};
  std::array<FTestModel, kMaxModels + 1> figures{};
  // One curve per slot at kMaxPoints; only the first NPTDAT points are filled and read.
  std::vector<std::vector<double>> chi =
      std::vector<std::vector<double>>(kMaxModels + 1, std::vector<double>(core::kMaxPoints));
  std::vector<std::vector<std::complex<double>>> ft = std::vector<std::vector<std::complex<double>>>(
      kMaxModels + 1, std::vector<std::complex<double>>(core::kMaxPoints));
  int count = 0;
  std::string data_file;  // the data file of the first model
  // Set while the first model's data is read and prepared; compute_model gives it to every model
  // of a transform fit type.
  int file_k_weight = 0;  // the k-weight of a transform data file
};

// A case-sensitive substring test: "SAMPLE.FT" counts as transform data, "sample.ft" does not.
bool transform_data(std::string_view data_file) {
  return data_file.find(".FT") != std::string_view::npos;
}

// The figures of model m against the data set in FITWRK.
void recompute(ModelList& list, int m) {
  // NPTDAT and the FITWRK arrays are those of the data set loaded with the first model, so every
  // model is measured on the same k points.
  const std::size_t n = static_cast<std::size_t>(FITMOD.NPTDAT);
  const std::span<const double> k(FITWRK.KDAT, n), chi(FITWRK.CHIDAT, n), err(FITWRK.ERRDAT, n);
  CompareSlot& slot = list.slots[m];
  ModelFigures figures;
  // For transform data the comparison is also made in R: ERRDAT is read as NRTOT complex errors on
  // RGRID, and FTFILE is the data's transform.
  if (transform_data(list.data_file)) {
    const std::size_t nr = static_cast<std::size_t>(FITMOD.NRTOT);
    const std::span<const std::complex<double>> errors(
        reinterpret_cast<const std::complex<double>*>(FITWRK.ERRDAT), nr);
    figures = transform_model_figures(slot, k, chi, err, std::span(list.chi[m]).first(n),
                                      std::span(FITWRK.RGRID, nr), std::span(FITWRK.FTFILE, nr),
                                      std::span(list.ft[m]).first(nr), errors);
  } else {
    figures = chi_model_figures(slot, k, chi, err, std::span(list.chi[m]).first(n));
  }
  // Only these figures go back into the slot; its ranges, which EDTMOD may have changed, were
  // inputs to them.
  slot.nall = figures.nall;
  slot.eps2 = figures.eps2;
  slot.q = figures.q;
  list.figures[m] = figures.ftest;
}

void show_table(ModelList& list) {
  // Every model is recomputed before each display, so an edited range shows in the table at once.
  for (int m = 1; m <= list.count; ++m) recompute(list, m);
  core::CLRCON();
  MODTAB(kConsole, list.data_file, std::span(list.slots).first(list.count + 1));
}

// The chi(k) of the model in FITMOD over its own k range, and its
// transform, into slot m.
void compute_model(ModelList& list, int m) {
  // A transform data file brings its own k-weight.
  if (FITMOD.FITTYP == fittype::kTransformInK || FITMOD.FITTYP == fittype::kTransformInR) {
    // file_k_weight comes from reading the first model's data, so a transform-type model uses the
    // data file's weight instead of its own.
    FITMOD.KWEIGHT = list.file_k_weight;
  }
  const std::size_t n = static_cast<std::size_t>(FITMOD.NPTDAT);
  const std::span<const double> k(FITWRK.KDAT, n);
  // One set of reference tables per shell, viewed in FITWRK's per-shell arrays; the coefficient
  // arrays hold four numbers per table point.
  std::vector<ShellReference> references(static_cast<std::size_t>(FITMOD.NSHELL));
  for (int w = 1; w <= FITMOD.NSHELL; ++w) {
    const std::size_t points = static_cast<std::size_t>(FITMOD.npref(w));
    references[w - 1] = {std::span(FITWRK.AMPBRK[w]).first(points),
                         std::span(FITWRK.AMPCOF[w]).first(4 * points),
                         std::span(FITWRK.PHABRK[w]).first(points),
                         std::span(FITWRK.PHACOF[w]).first(4 * points)};
  }
  // Scratch space for model_chi, n points per shell; with no shells it stays n long.
  std::vector<double> chish(n * std::max(FITMOD.NSHELL, 1));
  const numeric::PointRange range = numeric::PNTRNG(k, FITMOD.KMIN, FITMOD.KMAX, 1);
  // Cleared first, so that a model with no shells, or with no data point in KMIN..KMAX, keeps a
  // zero chi(k) instead of an earlier curve.
  std::fill(list.chi[m].begin(), list.chi[m].end(), 0.0);
  if (range.first >= 0 && FITMOD.NSHELL > 0) {
    model_chi(k, references, std::span(&FITMOD.PARAM[0][0], kShells * kParams), FITMOD.NSHELL,
              range.first, range.last, chish, std::span(list.chi[m]).first(n));
  }
  // Reference 0's tables go to FTF together with CORKND. FTF's r grid and point count are local
  // and dropped; only the transform in list.ft[m] is kept.
  const std::size_t nref = static_cast<std::size_t>(FITMOD.npref(0));
  std::vector<double> r(core::kMaxPoints);
  int n_r = 0;
  transform::FTF(k, std::span(list.chi[m]).first(n), static_cast<int>(n), FITMOD.KMIN,
                 FITMOD.KMAX, FITMOD.KWEIGHT, FITMOD.CORKND, std::span(FITWRK.AMPBRK[0]).first(nref),
                 std::span(FITWRK.AMPCOF[0]).first(4 * nref), std::span(FITWRK.PHABRK[0]).first(nref),
                 std::span(FITWRK.PHACOF[0]).first(4 * nref), static_cast<int>(nref), r,
                 list.ft[m], n_r);
}

// The model number typed after the command, or asked for.
bool model_number(int typed, int count, std::string_view prompt, int& m) {
  // A number typed after the command is used without a question only if it lies in 1..count. For
  // example, with 3 models a typed 5 leads to the prompt.
  if (typed >= 1 && typed <= count) {
    m = typed;
    return true;
  }
  core::PROMPT(prompt);
  std::int32_t answer = 0;
  int status = 0;
  // Any status other than 0 means no model was chosen, although m is still set from answer.
  core::GETIRG(answer, 1, count, status);
  m = answer;
  return status == 0;
}

// The refusal of a model of another data file: the name of the data file
// in its 13-character field up to 4 characters after its ".".
std::string other_data_text(std::string_view data_file) {
  // The name is padded to kNameLength before the cut. For example, "FE.CHI" has its dot at 2,
  // giving a length of 7: the text shows "FE.CHI" and one blank. A name without a dot shows only
  // its first four characters.
  std::string field(data_file);
  field.resize(kNameLength, ' ');
  const std::size_t dot = field.find('.');
  const std::size_t length = dot == std::string::npos ? 4 : dot + 1 + 4;
  return "Only models with " + field.substr(0, std::min(length, field.size())) + " are allowed.";
}

enum class Added { yes, refused, cancelled, no_log };

// ADD: the chooser, the model file, and for the first model the data set
// and the log.
Added add_model(ModelList& list) {
  std::string name(kNameLength, ' ');
  int status = 0;
  const std::array<std::string, 1> extensions = {".FIN"};
  core::GTFNAM("Model file", extensions, name, status);
  if (status != core::kChosen) return Added::cancelled;
  name = trimmed(name);
  const bool first = list.count == 0;
  const bool read = RDSETF(name);
  const std::string data_file = trimmed(FITMOD.DATFIL.str());
  // One data set by any of its names.
  if (!first && !core::same_file(core::work_path(data_file), core::work_path(list.data_file))) {
    WARNMS(other_data_text(list.data_file));
    return Added::refused;
  }
  // Slot 0's R range of 1 to 6 is the same one CALNID uses below for the data set's independent
  // points.
  if (first) {
    list.data_file = data_file;
    list.slots[0] = {};
    list.slots[0].rmin = 1.0;
    list.slots[0].rmax = 6.0;
  }
  // A model is refused when its data or references cannot be read, so
  // that no chi comes from another model's tables; a model file that could
  // not be read counts with no shells.
  const bool checked = CHKFIT(FITMOD) == 1;
  // The first model, a model RDSETF read, and a model that passes CHKFIT must all pass CHKFIT and
  // have RDFITD read their data. Only a later model that was neither read nor checked is taken
  // without that step.
  if (checked || first || read) {
    if (!checked || !RDFITD(FITMOD, FITWRK, list.file_k_weight)) {
      core::PRSRET(1);
      return Added::refused;
    }
  }
  if (first) {
    // The data set is prepared once, with the first model; later models reuse FITWRK's data.
    PREPFT(FITMOD, FITWRK, list.file_k_weight);
    const std::size_t n = static_cast<std::size_t>(FITMOD.NPTDAT);
    list.slots[0].kmin = FITWRK.KDAT[0];
    // Slot 0's k range spans the first and last data points.
    list.slots[0].kmax = FITWRK.KDAT[n - 1];
    list.slots[0].nall = CALNID(list.slots[0].kmin, list.slots[0].kmax, 1.0, 6.0);
    // These are the files the comparison reads, plus the model file, so that open_compare_log
    // refuses any of them as the log.
    std::vector<core::ReadFile> inputs = fit_inputs(FITMOD);
    inputs.push_back({core::work_path(name), "is the model being compared"});
    // Returning before count grows leaves the list empty, so CMPMOD asks for ADD again.
    if (!open_compare_log(list.data_file, std::move(inputs))) return Added::no_log;
  }
  const int m = list.count + 1;
  CompareSlot& slot = list.slots[m];
  slot = CompareSlot{};
  slot.kmin = FITMOD.KMIN;
  slot.kmax = FITMOD.KMAX;
  slot.rmin = FITMOD.RMIN;
  slot.rmax = FITMOD.RMAX;
  slot.nshell = FITMOD.NSHELL;
  // Four free parameters per shell by default; EDTMOD can change the count.
  slot.nfree = 4 * FITMOD.NSHELL;
  slot.name = name;
  compute_model(list, m);
  // count grows only after the curves are in place, so show_table never meets a half-filled slot.
  list.count = m;
  return Added::yes;
}

}  // namespace

void CMPMOD() {
  // LSTDAT and every LSTREF entry are cleared before the first model is read.
  FITMOD.LSTDAT = "";
  for (auto& name : FITMOD.LSTREF) name = "";
  ModelList list;
  bool refresh = true;
  // The loop is left only through READY or through a cancelled ADD while the list is empty.
  for (;;) {
    if (refresh) {
      show_table(list);
      refresh = false;
    }
    Command command{kAdd, 0};  // with no model, ADD without asking
    if (list.count > 0) {
      core::SKIPLN(2);
      core::MSGLIN("Commands:");
      core::MSGLIN("(Add, Edit, Delete, Undo delete, F-test, Ready)");
      core::PROMPT("Command: ");
      // With at least one model a command is read from the eight names; command.number is the
      // model number typed after it, if any.
      command = GETCMD(kCommands, 8, 6, 6);
    }
    const int code = command.command;
    // The time stamp goes to the log only when the test can run: CROSS and STDEV need one model,
    // FTEST needs two.
    if (((code == kCross || code == kStdev) && list.count >= 1) ||
        (code == kFTest && list.count >= 2)) {
      stamp_compare_log(core::clock_now());
    }
    switch (code) {
      case kAdd: {
        // This check keeps slot count + 1 inside the arrays.
        if (list.count == kMaxModels) {
          WARNMS("Sorry, no room for another model.");
          break;
        }
        const Added added = add_model(list);
        if (added == Added::cancelled && list.count == 0) {
          // Without a model file there is nothing to compare: leave.
          core::CLRCON();
          core::close_channel(kCompareLog);
          return;
        }
        // A refused model, or a missing log, leaves the table as it was.
        if (added == Added::yes) refresh = true;
        break;
      }
      case kEdit: {
        int m = 0;
        if (list.count == 0) {
          WARNMS("Nowhere to go to.");
        } else if (model_number(command.number, list.count, "Go to model number : ", m)) {
          // EDTMOD changes only the slot's ranges and free parameters; the refresh recomputes the
          // figures from them.
          EDTMOD(m, list.slots[m]);
          refresh = true;
        }
        break;
      }
      case kDelete: {
        int m = 0;
        if (list.count == 0) {
          WARNMS("Nothing to delete.");
        } else if (model_number(command.number, list.count, "Delete model number : ", m)) {
          refresh = true;
        }
        break;
      }
      case kUndo:
        refresh = true;
        break;
      case kFTest: {
        if (list.count < 2) {
          WARNMS("You need at least two models!");
          break;
        }
        // Set before the questions so that the table is redrawn even when the user escapes.
        refresh = true;
        std::int32_t m1 = 0, m2 = 0;
        int status = 0;
        core::PROMPT("Enter number of first model : ");
        core::GETIRG(m1, 1, list.count, status);
        if (status != 0) break;
        core::PROMPT("Enter number of second model : ");
        core::GETIRG(m2, 1, list.count, status);
        if (status != 0) break;
        // Model numbers are 1-based, and the spans include slot 0, so m1 and m2 index them
        // directly.
        FTSTMD(m1, m2, list.data_file, std::span(list.slots).first(list.count + 1),
               std::span(list.figures).first(list.count + 1));
        break;
      }
      case kReady:
        core::CLRCON();
        core::close_channel(kCompareLog);
        return;
      default:
        break;
    }
  }
}

}  // namespace fit
