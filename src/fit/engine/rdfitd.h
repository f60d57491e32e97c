// Reading the data and references of a fit into FITWRK (RDFITD), and the
// transforms and ranges of the data (PREPFT).
#pragma once
#include <vector>

#include "core/choosers/clashes.h"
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

// The files a fit of `model` reads, where RDFITD reads them, as
// inputs_rule takes them: the data file ("is the data being fitted") and
// the references of the correction and of the shells ("is a reference of
// this model"); blank names are left out. What no output of the fit, its
// model file, its calculated EXAFS and its log, may be.
std::vector<core::ReadFile> fit_inputs(const Fitmod& model);

// The transform of chi data over [KMIN, KMAX] (or, for a transform, the
// filtered chi over [RMIN, RMAX] on k 0-39 and its transform at KWEIGHT),
// then the reliable range and the index ranges of the fit.
void PREPFT(Fitmod& model, Fitwrk& work, int file_k_weight);

}  // namespace fit
