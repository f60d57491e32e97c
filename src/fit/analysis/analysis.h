// fit/analysis: the analyses that stand beside the fit engine: Single
// Shell by the ratio method, Principal Components and XANES by hand.
//
// The commands of the Analysis menu that stand alone: Single Shell,
// Principal Components and XANES.
#pragma once

namespace fit {

// Analysis, Single Shell: edge shift, distance, coordination, Debye-Waller
// factor and cumulants of one filtered shell by the ratio method.
void SINSHL();

// Analysis, Principal Components: how many components up to ten spectra
// of one kind hold.
void PCAMEN();

// Analysis, XANES: a normalised edge modelled by hand as an atomic
// background and one Lorentzian, in dialog 120.
void XANFIT();

}  // namespace fit
