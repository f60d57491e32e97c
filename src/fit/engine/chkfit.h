// The check of a multiple-shell model before a fit.
#pragma once

#include "fit/model/fitmod.h"

namespace fit {

// Lists every problem of `model` in the console (ERRLST) and returns 1
// when it may be fitted, 0 otherwise; the check ends after each group of
// the data file, the correction reference, the parameters and the plots
// when that group listed an error. Without errors it decides which files
// to read (NEWDAT, NEWREF, LSTDAT, LSTREF) and sets the data half of the
// fit type from the data file, the space kept.
int CHKFIT(Fitmod& model);

}  // namespace fit
