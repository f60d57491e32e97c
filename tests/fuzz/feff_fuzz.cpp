// FEFF's files: a scattering-path file feffNNNN.dat (RDFEFF) and arrays in
// the packed-ASCII form of its text path file (RPADR4, RPADC8 with RDLINE
// and PADVAL).
#include <complex>
#include <sstream>
#include <vector>

#include "core/files/padval.h"
#include "core/files/rdfeff.h"
#include "harness.h"

namespace {

// Header slots as the FEFF reference passes them: 128 lines of 80.
constexpr std::size_t kSlots = 128, kSlotLength = 80;

}  // namespace

// Input: the file.
VORN_FUZZ_ENTRY(feff_path) {
  fuzz::write_file(fuzz::work_file("feff0001.dat"), input);
  core::FeffPath path;
  path.points.assign(3, {});  // what an earlier path left must go
  const fuzz::Outcome outcome = fuzz::run_reader([&] { core::RDFEFF("feff0001.dat", kSlots, kSlotLength, path); });
  fuzz::expect(path.header.size() <= kSlots, "more header lines than slots");
  for (const std::string& line : path.header) fuzz::expect(line.size() <= kSlotLength, "a header slot overflows");
  fuzz::expect(path.points.size() <= 4096, "more than 4096 points");
  if (outcome.refused || !outcome.boxes.empty()) {
    fuzz::expect(path.points.empty(), "points delivered after a refusal");
    return;
  }
  // A path is delivered only from a layout the reader knows.
  double version = 0;
  fuzz::expect(!path.header.empty() && core::feff_version(path.header[0], version) && version >= 3,
               "a path delivered without a known FEFF version");
}

// Input: the packed lines, then 4 parameter bytes: the field width
// (1 to 16), the number of values wanted (16 bits, 1 to 4096) and the
// kind (even: reals, odd: complex pairs).
VORN_FUZZ_ENTRY(pad) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  const int npack = 1 + split.parameters[0] % 16;
  const int nmax = 1 + (split.parameters[1] | (split.parameters[2] << 8)) % 4096;
  const bool complex_pairs = split.parameters[3] % 2 == 1;
  std::istringstream in(std::string(split.file.begin(), split.file.end()));
  int stored = -1;
  if (complex_pairs) {
    std::vector<std::complex<float>> values(static_cast<std::size_t>(nmax));
    fuzz::run_reader([&] { stored = core::RPADC8(in, npack, values, nmax); });
  } else {
    std::vector<float> values(static_cast<std::size_t>(nmax));
    fuzz::run_reader([&] { stored = core::RPADR4(in, npack, values, nmax); });
  }
  fuzz::expect(stored <= nmax, "more values stored than wanted");
}
