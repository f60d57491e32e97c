// The Refine button of the Multiple Shell Analysis dialog and the pages
// of its last fit.
#pragma once

namespace fit {

// The Refine sequence: checks the model, reads the data and references,
// asks for the log when the data file is new (or none is open), fits,
// writes the Results block, shows the figures of the last four fits and
// offers the plots. Sets `fit_done` after a fit or calculation.
void refine(bool& fit_done);

// The Errors and Correlations pages (and log blocks) of the last fit;
// false when there was none in this run.
bool show_errors();
bool show_correlations();

// Closes the fit log (Exit of the dialog).
void close_fit_log();

}  // namespace fit
