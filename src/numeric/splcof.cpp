#include "numeric/splcof.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {

namespace {

// Hands SPLCOF's trace lines for xs to `take` one by one, with their
// position, as views of one buffer. Line i holds n, i, d(i), b(i), x(i),
// d(i-1) and x(i+1) in their free-form fields, each after one blank; the
// fields have fixed widths, so the line is built in place and only its
// trailing blanks are cut. d(i) and x(i+1) of one line are d(i-1) and
// x(i) of the next, formatted once.
template <typename Take>
void trace_lines(std::span<const float> xs, Take take) {
  const std::size_t n = xs.size();
  if (n < kTracedPoints) return;
  static constexpr char kLabel[] = " n,i,d(i),b(i),x(i),d(i-1),x(i+1) ";
  constexpr int kLabelSize = sizeof kLabel - 1;
  constexpr int kInteger = 1 + kFreeIntegerWidth, kSingle = 1 + kFreeSingleWidth;  // with the blank
  constexpr int kCount = kLabelSize, kIndex = kCount + kInteger, kStep = kIndex + kInteger;
  constexpr int kDiagonal = kStep + kSingle, kX = kDiagonal + kSingle, kBefore = kX + kSingle,
                kNext = kBefore + kSingle, kSize = kNext + kSingle;
  char text[kSize];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, kLabel, kLabelSize);
  put_free_item(text + kCount + 1, static_cast<int>(n));
  double before = static_cast<double>(xs[1]) - xs[0];  // d(i-1)
  char before_text[kFreeSingleWidth], x_text[kFreeSingleWidth];
  put_free_item(before_text, static_cast<float>(before));
  put_free_item(x_text, xs[1]);
  std::uint32_t shown_step = 0, shown_diagonal = 0;  // the numbers those fields hold
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double step = static_cast<double>(xs[i + 1]) - xs[i];  // d(i)
    const double diagonal = 2.0 * (before + step);                 // b(i)
    put_free_item(text + kIndex + 1, static_cast<int>(i + 1));
    // Energies taken in even steps repeat d(i) and b(i) from line to line:
    // a field that holds the same number is left as it stands.
    const std::uint32_t step_bits = std::bit_cast<std::uint32_t>(static_cast<float>(step));
    const std::uint32_t diagonal_bits = std::bit_cast<std::uint32_t>(static_cast<float>(diagonal));
    if (i == 1 || step_bits != shown_step) put_free_item(text + kStep + 1, static_cast<float>(step));
    if (i == 1 || diagonal_bits != shown_diagonal)
      put_free_item(text + kDiagonal + 1, static_cast<float>(diagonal));
    shown_step = step_bits, shown_diagonal = diagonal_bits;
    std::memcpy(text + kX + 1, x_text, sizeof x_text);
    std::memcpy(text + kBefore + 1, before_text, sizeof before_text);
    put_free_item(text + kNext + 1, xs[i + 1]);
    int size = kSize;
    while (size > 0 && text[size - 1] == ' ') --size;
    take(i - 1, std::string_view(text, static_cast<std::size_t>(size)));
    before = step;
    std::memcpy(before_text, text + kStep + 1, sizeof before_text);
    std::memcpy(x_text, text + kNext + 1, sizeof x_text);
  }
}

}  // namespace

// The lines are copied into strings that keep their space: a line made
// again in the same string allocates nothing.
void splcof_trace(std::span<const float> xs, std::vector<std::string>& lines) {
  lines.resize(xs.size() < kTracedPoints ? 0 : xs.size() - 2);
  trace_lines(xs, [&](std::size_t index, std::string_view line) { lines[index].assign(line); });
}

void write_splcof_trace(std::span<const float> xs) {
  thread_local std::string kept;
  trace_lines(xs, [](std::size_t, std::string_view line) {
    kept.assign(line);
    reporter().standard_output(kept);
  });
}

