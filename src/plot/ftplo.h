// The Fourier-transform plot in the plot window.
#pragma once
#include <array>
#include <complex>
#include <span>
#include <string>
#include <vector>

namespace plot {

// Views of FTPLO: 1 imaginary part, 2 modulus, 3 real part, 4 modulus
// with its negative and the imaginary part, 5 the same with the real
// part.
inline constexpr int kMaxTransforms = 5;

// Parts of a transform, in drawing order.
enum TransformPart { kImaginary = 0, kReal = 1, kModulus = 2, kNegativeModulus = 3, kParts = 4 };

// Sets the flags of the parts view `mode` shows (others stay as they are).
void flag_parts(int mode, std::array<int, kParts>& parts);

// Single-precision copies of up to five transforms: R (column k starts
// 4096 values after column k-1) and the four parts of each.
struct TransformCopies {
  std::vector<float> r, parts;
  TransformCopies();
  float& part(int k, int p, int i) { return parts[(static_cast<std::size_t>(k) * kParts + p) * 4096 + i]; }
  const float& part(int k, int p, int i) const {
    return parts[(static_cast<std::size_t>(k) * kParts + p) * 4096 + i];
  }
  // Copies R and the parts of the flagged transforms (layout as FTPLO's
  // arguments); returns how many are flagged.
  int fill(int nft, std::span<const int> n_r, std::span<const double> r_values,
           std::span<const std::complex<double>> cft, std::span<const int> flags);
};

// Draws the flagged parts of the flagged transforms over LOW..HIGH into the
// selected drawing target, with the legend of names, k ranges, k weighting
// and correction: the picture of FTPLO, also drawn in dialogs.
void draw_transform_parts(const TransformCopies& copies, int nft, std::span<const int> n_r,
                          std::span<const std::string> names, std::span<const double> kmin,
                          std::span<const double> kmax, int kw, int correction, const std::string& reference,
                          std::span<const int> part_flags, const std::string& title, float low, float high,
                          std::span<const int> flags);

// Save Data of a transform picture: the flagged parts as .ASC columns.
void save_transform_parts(const TransformCopies& copies, int nft, std::span<const int> n_r,
                          std::span<const std::string> names, float low, float high,
                          std::span<const int> part_flags, std::span<const int> flags);

// The modulus of a + ib without overflow.
float transform_modulus(float re, float im);

// The plot title of view `mode`; empty for a mode outside 1..5.
std::string transform_title(int mode);

// Shows up to five transforms (column k of R and CFT starts 4096 values
// after column k-1, n_r[k] points) flagged in `flags`, in view `mode`,
// over RMIN..RMAX, with a legend of names, k ranges, the k weighting and
// the correction (kind and reference); serves the plot window until the
// user leaves it. Save Data writes the shown parts and goes on.
void FTPLO(int nft, std::span<const int> n_r, std::span<const std::string> names, std::span<const double> r,
           std::span<const std::complex<double>> cft, int kw, std::span<const double> kmin,
           std::span<const double> kmax, int correction, const std::string& reference, int mode, double rmin,
           double rmax, std::span<const int> flags);

}  // namespace plot
