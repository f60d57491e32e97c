// fit/compare: Compare Models, its console dialogue, the table of models
// and the F-test between two of them.
//
// Analysis > Compare Models: up to nine fitted models of one data set,
// their figures side by side, and the F-test between two of them.
#pragma once

namespace fit {

// The command: a console dialogue of ADD, EDIT, DELETE, UNDO, CROSS,
// STDEV, FTEST and READY over the list of models; the results of the tests
// also go to the comparison log (channel 4), closed at READY.
void CMPMOD();

}  // namespace fit