void SPLCOF(std::span<const float> xs, std::span<const float> ys, std::span<float> b_out,
            std::span<float> c_out, std::span<float> d_out) {
  write_splcof_trace(xs);
  splcof_untraced(xs, ys, b_out, c_out, d_out);
}

void splcof_untraced(std::span<const float> xs, std::span<const float> ys, std::span<float> b_out,
                     std::span<float> c_out, std::span<float> d_out) {
  const std::size_t n = xs.size();
  assert(ys.size() >= n && b_out.size() >= n && c_out.size() >= n && d_out.size() >= n);
  if (n < 2) return;
  // The columns in double precision, in space kept between calls (one per
  // thread): long spectra are splined at every change of a dialog, and
  // their columns, freed each time, would go back to the system and return.
  thread_local std::vector<double> space;
  space.resize(5 * n);
  const std::span<double> x(space.data(), n), y(space.data() + n, n);
  std::copy(xs.begin(), xs.begin() + n, x.begin());
  std::copy(ys.begin(), ys.begin() + n, y.begin());
  if (n == 2) {
    const double slope = (y[1] - y[0]) / (x[1] - x[0]);
    b_out[0] = b_out[1] = static_cast<float>(slope);
    c_out[0] = c_out[1] = d_out[0] = d_out[1] = 0.0f;
    return;
  }
  // Tridiagonal system for sigma = S''/6 at every point: d holds the steps,
  // b the diagonal, c first the divided differences, then the right side.
  const std::span<double> b(space.data() + 2 * n, n), c(space.data() + 3 * n, n), d(space.data() + 4 * n, n);
  std::fill(space.begin() + 2 * n, space.begin() + 5 * n, 0.0);
  d[0] = x[1] - x[0];
  c[1] = (y[1] - y[0]) / d[0];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    d[i] = x[i + 1] - x[i];
    b[i] = 2.0 * (d[i - 1] + d[i]);
    c[i + 1] = (y[i + 1] - y[i]) / d[i];
    c[i] = c[i + 1] - c[i];
  }
  // End conditions: third derivatives of the cubics through the first and
  // the last four points (zero with three points).
  b[0] = -d[0];
  b[n - 1] = -d[n - 2];
  c[0] = c[n - 1] = 0.0;
  if (n > 3) {
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[n - 1] = c[n - 2] / (x[n - 1] - x[n - 3]) - c[n - 3] / (x[n - 2] - x[n - 4]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[n - 1] = -c[n - 1] * d[n - 2] * d[n - 2] / (x[n - 1] - x[n - 4]);
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double t = d[i - 1] / b[i - 1];
    b[i] -= t * d[i - 1];
    c[i] -= t * c[i - 1];
  }
  c[n - 1] /= b[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
  // Taylor coefficients from sigma.
  b[n - 1] = (y[n - 1] - y[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2.0 * c[n - 1]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0 * c[i]);
    d[i] = (c[i + 1] - c[i]) / d[i];
    c[i] = 3.0 * c[i];
  }
  c[n - 1] = 3.0 * c[n - 1];
  d[n - 1] = d[n - 2];
  for (std::size_t i = 0; i < n; ++i) {
    b_out[i] = static_cast<float>(b[i]);
    c_out[i] = static_cast<float>(c[i]);
    d_out[i] = static_cast<float>(d[i]);
  }
}

float SPLVAL(float u, std::span<const float> xs, std::span<const float> ys,
             std::span<const float> b, std::span<const float> c, std::span<const float> d) {
  assert(!xs.empty());
  // The last point at or below u, the first point when there is none.
  const auto above = std::upper_bound(xs.begin(), xs.end(), u);
  const std::size_t i = above == xs.begin() ? 0 : static_cast<std::size_t>(above - xs.begin()) - 1;
  const double step = double(u) - double(xs[i]);
  return static_cast<float>(ys[i] + step * (b[i] + step * (c[i] + step * double(d[i]))));
}

}  // namespace numeric
