#include "numeric/dcft.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "numeric/ermsg.h"

// The inner loops of the contiguous transform are built also for AVX2
// where the compiler can pick the variant at load time; the arithmetic is
// the same (no fused multiply-add), so are the results.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define VORN_FFT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORN_FFT_CLONES
#endif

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

// The one-dimensional transform of contiguous complex numbers, the case of
// every transform of chi(k): a radix-4 Stockham transform (one radix-2
// step for odd exponents) on separate real and imaginary arrays, so that
// its inner loops run over neighbouring numbers. The twiddle factors of
// every step come from the caller's sine table and are kept until the
// table or the length changes.
class ContiguousFft {
 public:
  // The transform of the N = 2^exponent interleaved numbers of `a` (real
  // part first), in place: the synthesis Σ_k A(k) exp(+2πi jk/N), or with
  // `analysis` the sum with exp(-2πi jk/N), which is the synthesis with
  // real and imaginary parts exchanged. `scale` multiplies the input
  // first (1/N for the analysis).
  void transform(double* a, bool analysis, int exponent, double scale, std::span<const double> sine_table,
                 int table_length);

 private:
  struct Step {
    int n = 0;  // length of the sub-transforms this step splits
    std::vector<double> w1r, w1i, w2r, w2i, w3r, w3i;  // twiddles of p = 0..n/4-1
  };
  void prepare(int exponent, std::span<const double> sine_table, int table_length);

  int exponent_ = -1;
  std::vector<double> table_;  // the sine table the twiddles were made from
  std::vector<Step> steps_;
  std::vector<double> work_re_, work_im_, in_re_, in_im_;
};

void ContiguousFft::prepare(int exponent, std::span<const double> sine_table, int table_length) {
  const std::size_t used = table_length > 1 ? static_cast<std::size_t>(table_length - 1) : 0;
  if (exponent == exponent_ && table_.size() == used &&
      std::equal(table_.begin(), table_.end(), sine_table.begin()))
    return;
  exponent_ = exponent;
  table_.assign(sine_table.begin(), sine_table.begin() + used);
  steps_.clear();
  const int big_n = 1 << exponent;
  for (int n = big_n; n >= 4; n /= 4) {
    Step step;
    step.n = n;
    const int quarter = n / 4;
    for (auto* w : {&step.w1r, &step.w1i, &step.w2r, &step.w2i, &step.w3r, &step.w3i}) w->resize(quarter);
    // exp(2πi p t/n) is the table's angle π·index/(2T) with index = 4T p t/n.
    const int index_step = 4 * table_length / n;
    for (int p = 0; p < quarter; ++p) {
      const Twiddle w1 = twiddle_at(sine_table, table_length, p * index_step);
      const Twiddle w2 = twiddle_at(sine_table, table_length, 2 * p * index_step);
      const Twiddle w3 = twiddle_at(sine_table, table_length, 3 * p * index_step);
      step.w1r[p] = w1.re, step.w1i[p] = w1.im;
      step.w2r[p] = w2.re, step.w2i[p] = w2.im;
      step.w3r[p] = w3.re, step.w3i[p] = w3.im;
    }
    steps_.push_back(std::move(step));
  }
  work_re_.assign(big_n, 0.0), work_im_.assign(big_n, 0.0);
  in_re_.assign(big_n, 0.0), in_im_.assign(big_n, 0.0);
}

