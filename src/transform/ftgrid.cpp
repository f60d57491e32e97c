// Shared pieces of the forward and inverse transforms.
#include "transform/ftgrid.h"

#include <array>
#include <complex>

#include "numeric/dcft.h"

namespace transform {

void build_sine_table(std::span<double> sine_table) {
  std::array<std::complex<double>, 1> unused{};
  const std::array<int, 1> exponent = {kGridExponent};
  int table_exponent = -1;  // -1: DCFT only builds the table
  numeric::DCFT(std::span<std::complex<double>>(unused), "A", exponent, 1, table_exponent,
                sine_table);
}

}  // namespace transform
