// The Parameter Ratios (128) and Sum of Parameters (130) dialogs.
#include <algorithm>
#include <string>

#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "fit/model/finlayout.h"
#include "fit/model/fitmod.h"
#include "fit/shells/mulshl.h"
#include "fit/model/ratpar.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"

namespace fit {

namespace {

// Grid layout of the ratio dialog: column 1 holds the shell names, and for tied parameter k column
// 2k holds the partner shell and column 2k+1 the ratio, one row per shell.
constexpr int kRatioDialog = 128, kRatioGrid = 1052;
constexpr int kSumDialog = 130, kSumGrid = 1187;
constexpr int kDoneButton = 1;

// Shows the modal dialog; true when Done ended it. Escape and the close
// button end it too: what was changed in it is then dropped.
bool shown_until_done() {
  kit::WDialogShow(-1, -1, 0, 1);
  return kit::WInfoDialog(1) == kDoneButton;
}

// Tied parameter k is model parameter j = k + 2 (k = 1 gives j = 3). All kTieShells shells are
// copied, not only the model's NSHELL, so put_ties writes the unused ones back unchanged. Entry 0
// of each sum list is its count.
ParameterTies ties_of(const Fitmod& m) {
  ParameterTies ties;
  ties.n_shells = m.NSHELL;
  for (int k = 1; k <= kTiedParameters; ++k) {
    const int j = k + 2;
    for (int w = 1; w <= kTieShells; ++w) {
      ties.param[k - 1][w - 1] = m.param(j, w);
      ties.upper[k - 1][w - 1] = m.upper(j, w);
      ties.ratio[k - 1][w - 1] = m.ratio(j, w);
      ties.free[k - 1][w - 1] = m.free_flag(j, w);
      ties.partner[k - 1][w - 1] = m.ratref(j, w);
    }
    ties.sum_value[k - 1] = m.sumval(j);
    for (int s = 0; s <= kTieShells; ++s) ties.sum_shells[k - 1][s] = m.sumlst(j, s);
  }
  return ties;
}

// Exact inverse of ties_of over the same rows and shells: a copy read and written back without
// edits leaves the model as it was.
void put_ties(const ParameterTies& ties, Fitmod& m) {
  for (int k = 1; k <= kTiedParameters; ++k) {
    const int j = k + 2;
    for (int w = 1; w <= kTieShells; ++w) {
      m.param(j, w) = ties.param[k - 1][w - 1];
      m.upper(j, w) = ties.upper[k - 1][w - 1];
      m.ratio(j, w) = ties.ratio[k - 1][w - 1];
      m.free_flag(j, w) = ties.free[k - 1][w - 1];
      m.ratref(j, w) = ties.partner[k - 1][w - 1];
    }
    m.sumval(j) = ties.sum_value[k - 1];
    for (int s = 0; s <= kTieShells; ++s) m.sumlst(j, s) = ties.sum_shells[k - 1][s];
  }
}

// The listed shells of sum k that are shells of the model.
template <typename Visit>
void for_listed_shells(const ParameterTies& ties, int k, Visit visit) {
  // Entry 0 is the count, clamped to 0..kTieShells; entries outside 1..n_shells are skipped. Count
  // 3 with entries 2, 7, 1 and four shells visits 2 and then 1.
  const auto& list = ties.sum_shells[k - 1];
  for (int m = 1; m <= std::clamp(list[0], 0, kTieShells); ++m)
    if (list[m] >= 1 && list[m] <= ties.n_shells) visit(list[m]);
}

void fill_ratios(const ParameterTies& ties) {
  for (int k = 1; k <= kTiedParameters; ++k) {
    // Partner cells accept 0..n_shells only.
    kit::WGridRangeInteger(kRatioGrid, 2 * k, 0, ties.n_shells);
    for (int w = 1; w <= ties.n_shells; ++w) {
      kit::WGridPutCellInteger(kRatioGrid, 2 * k, w, ties.partner[k - 1][w - 1]);
      kit::WGridPutCellDouble(kRatioGrid, 2 * k + 1, w, ties.ratio[k - 1][w - 1], "F5.2");
    }
  }
}

}  // namespace

void RATPAR() {
  Fitmod& model = FITMOD;
  ParameterTies ties = ties_of(model);
  kit::WDialogLoad(kRatioDialog);
  // At least one row, so a model of no shells still gets a grid.
  kit::WGridRows(kRatioGrid, std::max(1, ties.n_shells));
  for (int w = 1; w <= ties.n_shells; ++w) kit::WGridPutCellString(kRatioGrid, 1, w, model.backsc(w).str());
  // A shell in a nonzero sum gets both its partner and ratio cells of that parameter set to state
  // 2.
  for (int k = 1; k <= kTiedParameters; ++k)
    if (ties.sum_value[k - 1] != 0)
      for_listed_shells(ties, k, [&](int s) {
        kit::WGridStateCell(kRatioGrid, 2 * k, s, 2);
        kit::WGridStateCell(kRatioGrid, 2 * k + 1, s, 2);
      });
  kit::WGridSetCell(kRatioGrid, 2, 1);
  // Each round refills the grid from `ties`, which then holds the values last read, so a refused
  // entry is shown again for correction. Only the local copy changes until every check passes;
  // leaving without Done drops it all.
  for (;;) {
    fill_ratios(ties);
    if (!shown_until_done()) {
      kit::WDialogUnload(kRatioDialog);
      return;
    }
    for (int k = 1; k <= kTiedParameters; ++k)
      for (int w = 1; w <= ties.n_shells; ++w) {
        kit::WGridGetCellInteger(kRatioGrid, 2 * k, w, ties.partner[k - 1][w - 1]);
        kit::WGridGetCellDouble(kRatioGrid, 2 * k + 1, w, ties.ratio[k - 1][w - 1]);
      }
    // A ratio a model file cannot hold is refused first.
    bool savable = true;
    // Stops at the first ratio that fails, with the cursor on its cell.
    for (int k = 1; k <= kTiedParameters && savable; ++k)
      for (int w = 1; w <= ties.n_shells && savable; ++w)
        if (!fin_holds(FinNumber::ratio, ties.ratio[k - 1][w - 1])) {
          core::ERRBOX(kNotSavable);
          kit::WGridSetCell(kRatioGrid, 2 * k + 1, w);
          savable = false;
        }
    if (!savable) {
      kit::WDialogSelect(kRatioDialog);
      continue;
    }
    // check_ratios reports one fault with its parameter and shell: a shell tied to itself puts the
    // cursor on the partner column, a zero ratio on the ratio column.
    const RatioCheck check = check_ratios(ties);
    if (check.fault == RatioFault::none) break;
    if (check.fault == RatioFault::self) {
      core::ERRBOX("It is not possible to ratio a parameter with itself.");
      kit::WGridSetCell(kRatioGrid, 2 * check.k, check.shell);
    } else {
      core::ERRBOX("Ratio can not be zero.");
      kit::WGridSetCell(kRatioGrid, 2 * check.k + 1, check.shell);
    }
    kit::WDialogSelect(kRatioDialog);
  }
  // Reached only once every ratio is savable and check_ratios finds no fault.
  apply_ratios(ties);
  put_ties(ties, model);
  kit::WDialogUnload(kRatioDialog);
}

void SUMPAR() {
  Fitmod& model = FITMOD;
  ParameterTies ties = ties_of(model);
  kit::WDialogLoad(kSumDialog);
  // Column 1 is the sum's total and shell s sits in column s + 1; row k is tied parameter k.
  kit::WGridColumns(kSumGrid, ties.n_shells + 1);
  // One label per tied parameter, indexed by k - 1, so it needs kTiedParameters entries.
  static const char* const kRows[] = {"N", "DW", "distance", "E0"};
  for (int k = 1; k <= kTiedParameters; ++k) kit::WGridLabelRow(kSumGrid, k, kRows[k - 1]);
  for (int s = 1; s <= ties.n_shells; ++s)
    for (int k = 1; k <= kTiedParameters; ++k)
      kit::WGridStateCell(kSumGrid, s + 1, k, ties.partner[k - 1][s - 1] != 0 ? 2 : 1);
  for (int k = 1; k <= kTiedParameters; ++k)
    if (ties.sum_value[k - 1] != 0)
      for_listed_shells(ties, k, [&](int s) { kit::WGridPutCellCheckBox(kSumGrid, s + 1, k, 2); });
  for (;;) {
    for (int k = 1; k <= kTiedParameters; ++k)
      kit::WGridPutCellDouble(kSumGrid, 1, k, ties.sum_value[k - 1], "F8.3");
    if (!shown_until_done()) {
      kit::WDialogUnload(kSumDialog);
      return;
    }
    // Shells beyond n_shells are never read and stay false.
    std::array<std::array<bool, kTieShells>, kTiedParameters> ticked{};
    for (int k = 1; k <= kTiedParameters; ++k) {
      kit::WGridGetCellDouble(kSumGrid, 1, k, ties.sum_value[k - 1]);
      for (int s = 1; s <= ties.n_shells; ++s) {
        int box = 0;
        kit::WGridGetCellCheckBox(kSumGrid, s + 1, k, box);
        ticked[k - 1][s - 1] = box == 1;
      }
    }
    // Rebuilds the sum lists from the ticks before the checks, since check_sum works on those
    // lists.
    list_summed_shells(ties, ticked);
    // A total a model file cannot hold is refused first.
    bool accepted = true;
    for (int k = 1; k <= kTiedParameters && accepted; ++k)
      if (!fin_holds(FinNumber::sum_total, ties.sum_value[k - 1])) {
        core::ERRBOX(kNotSavable);
        kit::WGridSetCell(kSumGrid, 1, k);
        accepted = false;
      }
    // Sums are checked in order and checking ends at the first refusal; too few components always
    // refuses, a total below its components asks the user.
    for (int k = 1; k <= kTiedParameters && accepted; ++k) {
      const SumFault fault = check_sum(ties, k);
      if (fault == SumFault::too_few) {
        core::ERRBOX("A sum needs at least two components!");
        accepted = false;
      } else if (fault == SumFault::below_components) {
        bool yes = false;
        int cancel = 0;
        core::ASKYN("Sum is set to less than any of it's components. Continue", yes, cancel);
        // Only Yes without cancel accepts; cancel counts as No.
        accepted = yes && cancel == 0;
      }
    }
    if (accepted) break;
    kit::WDialogSelect(kSumDialog);
  }
  // As with ratios, the model changes only after every check has passed.
  apply_sums(ties);
  put_ties(ties, model);
  kit::WDialogUnload(kSumDialog);
}

}  // namespace fit
