// fit/model: the multiple-shell model and its .FIN file, the console field
// editors, curve strings, combination texts and row editing.
//
// The multiple-shell model of the whole run (FITMOD), the row stacks and
// number layout of its texts (FITFMT), and the work arrays of a fit (FITWRK).
//
// Indices. The model keeps the index ranges its users count in: shells
// w = 1..9, parameters j = 1..8, plots p = 1..8, combinations k = 1..9,
// references r = 0..9 (0 the correction reference, w the reference of
// shell w). Use the accessors below with those numbers; each one asserts
// its range and hides where the element lives in storage:
//
//   param(j, w), free_flag(j, w), lower(j, w), upper(j, w), ratref(j, w),
//   ratio(j, w), haslow(j, w), hasupp(j, w)      j = 1..8, w = 1..9
//   sumval(j)                                    j = 1..8
//   sumlst(j, m)   m = 0 the count, m = 1..9 the m-th shell of the sum
//   refdst(r), newref(r), lstref(r), npref(r)    r = 0..9
//   relklo(r), relkhi(r)   r = 0 the data, 1 the correction reference,
//                          w + 1 the reference of shell w (0..10)
//   comb(i, k)     element i = 0 ("RAW") or shell 1..9 of combination
//                  k = 0..9 (k = 1..9 are "A".."I"; column 0 is stored
//                  and written to files but never shown)
//   curves(i, p)   flag i of plot p: 0 the data, -k combination k
//                  ("A" = -1 .. "I" = -9), +s shell s; p = 0..8
//   reffil(w) w = 1..9, corfil() (the same array's slot 0), backsc(w)
//   plref(p)  p = 0..8; slot 0 is a blank slot before plot 1
//   plkind(p), plcorr(p), plkmin(p), plkmax(p), plrmin(p), plrmax(p),
//   plkw(p), plopt(p)                            p = 1..9
//   parnam(j)                                    j = 1..8
//
// Shells 1..NSHELL are the model; the slots from FITFMT.SHLBUF to 9 hold
// deleted shells (the most recent lowest), the slots in between keep
// whatever they held. Plots alike with NPLOT and FITFMT.PLTBUF (8 slots).
#pragma once
#include <cassert>
#include <complex>
#include <cstdint>

#include "core/blocks/capacity.h"
#include "core/blocks/fixtext.h"

