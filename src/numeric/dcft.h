// Complex fast Fourier transform of power-of-two lengths in up to six
// dimensions, on interleaved (real, imaginary) double arrays.
#pragma once
#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <string_view>

namespace numeric {

// Transforms the complex array `a` in place along each of its `nd`
// dimensions of 2^m[K] points (first index fastest; 2·ΠN numbers, real part
// first). mode[K] 'A'/'a' is the analysis
//   A(k) <- (1/N) Σ_j A(j) exp(-2πi jk/N),
// 'S'/'s' the synthesis A(j) <- Σ_k A(k) exp(+2πi jk/N); output k >= N/2
// holds frequency k - N. `sine_table` holds sin(πk/(2T)), k = 1..T-1, with
// T = 2^(Mmax-2) for the exponent `table_exponent` it was built for; when
// that is below the largest m[K] the table is rebuilt and `table_exponent`
// raised, and a call with `table_exponent` = -1 only builds the table.
// Bad `nd` (1..6), m[K] (0..20) or mode letter: a level-2 report of DCFT
// on standard output, then the end of the program. One-dimensional
// transforms run a vectorised radix-4 kernel whose twiddle factors, made
// from `sine_table`, are kept until the table or the length changes.
void DCFT(std::span<double> a, std::string_view mode, std::span<const int> m, int nd,
          int& table_exponent, std::span<double> sine_table);

// The same on an array of std::complex<double> (whose real and imaginary
// parts lie side by side, as DCFT expects).
void DCFT(std::span<std::complex<double>> a, std::string_view mode, std::span<const int> m,
          int nd, int& table_exponent, std::span<double> sine_table);

// What DCFT hands its one-dimensional kernel DFFT.
struct FftKernelParameters {
  bool build_table = false;     // DFFT builds the sine table instead of transforming
  int table_exponent = 0;       // Mmax - 2
  int table_length = 0;         // T = 2^(Mmax-2)
  int exponent = 0;             // log2 of the points of this transform
  std::size_t stride = 2;       // numbers between successive complex elements
  std::size_t span = 2;         // numbers covered by one transform (stride · N)
  std::array<std::size_t, 21> bit_reversal_steps{};  // span/2, span/4, ... (one per exponent step)
};

// One-dimensional synthesis Σ_k A(k) exp(+2πi jk/N) of the vector whose
// first real part is a[real_at] and first imaginary part a[imag_at];
// stride and length from `p`. Swapping real_at and imag_at gives the
// analysis sum (without 1/N). With p.build_table set, it builds the sine
// table for p.table_length instead and clears the flag.
void DFFT(std::span<double> a, std::size_t real_at, std::size_t imag_at,
          FftKernelParameters& p, std::span<double> sine_table);

// Modulus of a complex transform value as m * sqrt(1 + (s/m)^2), m and s
// the larger and the smaller absolute part, so no square overflows; 0 for 0.
double transform_modulus(std::complex<double> value);

}  // namespace numeric
