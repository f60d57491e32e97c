#include "numeric/dcft.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "numeric/ermsg.h"

namespace numeric {
namespace {

constexpr int kMaxDimensions = 6;
constexpr int kMaxExponent = 20;

// Quarter-wave sine table S(k) = sin(πk/(2T)), k = 1..T-1 (stored at k-1),
// built by halving the angle: S(T/2) = √0.5; each halving gives the sine
// and cosine of the new smallest angle, and the entries between come from
// the addition formula sin(x + a) = sin x cos a + cos x sin a.
void build_sine_table(std::span<double> sine_table, int table_length) {
  if (table_length < 2) return;
  assert(static_cast<int>(sine_table.size()) >= table_length - 1);
  auto S = [&](int k) -> double& { return sine_table[k - 1]; };
  S(table_length / 2) = std::sqrt(0.5);
  double cos_of_step = std::sqrt(0.5);  // cos of the angle of the present smallest step
  for (int step = table_length / 2; step > 1; step /= 2) {
    const int half = step / 2;
    const double cos_half = std::sqrt(0.5 * (1.0 + cos_of_step));
    const double sin_half = S(step) / (2.0 * cos_half);
    S(half) = sin_half;
    S(table_length - half) = cos_half;
    for (int k = 3 * half; k < table_length - half; k += step) {
      const int known = k - half;
      S(k) = S(known) * cos_half + S(table_length - known) * sin_half;
    }
    cos_of_step = cos_half;
  }
}

// cos and sin of the angle π·index/(2T), index in [0, 4T), from the table.
struct Twiddle {
  double re, im;
};

Twiddle twiddle_at(std::span<const double> sine_table, int table_length, int index) {
  auto quarter_sine = [&](int k) {
    return k == 0 ? 0.0 : k == table_length ? 1.0 : sine_table[k - 1];
  };
  const int quadrant = index / table_length;
  const int rest = index % table_length;
  const double s = quarter_sine(rest), c = quarter_sine(table_length - rest);
  switch (quadrant) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

}  // namespace

void DFFT(std::span<double> a, std::size_t real_at, std::size_t imag_at, FftKernelParameters& p,
          std::span<double> sine_table) {
  if (p.build_table) {
    build_sine_table(sine_table, p.table_length);
    p.build_table = false;
    return;
  }
  if (p.exponent == 0) return;
  const int n = 1 << p.exponent;
  const std::size_t stride = p.stride;
  assert(std::max(real_at, imag_at) + (n - 1) * stride < a.size());
  double* re = a.data() + real_at;
  double* im = a.data() + imag_at;

  // Bit-reversed order by pairwise exchanges; `reversed` counts in
  // reversed binary with the steps span/2, span/4, ...
  std::size_t reversed = 0;
  const std::size_t last = p.span - stride;
  for (std::size_t at = 0; at < last; at += stride) {
    if (at < reversed) {
      std::swap(re[at], re[reversed]);
      std::swap(im[at], im[reversed]);
    }
    int level = 0;
    while (reversed >= p.bit_reversal_steps[level]) {
      reversed -= p.bit_reversal_steps[level];
      ++level;
    }
    reversed += p.bit_reversal_steps[level];
  }

  int length = 1;  // length of the transforms already combined
  if (p.exponent % 2 == 1) {
    for (int i = 0; i < n; i += 2) {
      const std::size_t i0 = i * stride, i1 = i0 + stride;
      const double r = re[i1], s = im[i1];
      re[i1] = re[i0] - r;
      im[i1] = im[i0] - s;
      re[i0] += r;
      im[i0] += s;
    }
    length = 2;
  }

  // Radix 4: four transforms of `length` points (in bit-reversed order they
  // hold the residues 0, 2, 1, 3 of the index) make one of 4·length points:
  //   X(k + q·length) = F0 + i^(2q) w^2k F2 + i^q w^k F1 + i^(3q) w^3k F3,
  // w = exp(2πi/(4·length)).
  for (; 4 * length <= n; length *= 4) {
    const int index_step = length > 1 ? p.table_length / length : 0;  // table index of w
    const std::size_t quarter = length * stride;
    for (int k = 0; k < length; ++k) {
      Twiddle w1{1.0, 0.0}, w2{1.0, 0.0}, w3{1.0, 0.0};
      if (k > 0) {
        w1 = twiddle_at(sine_table, p.table_length, k * index_step);
        w2 = twiddle_at(sine_table, p.table_length, 2 * k * index_step);
        w3 = twiddle_at(sine_table, p.table_length, 3 * k * index_step);
      }
      for (int block = 0; block < n; block += 4 * length) {
        const std::size_t i0 = (block + k) * stride, i1 = i0 + quarter, i2 = i1 + quarter,
                          i3 = i2 + quarter;
        double br = re[i1], bi = im[i1], cr = re[i2], ci = im[i2], dr = re[i3], di = im[i3];
        if (k > 0) {
          const double tbr = w2.re * br - w2.im * bi, tbi = w2.re * bi + w2.im * br;
          const double tcr = w1.re * cr - w1.im * ci, tci = w1.re * ci + w1.im * cr;
          const double tdr = w3.re * dr - w3.im * di, tdi = w3.re * di + w3.im * dr;
          br = tbr, bi = tbi, cr = tcr, ci = tci, dr = tdr, di = tdi;
        }
        const double sum_ab_r = re[i0] + br, sum_ab_i = im[i0] + bi;
        const double diff_ab_r = re[i0] - br, diff_ab_i = im[i0] - bi;
        const double sum_cd_r = cr + dr, sum_cd_i = ci + di;
        const double diff_cd_r = cr - dr, diff_cd_i = ci - di;
        re[i0] = sum_ab_r + sum_cd_r;
        im[i0] = sum_ab_i + sum_cd_i;
        re[i2] = sum_ab_r - sum_cd_r;
        im[i2] = sum_ab_i - sum_cd_i;
        // i·(C - D) = (-(ci - di), cr - dr)
        re[i1] = diff_ab_r - diff_cd_i;
        im[i1] = diff_ab_i + diff_cd_r;
        re[i3] = diff_ab_r + diff_cd_i;
        im[i3] = diff_ab_i - diff_cd_r;
      }
    }
  }
}

void DCFT(std::span<double> a, std::string_view mode, std::span<const int> m, int nd,
          int& table_exponent, std::span<double> sine_table) {
  if (nd < 1 || nd > kMaxDimensions) {
    IERM1("DCFT", 1, 2, "BAD ND", "ND", nd, '.');
    return;
  }
  assert(static_cast<int>(m.size()) >= nd);
  std::array<int, kMaxDimensions> points{};
  std::array<bool, kMaxDimensions> analysis{};
  double scale = 1.0;
  int largest_exponent = 0;
  int exponent_sum = 0;
  for (int k = 0; k < nd; ++k) {
    if (m[k] < 0 || m[k] > kMaxExponent) {
      IERM1("DCFT", 2, 2, "Need 0 .le. M(K) .le. 20", "M(K)", m[k], '.');
      return;
    }
    points[k] = 1 << m[k];
    const char letter = k < static_cast<int>(mode.size()) ? mode[k] : ' ';
    if (letter == 'A' || letter == 'a') {
      analysis[k] = true;
      scale /= points[k];
    } else if (letter != 'S' && letter != 's') {
      IERM1("DCFT", 3, 2, "MODE(K:K) = " + std::string(1, letter), "for K =", k + 1, '.');
      return;
    }
    largest_exponent = std::max(largest_exponent, m[k]);
    exponent_sum += m[k];
  }
  assert(exponent_sum < 60);

  FftKernelParameters p;
  if (table_exponent < largest_exponent) {
    const bool table_only = table_exponent == -1;
    table_exponent = largest_exponent;
    p.build_table = true;
    p.table_exponent = table_exponent - 2;
    p.table_length = table_exponent >= 2 ? 1 << (table_exponent - 2) : 0;
    DFFT(a, 0, 1, p, sine_table);
    if (table_only) return;
  }
  p.table_exponent = table_exponent - 2;
  p.table_length = table_exponent >= 2 ? 1 << (table_exponent - 2) : 0;

  const std::size_t total = std::size_t{2} << exponent_sum;
  assert(a.size() >= total);
  if (scale != 1.0) {
    for (std::size_t i = 0; i < total; ++i) a[i] *= scale;
  }

  std::size_t stride = 2;  // numbers between neighbours along dimension k
  for (int k = 0; k < nd; ++k) {
    const std::size_t span = stride * points[k];
    p.exponent = m[k];
    p.stride = stride;
    p.span = span;
    for (int level = 0; level < m[k]; ++level) p.bit_reversal_steps[level] = span >> (level + 1);
    if (m[k] > 0) {
      for (std::size_t outer = 0; outer < total; outer += span) {
        for (std::size_t inner = 0; inner < stride; inner += 2) {
          const std::size_t first = outer + inner;
          if (analysis[k]) {
            DFFT(a, first + 1, first, p, sine_table);
          } else {
            DFFT(a, first, first + 1, p, sine_table);
          }
        }
      }
    }
    stride = span;
  }
}

void DCFT(std::span<std::complex<double>> a, std::string_view mode, std::span<const int> m,
          int nd, int& table_exponent, std::span<double> sine_table) {
  // std::complex<double> is laid out as double[2], so its array may be
  // read as interleaved numbers.
  DCFT(std::span<double>(reinterpret_cast<double*>(a.data()), 2 * a.size()), mode, m, nd,
       table_exponent, sine_table);
}

}  // namespace numeric