namespace fit {

inline constexpr int kShells = 9;          // shell slots
inline constexpr int kParams = 8;          // parameters of a shell
inline constexpr int kPlots = 8;           // plots of a model
inline constexpr int kPlotSlots = 9;       // slots of the per-plot arrays
inline constexpr int kCombinations = 9;    // combinations "A".."I"
inline constexpr int kReferences = 10;     // references 0..9
inline constexpr int kNameLength = 13;     // a file name inside the model
inline constexpr int kAtomLength = 6;      // backscatterer and absorber names

// Parameter numbers j.
namespace par {
inline constexpr int kLambda = 1;       // mean free path lambda (Å)
inline constexpr int kNcor = 2;         // corrected coordination number
inline constexpr int kN = 3;            // coordination number N
inline constexpr int kSigma2 = 4;       // Debye-Waller factor delta-sigma² (Å²)
inline constexpr int kR = 5;            // distance R (Å)
inline constexpr int kE0 = 6;           // inner potential correction E0 (eV)
inline constexpr int kC3 = 7;           // third cumulant
inline constexpr int kC4 = 8;           // fourth cumulant
}  // namespace par

// Fit types FITTYP: the sign is the space of the residuals, the pair the
// kind of data file. 0 in a model whose fit space was never chosen.
namespace fittype {
inline constexpr int kChiInK = -1;       // chi data (.CHI, .CAL, .INF), k-space residuals
inline constexpr int kChiInR = 2;        // chi data, R-space residuals
inline constexpr int kTransformInK = -2; // .FT data back-transformed over [RMIN, RMAX]
inline constexpr int kTransformInR = 1;  // .FT data, R-space residuals
}  // namespace fittype

using Name13 = core::FixedText<kNameLength>;
using Atom = core::FixedText<kAtomLength>;

// The model and the bookkeeping of its last fit; members in the program's
// order. Zero (texts blank) at start; lives for the whole run.
struct Fitmod {
  // Per shell: [w - 1][j - 1], the eight parameters of a shell contiguous.
  double PARAM[kShells][kParams] = {};
  std::int32_t FREE[kShells][kParams] = {};    // 1 varied by the fit, 0 fixed
  double LOWER[kShells][kParams] = {};
  double UPPER[kShells][kParams] = {};
  std::int32_t RATREF[kShells][kParams] = {};  // shell that (j, w) follows; 0 no tie
  double RATIO[kShells][kParams] = {};         // PARAM(j, w) = PARAM(j, RATREF) * RATIO
  double SUMVAL[kParams] = {};                 // required total of j; 0 no sum (j = 3..6)
  std::int32_t NFREE = 0;                      // free parameters of the last fit
  double REFDST[kReferences] = {};             // distance in the header of reference r
  double KRLO = 0;                             // reliable k-range of the model
  double RELKLO[kReferences + 1] = {};         // first reliable k: data, correction, shells
  double KRHI = 0;
  double RELKHI[kReferences + 1] = {};
  double KMIN = 0, KMAX = 0;                   // k-range of the fit (1/Å)
  std::int32_t SUMLST[kShells + 1][kParams] = {};  // [m][j - 1]: m = 0 count, m = 1..9 shells
  double RMIN = 0, RMAX = 0;                   // R-range (Å): fit range and back-transform window
  std::int32_t KWEIGHT = 0;                    // 0..3
  std::int32_t NEWDAT = 0;                     // 1: read the data file before the next fit
  std::int32_t NEWREF[kReferences] = {};       // 1: read reference r before the next fit
  std::int32_t NSHELL = 0;                     // 0..9
  std::int32_t FITTYP = 0;                     // see fittype
  std::int32_t CORKND = 0;                     // 0 none, 1 phase, 2 phase and amplitude corrected
  std::int32_t COMB[kCombinations + 1][kShells + 1] = {};  // [k][i], entries -1, 0, +1
  std::int32_t CURVES[kPlots + 1][2 * kShells + 1] = {};   // [p][i + 9]
  std::int32_t NPLOT = 0;                      // 0..8
  std::int32_t PLCORR[kPlotSlots] = {};        // [p - 1]: correction kind 0..2
  double PLKMIN[kPlotSlots] = {};              // [p - 1]
  double PLKMAX[kPlotSlots] = {};
  double PLRMIN[kPlotSlots] = {};
  double PLRMAX[kPlotSlots] = {};
  std::int32_t PLKW[kPlotSlots] = {};          // [p - 1]: k-weight 0..3
  std::int32_t PLOPT[kPlotSlots] = {};         // [p - 1]: 1 Magnitude .. 5 Magnitude & Real
  Name13 DATFIL;                               // data file (work directory)
  Name13 REFFIL[kReferences];                  // [0] CORFIL, [w] reference of shell w
  Atom BACKSC[kShells];                        // [w - 1]
  Name13 PLREF[kPlots + 1];                    // [p]; [0] the blank slot before plot 1
  core::FixedText<1> PLKIND[kPlotSlots];       // [p - 1]: "C" chi, "F" transform
  std::int32_t HASLOW[kShells][kParams] = {};  // 1: a lower limit is set
  std::int32_t HASUPP[kShells][kParams] = {};  // 1: an upper limit is set
  Atom ABSORB;
  core::FixedText<30> PARNAM[kParams];         // [j - 1], filled when the dialog opens
  Name13 LSTDAT;                               // data file last read into FITWRK
  Name13 LSTREF[kReferences];                  // reference files last read, [r]
  std::int32_t NITER = 0;                      // residual evaluations of the running fit
  std::int32_t WEIGHT = 0;                     // 1: k-space residuals divided by the errors
  std::int32_t IR1 = 0, IR2 = 0;               // R grid indices inside [RMIN, RMAX]
  std::int32_t IK1 = 0, IK2 = 0;               // data k indices inside [KMIN, KMAX]
  std::int32_t IKR1 = 0, IKR2 = 0;             // data k indices inside [KRLO, KRHI]
  std::int32_t NRFIT = 0;                      // IR2 - IR1 + 1
  std::int32_t NRTOT = 0;                      // R points of the data's transform
  std::int32_t NPTK = 0;                       // IK2 - IK1 + 1
  std::int32_t NPTKR = 0;                      // k points in the reliable range
  std::int32_t NPTDAT = 0;                     // k points of the data
  std::int32_t NPREF[kReferences] = {};        // points of reference r

