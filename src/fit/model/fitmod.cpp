// The multiple-shell model block, its row stacks and the fit work arrays.
#include "fit/model/fitmod.h"

namespace fit {

Fitmod FITMOD;
Fitfmt FITFMT;
Fitwrk FITWRK;

// The data kind is kept: for example transform-in-R (1) becomes transform-in-K (-2) when k-space
// is chosen, and chi-in-R (2) becomes chi-in-K (-1).
int choose_fit_space(int fittyp, bool k_space) {
  if (k_space)
    return fittyp == fittype::kTransformInR || fittyp == fittype::kTransformInK ? fittype::kTransformInK
                                                                                : fittype::kChiInK;
  // Any fit type that is not a chi type, including 0, maps to transform-in-R here.
  return fittyp == fittype::kChiInR || fittyp == fittype::kChiInK ? fittype::kChiInR : fittype::kTransformInR;
}

void reset_for_dialog(Fitmod& model, Fitfmt& stacks) {
  static constexpr const char* kNames[kParams] = {
      "Mean free path length Lambda", "Corrected coordination number", "Coordination number N",
      "Delta-S^2", "Distance R", "Inner potential correction Eo", "Third cumulant", "Fourth cumulant"};
  // Parameter numbers run 1..8, so the name table is indexed j - 1.
  for (int j = 1; j <= kParams; ++j) model.parnam(j) = kNames[j - 1];
  model.NSHELL = 0;
  model.DATFIL = "";
  // One slot past the last shell slot (10) and plot slot (9) marks each stack as empty.
  stacks.SHLBUF = 10;
  stacks.PLTBUF = 9;
  model.WEIGHT = 0;
  model.LSTDAT = "";
  for (Name13& name : model.LSTREF) name = "";
  for (Name13& name : model.PLREF) name = "";
  // This covers every slot, deleted ones included, not just 1..NSHELL, which is now 0.
  for (int w = 1; w <= kShells; ++w) {
    model.param(par::kC3, w) = 0;
    model.param(par::kC4, w) = 0;
    for (int j : {par::kLambda, par::kNcor, par::kC3, par::kC4}) model.free_flag(j, w) = 0;
  }
}

}  // namespace fit
