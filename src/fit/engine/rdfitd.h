// Reading the data and references of a fit into FITWRK (RDFITD), and the
// transforms and ranges of the data (PREPFT).
#pragma once

#include "fit/model/fitmod.h"

namespace fit {

// Reads the data file (NEWDAT) and the references (NEWREF) that CHKFIT
// marked, asks for a data error when the file carries none, and builds
// the references' splines; console lines say what was read. An unreadable
// file (its message in the console) or an escape at the error question
// stops: the names not read are forgotten, so that the next fit reads
// them, and the result is false; the caller stops too. `file_k_weight`
// gets the k-weight of a transform data file.
bool RDFITD(Fitmod& model, Fitwrk& work, int& file_k_weight);

// The transform of chi data over [KMIN, KMAX] (or, for a transform, the
// filtered chi over [RMIN, RMAX] on k 0-39 and its transform at KWEIGHT),
// then the reliable range and the index ranges of the fit.
void PREPFT(Fitmod& model, Fitwrk& work, int file_k_weight);

}  // namespace fit