  // Per shell and parameter, j = 1..8, w = 1..9.
  double& param(int j, int w) { return PARAM[shell(w)][parameter(j)]; }
  double param(int j, int w) const { return PARAM[shell(w)][parameter(j)]; }
  std::int32_t& free_flag(int j, int w) { return FREE[shell(w)][parameter(j)]; }
  std::int32_t free_flag(int j, int w) const { return FREE[shell(w)][parameter(j)]; }
  double& lower(int j, int w) { return LOWER[shell(w)][parameter(j)]; }
  double lower(int j, int w) const { return LOWER[shell(w)][parameter(j)]; }
  double& upper(int j, int w) { return UPPER[shell(w)][parameter(j)]; }
  double upper(int j, int w) const { return UPPER[shell(w)][parameter(j)]; }
  std::int32_t& ratref(int j, int w) { return RATREF[shell(w)][parameter(j)]; }
  std::int32_t ratref(int j, int w) const { return RATREF[shell(w)][parameter(j)]; }
  double& ratio(int j, int w) { return RATIO[shell(w)][parameter(j)]; }
  double ratio(int j, int w) const { return RATIO[shell(w)][parameter(j)]; }
  std::int32_t& haslow(int j, int w) { return HASLOW[shell(w)][parameter(j)]; }
  std::int32_t haslow(int j, int w) const { return HASLOW[shell(w)][parameter(j)]; }
  std::int32_t& hasupp(int j, int w) { return HASUPP[shell(w)][parameter(j)]; }
  std::int32_t hasupp(int j, int w) const { return HASUPP[shell(w)][parameter(j)]; }

  // Sum ties, j = 1..8; m = 0 the count, 1..9 the shells (the last listed
  // shell's parameter is derived from the total).
  double& sumval(int j) { return SUMVAL[parameter(j)]; }
  double sumval(int j) const { return SUMVAL[parameter(j)]; }
  std::int32_t& sumlst(int j, int m) { return SUMLST[zero_based(m, kShells)][parameter(j)]; }
  std::int32_t sumlst(int j, int m) const { return SUMLST[zero_based(m, kShells)][parameter(j)]; }

  // References r = 0..9.
  double& refdst(int r) { return REFDST[zero_based(r, kReferences - 1)]; }
  std::int32_t& newref(int r) { return NEWREF[zero_based(r, kReferences - 1)]; }
  Name13& lstref(int r) { return LSTREF[zero_based(r, kReferences - 1)]; }
  std::int32_t& npref(int r) { return NPREF[zero_based(r, kReferences - 1)]; }
  // Reliable k-ranges, r = 0 data, 1 correction, w + 1 shell w.
  double& relklo(int r) { return RELKLO[zero_based(r, kReferences)]; }
  double relklo(int r) const { return RELKLO[zero_based(r, kReferences)]; }
  double& relkhi(int r) { return RELKHI[zero_based(r, kReferences)]; }
  double relkhi(int r) const { return RELKHI[zero_based(r, kReferences)]; }

  // Combinations: element i = 0..9 of combination k = 0..9.
  std::int32_t& comb(int i, int k) { return COMB[zero_based(k, kCombinations)][zero_based(i, kShells)]; }
  std::int32_t comb(int i, int k) const { return COMB[zero_based(k, kCombinations)][zero_based(i, kShells)]; }

  // Curve flag i = -9..9 of plot p = 0..8.
  std::int32_t& curves(int i, int p) { return CURVES[zero_based(p, kPlots)][flag(i)]; }
  std::int32_t curves(int i, int p) const { return CURVES[zero_based(p, kPlots)][flag(i)]; }

  // File and atom names.
  Name13& corfil() { return REFFIL[0]; }
  const Name13& corfil() const { return REFFIL[0]; }
  Name13& reffil(int w) { return REFFIL[shell(w) + 1]; }
  const Name13& reffil(int w) const { return REFFIL[shell(w) + 1]; }
  Atom& backsc(int w) { return BACKSC[shell(w)]; }
  const Atom& backsc(int w) const { return BACKSC[shell(w)]; }
  Name13& plref(int p) { return PLREF[zero_based(p, kPlots)]; }
  const Name13& plref(int p) const { return PLREF[zero_based(p, kPlots)]; }
  core::FixedText<30>& parnam(int j) { return PARNAM[parameter(j)]; }

