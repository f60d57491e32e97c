// FEFF's all-paths file feff.bin, binary or packed text (feff.pad), as
// Reference, Feff reads it (RDFBIN). Input: the file.
#include <bit>
#include <string_view>

#include "harness.h"
#include "transform/rdfbin.h"

namespace {

// Everything the reader delivered, bit for bit, as one text.
std::string digest(const transform::FeffBinRead& read, const transform::FeffBin& bin) {
  // The error code and line come first, then the warnings, then the bin's members in a fixed
  // order; texts end with | and numbers with a comma.
  std::string out = std::to_string(static_cast<int>(read.error)) + "|" + read.line + "|";
  for (const std::string& w : read.warnings) out += w + "|";
  auto number = [&out](auto value) {
    out += std::to_string(value);
    out += ',';
  };
  auto real = [&out](double value) {
    // Reals go in as their 64-bit pattern rather than std::to_string's six decimals, so 1e-9 and
    // 2e-9, or 0.0 and -0.0, stay distinct; floats are widened to double first, which keeps every
    // value.
    out += std::to_string(std::bit_cast<std::uint64_t>(value));
    out += ',';
  };
  for (const std::string& t : bin.titles) out += t + "|";
  for (const std::string& l : bin.labels) out += l + "|";
  for (int v : {bin.edge_hole, bin.momentum_code, bin.k0_index, bin.calc_code, bin.l0}) number(v);
  for (double v : {bin.norman_radius, bin.chemical_potential, bin.edge_energy, bin.energy_to_ev}) real(v);
  for (int z : bin.atomic_numbers) number(z);
  // Complex values go in as the real part, then the imaginary part.
  for (auto c : bin.central_phase) real(c.real()), real(c.imag());
  for (float e : bin.energies) real(e);
  for (auto c : bin.momentum) real(c.real()), real(c.imag());
  for (float g : bin.grid) real(g);
  for (const transform::FeffBinPath& p : bin.paths) {
    number(p.index);
    for (double v : {p.degeneracy, p.reff, p.amplitude_ratio}) real(v);
    for (int q : p.potentials) number(q);
    for (const auto& end : p.ends)
      for (double v : end) real(v);
    for (float v : p.amplitude) real(v);
    for (float v : p.phase) real(v);
  }
  return out;
}

// Run only after a read without error. Labels may number one more than kMaxFeffPotentials, with
// one atomic number per label, and each path has one end per potential.
void check_capacities(const transform::FeffBin& bin) {
  fuzz::expect(bin.titles.size() <= static_cast<std::size_t>(transform::kMaxFeffTitles), "too many titles");
  fuzz::expect(bin.paths.size() <= static_cast<std::size_t>(transform::kMaxFeffPaths), "too many paths");
  fuzz::expect(bin.grid.size() <= static_cast<std::size_t>(transform::kMaxFeffEnergies), "too many energies");
  fuzz::expect(bin.labels.size() <= static_cast<std::size_t>(transform::kMaxFeffPotentials) + 1 &&
                   bin.atomic_numbers.size() == bin.labels.size(),
               "potentials beyond their table");
  for (const transform::FeffBinPath& p : bin.paths) {
    fuzz::expect(p.legs() <= transform::kMaxFeffLegs && p.ends.size() == p.potentials.size(),
                 "a path's legs beyond their table");
  }
}

}  // namespace

VORN_FUZZ_ENTRY(feff_bin) {
  const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
  transform::FeffBin first_bin;
  const transform::FeffBinRead first = transform::RDFBIN(bytes, "FEFF.BIN", first_bin);
  if (first.error == transform::FeffBinError::none) check_capacities(first_bin);
  // Read again into what the first read left: the same result.
  transform::FeffBin second_bin = first_bin;
  second_bin.titles.push_back("left from an earlier file");
  second_bin.paths.emplace_back();
  const transform::FeffBinRead second = transform::RDFBIN(bytes, "FEFF.BIN", second_bin);
  fuzz::expect(digest(first, first_bin) == digest(second, second_bin),
               "the result depends on what was read before");
}