// One radix-4 step: sub-transforms of length n at stride s in (xr, xi)
// become four of length n/4 at stride 4s in (yr, yi).
VORN_FFT_CLONES
void radix4_step(int n, int s, const double* __restrict xr, const double* __restrict xi, double* __restrict yr,
                 double* __restrict yi, const double* __restrict w1r, const double* __restrict w1i,
                 const double* __restrict w2r, const double* __restrict w2i, const double* __restrict w3r,
                 const double* __restrict w3i) {
  const std::size_t quarter = static_cast<std::size_t>(n / 4), stride = static_cast<std::size_t>(s);
  const std::size_t q1 = stride * quarter;
  for (std::size_t p = 0; p < quarter; ++p) {
    const double c1 = w1r[p], s1 = w1i[p], c2 = w2r[p], s2 = w2i[p], c3 = w3r[p], s3 = w3i[p];
    // The four quarters a, b, c, d of the input and the four outputs.
    const double* __restrict ar = xr + stride * p;
    const double* __restrict ai = xi + stride * p;
    const double* __restrict br = ar + q1;
    const double* __restrict bi = ai + q1;
    const double* __restrict cr = br + q1;
    const double* __restrict ci = bi + q1;
    const double* __restrict dr = cr + q1;
    const double* __restrict di = ci + q1;
    double* __restrict z0r = yr + 4 * stride * p;
    double* __restrict z0i = yi + 4 * stride * p;
    double* __restrict z1r = z0r + stride;
    double* __restrict z1i = z0i + stride;
    double* __restrict z2r = z1r + stride;
    double* __restrict z2i = z1i + stride;
    double* __restrict z3r = z2r + stride;
    double* __restrict z3i = z2i + stride;
    std::size_t q = 0;
#if defined(__GNUC__)
    // Four neighbouring numbers at a time (GCC's vector types: SSE2 pairs,
    // or one AVX register in the AVX2 variant).
    using v4d = double __attribute__((vector_size(32)));
    using v4d_unaligned = double __attribute__((vector_size(32), aligned(8), may_alias));
#define load(at) (*reinterpret_cast<const v4d_unaligned*>(at))
#define store(at, value) (*reinterpret_cast<v4d_unaligned*>(at) = (value))
    const v4d vc1 = {c1, c1, c1, c1}, vs1 = {s1, s1, s1, s1}, vc2 = {c2, c2, c2, c2}, vs2 = {s2, s2, s2, s2};
    const v4d vc3 = {c3, c3, c3, c3}, vs3 = {s3, s3, s3, s3};
    for (; q + 4 <= stride; q += 4) {
      const v4d a_r = load(ar + q), a_i = load(ai + q), b_r = load(br + q), b_i = load(bi + q);
      const v4d c_r = load(cr + q), c_i = load(ci + q), d_r = load(dr + q), d_i = load(di + q);
      const v4d apc_r = a_r + c_r, apc_i = a_i + c_i, amc_r = a_r - c_r, amc_i = a_i - c_i;
      const v4d bpd_r = b_r + d_r, bpd_i = b_i + d_i, bmd_r = b_r - d_r, bmd_i = b_i - d_i;
      const v4d t1r = amc_r - bmd_i, t1i = amc_i + bmd_r;
      const v4d t2r = apc_r - bpd_r, t2i = apc_i - bpd_i;
      const v4d t3r = amc_r + bmd_i, t3i = amc_i - bmd_r;
      store(z0r + q, apc_r + bpd_r);
      store(z0i + q, apc_i + bpd_i);
      store(z1r + q, vc1 * t1r - vs1 * t1i);
      store(z1i + q, vc1 * t1i + vs1 * t1r);
      store(z2r + q, vc2 * t2r - vs2 * t2i);
      store(z2i + q, vc2 * t2i + vs2 * t2r);
      store(z3r + q, vc3 * t3r - vs3 * t3i);
      store(z3i + q, vc3 * t3i + vs3 * t3r);
    }
#undef load
#undef store
#endif
    for (; q < stride; ++q) {
      const double apc_r = ar[q] + cr[q], apc_i = ai[q] + ci[q];
      const double amc_r = ar[q] - cr[q], amc_i = ai[q] - ci[q];
      const double bpd_r = br[q] + dr[q], bpd_i = bi[q] + di[q];
      const double bmd_r = br[q] - dr[q], bmd_i = bi[q] - di[q];
      // t = 1: (a - c) + i(b - d); t = 3: (a - c) - i(b - d).
      const double t1r = amc_r - bmd_i, t1i = amc_i + bmd_r;
      const double t2r = apc_r - bpd_r, t2i = apc_i - bpd_i;
      const double t3r = amc_r + bmd_i, t3i = amc_i - bmd_r;
      z0r[q] = apc_r + bpd_r;
      z0i[q] = apc_i + bpd_i;
      z1r[q] = c1 * t1r - s1 * t1i;
      z1i[q] = c1 * t1i + s1 * t1r;
      z2r[q] = c2 * t2r - s2 * t2i;
      z2i[q] = c2 * t2i + s2 * t2r;
      z3r[q] = c3 * t3r - s3 * t3i;
      z3i[q] = c3 * t3i + s3 * t3r;
    }
  }
}

// The first step (stride 1), reading the interleaved input (real parts at
// re[2j], imaginary parts at im[2j]) times `scale`; written over p so that
// its loads are neighbours, with the arithmetic of radix4_step.
VORN_FFT_CLONES
void radix4_first_step(int n, const double* __restrict re, const double* __restrict im, double scale,
                       double* __restrict yr, double* __restrict yi, const double* __restrict w1r,
                       const double* __restrict w1i, const double* __restrict w2r, const double* __restrict w2i,
                       const double* __restrict w3r, const double* __restrict w3i) {
  const int quarter = n / 4;
  const double* __restrict a_r = re;
  const double* __restrict a_i = im;
  const double* __restrict b_r = re + 2 * quarter;
  const double* __restrict b_i = im + 2 * quarter;
  const double* __restrict c_r = re + 4 * quarter;
  const double* __restrict c_i = im + 4 * quarter;
  const double* __restrict d_r = re + 6 * quarter;
  const double* __restrict d_i = im + 6 * quarter;
  for (int p = 0; p < quarter; ++p) {
    const double ar = a_r[2 * p] * scale, ai = a_i[2 * p] * scale, br = b_r[2 * p] * scale,
                 bi = b_i[2 * p] * scale, cr = c_r[2 * p] * scale, ci = c_i[2 * p] * scale,
                 dr = d_r[2 * p] * scale, di = d_i[2 * p] * scale;
    const double apc_r = ar + cr, apc_i = ai + ci;
    const double amc_r = ar - cr, amc_i = ai - ci;
    const double bpd_r = br + dr, bpd_i = bi + di;
    const double bmd_r = br - dr, bmd_i = bi - di;
    const double t1r = amc_r - bmd_i, t1i = amc_i + bmd_r;
    const double t2r = apc_r - bpd_r, t2i = apc_i - bpd_i;
    const double t3r = amc_r + bmd_i, t3i = amc_i - bmd_r;
    yr[4 * p] = apc_r + bpd_r;
    yi[4 * p] = apc_i + bpd_i;
    yr[4 * p + 1] = w1r[p] * t1r - w1i[p] * t1i;
    yi[4 * p + 1] = w1r[p] * t1i + w1i[p] * t1r;
    yr[4 * p + 2] = w2r[p] * t2r - w2i[p] * t2i;
    yi[4 * p + 2] = w2r[p] * t2i + w2i[p] * t2r;
    yr[4 * p + 3] = w3r[p] * t3r - w3i[p] * t3i;
    yi[4 * p + 3] = w3r[p] * t3i + w3i[p] * t3r;
  }
}