  // Per plot, p = 1..9 (slot 9 is never a plot).
  core::FixedText<1>& plkind(int p) { return PLKIND[plot(p)]; }
  const core::FixedText<1>& plkind(int p) const { return PLKIND[plot(p)]; }
  std::int32_t& plcorr(int p) { return PLCORR[plot(p)]; }
  std::int32_t plcorr(int p) const { return PLCORR[plot(p)]; }
  double& plkmin(int p) { return PLKMIN[plot(p)]; }
  double plkmin(int p) const { return PLKMIN[plot(p)]; }
  double& plkmax(int p) { return PLKMAX[plot(p)]; }
  double plkmax(int p) const { return PLKMAX[plot(p)]; }
  double& plrmin(int p) { return PLRMIN[plot(p)]; }
  double plrmin(int p) const { return PLRMIN[plot(p)]; }
  double& plrmax(int p) { return PLRMAX[plot(p)]; }
  double plrmax(int p) const { return PLRMAX[plot(p)]; }
  std::int32_t& plkw(int p) { return PLKW[plot(p)]; }
  std::int32_t plkw(int p) const { return PLKW[plot(p)]; }
  std::int32_t& plopt(int p) { return PLOPT[plot(p)]; }
  std::int32_t plopt(int p) const { return PLOPT[plot(p)]; }

 private:
  static int shell(int w) {
    assert(w >= 1 && w <= kShells);
    return w - 1;
  }
  static int parameter(int j) {
    assert(j >= 1 && j <= kParams);
    return j - 1;
  }
  static int plot(int p) {
    assert(p >= 1 && p <= kPlotSlots);
    return p - 1;
  }
  static int flag(int i) {
    assert(i >= -kShells && i <= kShells);
    return i + kShells;
  }
  static int zero_based(int index, int last) {
    assert(index >= 0 && index <= last);
    (void)last;
    return index;
  }
};

// Tops of the stacks of deleted rows and the number layout of the texts.
struct Fitfmt {
  std::int32_t SHLBUF = 10;  // first slot of the deleted shells; 10: none
  std::int32_t PLTBUF = 9;   // first slot of the deleted plots; 9: none
  // Decimals of parameters 1..8 in texts and messages.
  static constexpr std::int32_t PARDEC[kParams] = {2, 2, 2, 5, 3, 2, 3, 4};
  // Column of TABCOL at which parameters 1..6 start in the parameter table.
  static constexpr std::int32_t PARCOL[6] = {3, 4, 5, 6, 7, 8};
  // Column positions of the parameter table.
  static constexpr std::int32_t TABCOL[9] = {6, 14, 29, 37, 44, 52, 63, 71, 80};
};

// Work arrays of the fit at hand (4096 points each unless said otherwise).
struct Fitwrk {
  double KDAT[core::kMaxPoints] = {};     // k of the data points (1/Å)
  double CHIDAT[core::kMaxPoints] = {};   // chi of the data (filtered chi for .FT data)
  // Interpolation tables (DCSAKM) of the amplitude and phase of reference
  // r = 0..9 against k: break points and 4 coefficients per point.
  double AMPBRK[kReferences][core::kMaxPoints] = {};
  double AMPCOF[kReferences][4 * core::kMaxPoints] = {};
  double PHABRK[kReferences][core::kMaxPoints] = {};
  double PHACOF[kReferences][4 * core::kMaxPoints] = {};
  double CHISH[kShells][core::kMaxPoints] = {};  // [w - 1]: chi of shell w from the shell model
  double RGRID[core::kMaxPoints] = {};           // R of the data's transform
  std::complex<double> FTFILE[core::kMaxPoints] = {};  // transform read from an .FT data file
  std::complex<double> FTDAT[core::kMaxPoints] = {};   // transform of the data used by the fit
  double ERRDAT[2 * core::kMaxPoints] = {};      // error of each value (complex: re, im in turn)
};

extern Fitmod FITMOD;
extern Fitfmt FITFMT;
extern Fitwrk FITWRK;

// The fit type after the user chooses the fit space in the dialog: the
// kind of data (chi or transform) stays, only the space changes. From a
// model whose space was never chosen (0), k-space gives chi data (-1) and
// R-space transform data (1), as the dialog always did.
int choose_fit_space(int fittyp, bool k_space);

// What opening the Multiple Shell Analysis dialog resets: the parameter
// names, no shells, a blank data file, empty row stacks, no error
// weighting, forgotten file names (the next fit reads every file), blank
// plot references, and in all nine shell slots C3 and C4 zero and the free
// flags of lambda, Ncor, C3 and C4 cleared. Ranges, limits, ties,
// combinations and plots stay.
void reset_for_dialog(Fitmod& model, Fitfmt& stacks);

}  // namespace fit
