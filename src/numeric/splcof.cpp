#include "numeric/splcof.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {

namespace {

// Adds one to the integer right-justified in the characters before `end`.
void count_up(char* end) {
  char* digit = end - 1;
  while (*digit == '9') *digit-- = '0';
  *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
}

// A trace line: its label, then n, i, d(i), b(i), x(i), d(i-1) and x(i+1)
// in their free-form fields, each after one blank.
constexpr char kLabel[] = " n,i,d(i),b(i),x(i),d(i-1),x(i+1) ";
constexpr int kLabelSize = sizeof kLabel - 1;
constexpr int kInteger = 1 + kFreeIntegerWidth, kSingle = 1 + kFreeSingleWidth;  // with the blank
constexpr int kCount = kLabelSize, kIndex = kCount + kInteger, kStep = kIndex + kInteger;
constexpr int kDiagonal = kStep + kSingle, kX = kDiagonal + kSingle, kBefore = kX + kSingle,
              kNext = kBefore + kSingle, kLineSize = kNext + kSingle;
// The length of nearly every line: x(i+1) in the fixed-point form ends
// in four blanks, which are cut.
constexpr std::size_t kUsualSize = kLineSize - 4;

// Hands SPLCOF's trace lines for xs to `take` one by one, with their
// position, as views of one buffer. The fields have fixed widths, so the
// line is built in place and only its trailing blanks are cut. The
// numbers of a block of lines are formatted together into fields of
// their own, each followed by a blank, and copied in with that blank;
// d(i) and x(i+1) of one line are d(i-1) and x(i) of the next.
template <typename Take>
void trace_lines(std::span<const float> xs, Take take) {
  const std::size_t n = xs.size();
  if (n < kTracedPoints) return;
  char text[kLineSize + 1];  // and the blank after x(i+1)
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, kLabel, kLabelSize);
  put_free_item(text + kCount + 1, static_cast<int>(n));
  put_free_item(text + kIndex + 1, 1);
  // The steps and the diagonal as the single-precision sweep makes them,
  // each sum rounded to single precision (the coefficients themselves are
  // computed in double precision and rounded at the end).
  float before = xs[1] - xs[0];  // d(i-1)
  put_free_item(text + kStep + 1, before);
  put_free_item(text + kNext + 1, xs[1]);
  constexpr std::size_t kBlock = 64;
  float steps[kBlock], diagonals[kBlock];
  char step_fields[kBlock * kFreeItemStride], diagonal_fields[kBlock * kFreeItemStride],
      next_fields[kBlock * kFreeItemStride];
  for (std::size_t first = 1; first + 1 < n; first += kBlock) {
    const std::size_t count = std::min(kBlock, n - 1 - first);  // lines first to first + count - 1
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t i = first + j;
      const float step = xs[i + 1] - xs[i];  // d(i)
      steps[j] = step;
      diagonals[j] = 2.0f * (before + step);  // b(i)
      before = step;
    }
    put_free_items(std::span(steps, count), step_fields);
    put_free_items(std::span(diagonals, count), diagonal_fields);
    put_free_items(xs.subspan(first + 1, count), next_fields);
    for (std::size_t j = 0; j < count; ++j) {
      count_up(text + kStep);  // i + 1
      std::memcpy(text + kBefore + 1, text + kStep + 1, kFreeItemStride);
      std::memcpy(text + kX + 1, text + kNext + 1, kFreeItemStride);
      std::memcpy(text + kStep + 1, step_fields + j * kFreeItemStride, kFreeItemStride);
      std::memcpy(text + kDiagonal + 1, diagonal_fields + j * kFreeItemStride, kFreeItemStride);
      std::memcpy(text + kNext + 1, next_fields + j * kFreeItemStride, kFreeItemStride);
      // The fixed-point form of x(i+1) ends in four blanks, other forms
      // in a character.
      int size = std::memcmp(text + kLineSize - 4, "    ", 4) == 0 ? kLineSize - 4 : kLineSize;
      while (size > 0 && text[size - 1] == ' ') --size;
      take(first + j - 1, std::string_view(text, static_cast<std::size_t>(size)));
    }
  }
}

// `line` into `to`, which keeps its space; a line of the usual length over
// one of the same is copied with its length known when compiling.
void copy_line(std::string& to, std::string_view line) {
  if (line.size() == kUsualSize && to.size() == kUsualSize)
    std::memcpy(to.data(), line.data(), kUsualSize);
  else
    to.assign(line);
}

}  // namespace

// The lines are copied into strings that keep their space: a line made
// again in the same string allocates nothing.
void splcof_trace(std::span<const float> xs, std::vector<std::string>& lines) {
  lines.resize(xs.size() < kTracedPoints ? 0 : xs.size() - 2);
  trace_lines(xs, [&](std::size_t index, std::string_view line) { copy_line(lines[index], line); });
}

void write_splcof_trace(std::span<const float> xs) {
  thread_local std::string kept;
  const auto& write = reporter().standard_output;
  trace_lines(xs, [&](std::size_t, std::string_view line) {
    copy_line(kept, line);
    write(kept);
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