// The last step of an even exponent (sub-transforms of 4 points, all
// twiddles 1) at stride s = N/4, writing the interleaved output (real
// parts at re[2j], imaginary parts at im[2j]).
VORN_FFT_CLONES
void radix4_last_step(int s, const double* __restrict xr, const double* __restrict xi, double* __restrict re,
                      double* __restrict im) {
  for (int q = 0; q < s; ++q) {
    const double apc_r = xr[q] + xr[q + 2 * s], apc_i = xi[q] + xi[q + 2 * s];
    const double amc_r = xr[q] - xr[q + 2 * s], amc_i = xi[q] - xi[q + 2 * s];
    const double bpd_r = xr[q + s] + xr[q + 3 * s], bpd_i = xi[q + s] + xi[q + 3 * s];
    const double bmd_r = xr[q + s] - xr[q + 3 * s], bmd_i = xi[q + s] - xi[q + 3 * s];
    re[2 * q] = apc_r + bpd_r;
    im[2 * q] = apc_i + bpd_i;
    re[2 * (q + s)] = amc_r - bmd_i;
    im[2 * (q + s)] = amc_i + bmd_r;
    re[2 * (q + 2 * s)] = apc_r - bpd_r;
    im[2 * (q + 2 * s)] = apc_i - bpd_i;
    re[2 * (q + 3 * s)] = amc_r + bmd_i;
    im[2 * (q + 3 * s)] = amc_i - bmd_r;
  }
}

void ContiguousFft::transform(double* a, bool analysis, int exponent, double scale,
                              std::span<const double> sine_table, int table_length) {
  if (exponent == 0) {
    a[0] *= scale, a[1] *= scale;
    return;
  }
  prepare(exponent, sine_table, table_length);
  const int n = 1 << exponent;
  double* xr = in_re_.data();
  double* xi = in_im_.data();
  double* yr = work_re_.data();
  double* yi = work_im_.data();
  const int real_at = analysis ? 1 : 0, imag_at = 1 - real_at;
  int s = 1;
  if (steps_.empty()) {  // two points: the radix-2 step below, on the input
    for (int j = 0; j < n; ++j) xr[j] = a[2 * j + real_at] * scale, xi[j] = a[2 * j + imag_at] * scale;
  }
  for (const Step& step : steps_) {
    if (step.n == 4 && s > 1) {  // the last step writes the output
      radix4_last_step(s, xr, xi, a + real_at, a + imag_at);
      return;
    }
    if (s == 1) {
      radix4_first_step(step.n, a + real_at, a + imag_at, scale, yr, yi, step.w1r.data(), step.w1i.data(),
                        step.w2r.data(), step.w2i.data(), step.w3r.data(), step.w3i.data());
    } else {
      radix4_step(step.n, s, xr, xi, yr, yi, step.w1r.data(), step.w1i.data(), step.w2r.data(), step.w2i.data(),
                  step.w3r.data(), step.w3i.data());
    }
    std::swap(xr, yr), std::swap(xi, yi);
    s *= 4;
  }
  if (s < n) {  // odd exponent: the last step is radix 2
    for (int q = 0; q < s; ++q) {
      const double br = xr[q + s], bi = xi[q + s];
      yr[q] = xr[q] + br, yi[q] = xi[q] + bi;
      yr[q + s] = xr[q] - br, yi[q + s] = xi[q] - bi;
    }
    std::swap(xr, yr), std::swap(xi, yi);
  }
  for (int j = 0; j < n; ++j) a[2 * j + real_at] = xr[j], a[2 * j + imag_at] = xi[j];
}

ContiguousFft& contiguous_fft() {
  thread_local ContiguousFft instance;
  return instance;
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
  if (nd == 1) {
    contiguous_fft().transform(a.data(), analysis[0], m[0], scale, sine_table, p.table_length);
    return;
  }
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

double transform_modulus(std::complex<double> value) {
  const double a = std::fabs(value.real()), b = std::fabs(value.imag());
  const double larger = std::max(a, b), smaller = std::min(a, b);
  if (larger == 0) return 0;
  const double ratio = smaller / larger;
  return larger * std::sqrt(1 + ratio * ratio);
}

}  // namespace numeric
