// The shell model of chi(k): one term per coordination shell from a
// reference amplitude and phase and six structural parameters, and the
// partial derivatives of one shell's term.
#pragma once
#include <span>

namespace fit {

inline constexpr int kParamsPerShell = 8;  // parameters of one shell
inline constexpr int kMaxShells = 9;       // shells of one model

// The slots of one shell's eight parameters, 0-based (the model block's
// parameter numbers par:: count from 1).
namespace slot {
inline constexpr int kLambda = 0;  // mean free path, Å (corrected N only)
inline constexpr int kNcor = 1;    // corrected coordination number
inline constexpr int kN = 2;       // coordination number
inline constexpr int kSigma2 = 3;  // Debye-Waller factor Δσ², Å²
inline constexpr int kR = 4;       // distance, Å
inline constexpr int kE0 = 5;      // inner potential correction, eV
inline constexpr int kC3 = 6;      // third cumulant, Å³
inline constexpr int kC4 = 7;      // fourth cumulant, Å⁴
}  // namespace slot

// k'² = k² + kE0ToK2·E0: the change of wave number with an edge shift.
inline constexpr double kE0ToK2 = 0.262467;  // 2 m_e / hbar² in 1/(eV Å²)

// The reference of one shell: amplitude and phase against k as
// breakpoint-form splines (numeric/csakm.h), n breakpoints and 4·n
// coefficients each. Fewer than two breakpoints: the term is 0.
struct ShellReference {
  std::span<const double> amplitude_breaks, amplitude_coef;
  std::span<const double> phase_breaks, phase_coef;
};

// Where the model left a reference table: k' outside the breakpoints of a
// shell's amplitude or phase gives the term 0 there (and its derivatives).
// The caller writes the spline's out-of-range lines once, for the first.
struct ModelNotes {
  int outside = 0;           // points with k' outside a table
  int first_shell = -1;      // 0-based shell of the first such point
  double first_k_prime = 0;  // its k', 1/Å
};

// The term of every shell, for k indices first..last (0-based, inclusive):
//   k' = sqrt(k² + 0.262467·E0),  D = (2/3)·C4·k'⁴ − 2·k'²·Δσ²,
//   ARG = 2·k'·R + φ(k') − (4/3)·C3·k'³,
//   χ = N·A(k')·e^D·sin(ARG) / (k'·R²),
// with the eight parameters of shell s at params[8s..8s+7] and its
// reference references[s]; χ goes to chish[s·ldk + i]. Rows outside
// first..last are not written. Where k'² <= 0 the term is 0.
ModelNotes CALCHI(std::span<const double> k, std::span<const ShellReference> references,
                  std::span<const double> params, int n_shells, int first, int last, int ldk,
                  std::span<double> chish);

// The term of one shell and its partial derivatives for k indices
// first..last: row i − first of column c (der[c·ldd + i − first]) for the
// c-th free parameter among N, Δσ², R, E0, C3, C4 (free[j] = 1, slots
// 2..7; the flags of lambda and corrected N are not examined). The N and
// E0 columns are formed without dividing by N or A, so N = 0 and A = 0
// are fine; where k'² <= 0 every column is 0. Returns the count of columns.
int CALDER(std::span<const double> p, std::span<const int> free, std::span<const double> k,
           const ShellReference& reference, int first, int last, int ldd, std::span<double> der,
           ModelNotes* notes = nullptr);

// Number of free flags among the model parameters N..C4 of one shell.
int free_model_parameters(std::span<const int> free);

}  // namespace fit
