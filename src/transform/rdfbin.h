// Reading FEFF's all-paths file feff.bin, in its binary form (sequential
// records framed by their byte length) and in its packed-text form
// (feff.pad, version 3), into one plain structure.
#pragma once
#include <array>
#include <complex>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace transform {

inline constexpr int kMaxFeffPaths = 1000;    // paths kept from one file
inline constexpr int kMaxFeffLegs = 15;       // legs of a path: a "##" line holds at most 20 numbers
inline constexpr int kMaxFeffPotentials = 15; // potentials 0..15
inline constexpr int kMaxFeffEnergies = 4096; // energy points
inline constexpr int kMaxFeffHeader = 128;    // header lines of a reference
// Titles that leave room for the nleg + 3 lines added for the chosen path.
inline constexpr int kMaxFeffTitles = kMaxFeffHeader - kMaxFeffLegs - 3;

// One scattering path of a feff.bin file.
struct FeffBinPath {
  int index = 0;
  double degeneracy = 0;
  double reff = 0;             // effective distance in bohr
  double amplitude_ratio = 0;  // in percent of the largest path
  std::vector<int> potentials;                 // potential index of each leg's end atom
  std::vector<std::array<double, 3>> ends;     // coordinates of each leg's end atom (bohr)
  std::vector<float> amplitude, phase;         // |chi| and its phase per energy point
  int legs() const { return static_cast<int>(potentials.size()); }
};

// The contents of a feff.bin file that a reference needs. Momenta are in
// 1/bohr, the Norman radius in bohr; energies in the unit that
// `energy_to_ev` turns into eV (rydberg in the binary, hartree in the
// packed-text form).
struct FeffBin {
  std::vector<std::string> titles;  // at most kMaxFeffTitles, 80 characters each
  int edge_hole = 0;
  int momentum_code = 0;            // binary form only: 1 or 2 asks for the correction
  int k0_index = 0;
  int calc_code = 0;
  int l0 = 0;                       // angular momentum l0 of the central-atom phase
  double norman_radius = 0;         // average Norman radius (bohr)
  double chemical_potential = 0;
  double edge_energy = 0;
  double energy_to_ev = 0;
  std::vector<std::string> labels;  // of potentials 0..npot
  std::vector<int> atomic_numbers;  // of potentials 0..npot
  std::vector<std::complex<float>> central_phase;  // delta_c per energy point
  std::vector<float> energies;                     // energy mesh (binary form only)
  std::vector<std::complex<float>> momentum;       // complex momentum per energy point
  std::vector<float> grid;                         // real momentum per energy point
  std::vector<FeffBinPath> paths;
  int n_energies() const { return static_cast<int>(grid.size()); }
};

// How a reading ended. The packed-text errors are those the user is shown
// in the error box ("wrong format", ...); a binary file that cannot be read
// gives `unreadable` with the run-time's kind of message.
enum class FeffBinError { none, wrong_format, bad_data, missing_data, unknown_error, unknown_version, unreadable };

struct FeffBinRead {
  FeffBinError error = FeffBinError::none;
  std::string line;                   // the offending line, or the message of `unreadable`
  std::vector<std::string> warnings;  // console lines about a file made for XANES or DOS
};

// The box text of a packed-text error kind ("wrong format", "bad data",
// "missing data", "unknown error", "unknown version of feff.bin").
std::string feff_bin_error_text(FeffBinError error);

// True when the first bytes of a feff.bin file show its packed-text form:
// they begin with "#_feff" or hold "v03".
bool is_packed_feff_bin(std::string_view bytes);

// Reads the packed-text form from `in`; `name` is the file name the
// warnings give. Energy points past the largest real momentum are cut.
FeffBinRead RDFPAD(std::istream& in, std::string_view name, FeffBin& result);

// Reads a whole feff.bin file held in `bytes`, in either form. The binary
// form is taken as written: energies in rydberg, momenta uncorrected.
FeffBinRead RDFBIN(std::string_view bytes, std::string_view name, FeffBin& result);

// RDFBIN on the file at `path`; a file that cannot be opened is `unreadable`.
FeffBinRead read_feff_bin_file(const std::string& path, FeffBin& result);

}  // namespace transform
