// Reading one scattering-path file written by FEFF (feffNNNN.dat).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A FEFF path: its parameters, header lines and the table of points.
struct FeffPath {
  double degeneracy = 0;  // N, the coordination number of the path
  double distance = 0;    // R in Å
  double sigma2 = 0;      // Debye-Waller factor in Å^2 (0 from FEFF 5 on)
  double s02 = 0;         // amplitude reduction factor (1 from FEFF 5 on)
  // Lines of the file up to the column heading, each cut to the slot length.
  std::vector<std::string> header;
  // Per point: k (1/Å), 2 delta_c, |F_eff|, phi_eff, reduction factor,
  // mean free path lambda (Å), Re p. At most 4096.
  std::vector<std::array<double, 7>> points;
};

// What went wrong, if anything: a box message (the path is given up, no
// points), or a condition that ends the command.
struct FeffRead {
  enum class Outcome { ok, box, fatal } outcome = Outcome::ok;
  std::string message;
};

// The FEFF version named on a first line: in its text from column 40, the
// leading number of the first word after "FEFF" (any letter case) that
// starts with a digit ("Feff XX 6.10" 6.10, "6.01a" 6.01, "Feff8L" 8).
// False when there is none.
bool feff_version(std::string_view first_line, double& version);

// Reads the FEFF path file at `path` into `result`, keeping at most
// `n_slots` header lines of `slot_length` characters. The layout of the
// header and where N, R, sigma^2 and S02 stand depend on the version.
FeffRead read_feff_path(const std::string& path, std::size_t n_slots, std::size_t slot_length,
                        FeffPath& result);

// The command form: `name` in the work directory. A box message is shown
// in the error box and the path comes back without points; a fatal one
// ends the command.
void RDFEFF(std::string_view name, std::size_t n_slots, std::size_t slot_length, FeffPath& result);

}  // namespace core
