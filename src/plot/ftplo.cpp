// The Fourier-transform plot: parts of up to five transforms of R.
#include "plot/ftplo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/console/errbox.h"
#include "core/files/numfmt.h"
#include "core/console/rubbnd.h"
#include "core/files/wrasci.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "numeric/idxrng.h"
#include "plot/corttl.h"
#include "plot/plcurv.h"
#include "plot/plevnt.h"
#include "plot/plot_window.h"
#include "plot/plstyl.h"

namespace plot {
namespace {

// Height of one legend row; the keys, k ranges and texts below are spaced by it.
constexpr float kBoxRow = 0.05625f;  // 0.9 x 0.0625
// R limits handed to change_range for range entry and zoom, in place of the data's own R range.
constexpr float kShownRLow = 0.0f, kShownRHigh = 8.0f;

// Drops trailing blanks only; an all-blank text becomes empty.
std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

void flag_parts(int mode, std::array<int, kParts>& parts) {
  if (mode == 1 || mode == 4) parts[kImaginary] = 1;
  if (mode == 3 || mode == 5) parts[kReal] = 1;
  if (mode == 2 || mode == 4 || mode == 5) parts[kModulus] = 1;
  if (mode == 4 || mode == 5) parts[kNegativeModulus] = 1;
}

TransformCopies::TransformCopies()
    : r(static_cast<std::size_t>(kMaxTransforms) * kCurveColumn, 0.0f),
      parts(static_cast<std::size_t>(kMaxTransforms) * kParts * kCurveColumn, 0.0f) {}

// Columns of unflagged transforms stay at the constructor's zeros. The negative modulus is stored
// as the negated modulus so it can be drawn like any other part.
int TransformCopies::fill(int nft, std::span<const int> n_r, std::span<const double> r_values,
                          std::span<const std::complex<double>> cft, std::span<const int> flags) {
  int shown = 0;
  for (int k = 0; k < nft; ++k) {
    if (flags[k] == 0) continue;
    ++shown;
    for (int i = 0; i < n_r[k]; ++i) {
      const std::size_t at = static_cast<std::size_t>(k) * kCurveColumn + i;
      r[at] = static_cast<float>(r_values[at]);
      const float re = static_cast<float>(cft[at].real()), im = static_cast<float>(cft[at].imag());
      part(k, kImaginary, i) = im;
      part(k, kReal, i) = re;
      part(k, kModulus, i) = transform_modulus(re, im);
      part(k, kNegativeModulus, i) = -part(k, kModulus, i);
    }
  }
  return shown;
}

void draw_transform_parts(const TransformCopies& copies, int nft, std::span<const int> n_r,
                          std::span<const std::string> names, std::span<const double> kmin,
                          std::span<const double> kmax, int kw, int correction, const std::string& reference,
                          std::span<const int> part_flags, const std::string& title, float low, float high,
                          std::span<const int> flags) {
  const auto& r_copy = copies.r;
  const auto part_at = [&](int k, int part, int i) -> const float& { return copies.part(k, part, i); };
  int shown = 0;
  for (int k = 0; k < nft; ++k) shown += flags[k] != 0 ? 1 : 0;
  // When the negative modulus is shown with the real or imaginary part, three data sets are
  // reserved per transform (mode 4 with two shown transforms gives 6). Otherwise only one is
  // reserved.
  const bool both_signs = part_flags[kNegativeModulus] != 0 && (part_flags[kImaginary] != 0 || part_flags[kReal] != 0);
  // The {0, -1} default gives a count of 0 for any transform that is skipped below.
  std::vector<numeric::IndexRange> windows(nft, numeric::IndexRange{0, -1});
  // Starting both at 0 keeps zero inside the y range whatever the data are.
  float ymin = 0.0f, ymax = 0.0f;
  for (int k = 0; k < nft; ++k) {
    if (flags[k] == 0 || n_r[k] < 1) continue;
    // The window is found within this transform's own n_r R values, so its indices count from the
    // column start, as part_at expects.
    windows[k] = numeric::IDXRNG(std::span<const float>(r_copy).subspan(static_cast<std::size_t>(k) * kCurveColumn,
                                                                         n_r[k]),
                                 low, high);
    const int count = windows[k].last - windows[k].first + 1;
    for (int part = 0; part < kParts; ++part) {
      if (part_flags[part] == 0) continue;
      float largest, smallest;
      kit::IRealMaxMin(std::span<const float>(&part_at(k, part, windows[k].first), count), largest, smallest);
      ymin = std::min(ymin, smallest);
      ymax = std::max(ymax, largest);
    }
  }
  const int sets = both_signs ? 3 * shown : shown;
  kit::IPgNewGraph(sets, 1, " ", " ", "X");
  kit::IPgClipRectangle("G");
  kit::IPgUnits(low, ymin, high, ymax);
  kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
  draw_graph_frame(title, "R (\xC5)", "FT", 1.0f);
  kit::IGrCharJustify("R");
  kit::IGrCharSize(0.9f, 0.9f);
  // m is the 1-based position among shown transforms. It picks the style, capped at 10, and the
  // legend rows.
  int m = 0;
  for (int k = 0; k < nft; ++k) {
    if (flags[k] == 0) continue;
    ++m;
    // max(0, ...) turns an unset or empty window into no points drawn.
    const int count = std::max(0, windows[k].last - windows[k].first + 1);
    const std::size_t start = static_cast<std::size_t>(k) * kCurveColumn + std::max(0, windows[k].first);
    for (int part = 0; part < kParts; ++part) {
      if (part_flags[part] == 0 || count == 0) continue;
      // Each part is its own graph, and every part of transform m takes style m.
      kit::IPgNewGraph(1, count, " ", " ", "X");
      apply_style(1, std::min(m, 10));
      kit::IPgXYPairs(std::span<const float>(r_copy).subspan(start, count),
                      std::span<const float>(&part_at(k, part, windows[k].first), count));
    }
    // Transform m has its key on row 2m-1 and its k range on row 2m. For example, with m 1 the key
    // is at 0.93-0.05625 = 0.87375 and the range at 0.8175.
    kit::IPgKeySingle(1, 0.82f, 0.93f - kBoxRow * (2 * m - 1), names[k]);
    const std::string range = "K:" + core::format_F(kmin[k], 5, 2) + "-" + core::format_F(kmax[k], 5, 2);
    kit::IGrCharOut(0.98f, 0.93f - kBoxRow * 2 * m, trimmed(range));
  }
  // A box around the keys and k ranges; the KWE line and the correction lines go below it.
  kit::IGrRectangle(0.81f, 0.9f, 0.99f, 0.89f - kBoxRow * 2 * shown);
  float y = 0.93f - kBoxRow * 2 * (shown + 1);
  kit::IGrCharOut(0.98f, y, trimmed("KWE =" + core::format_I(kw, 4)));
  for (const std::string& line : CORTTL(correction, reference)) {
    y -= kBoxRow;
    // substr(1) drops the "0" that CORTTL puts in front of each line.
    kit::IGrCharOut(0.985f, y, trimmed(line.substr(1)));
  }
  kit::IGrRectangle(0.81f, 0.9f - kBoxRow * (2 * shown + 1), 0.99f, y - kBoxRow + 0.02f);
}

// The larger magnitude is factored out so that only a ratio of at most 1 is squared. For example,
// re 3 and im 4 give 4 * sqrt(1 + 0.5625) = 5. When both are 0, the a == 0 test returns 0 before
// any 0/0.
float transform_modulus(float re, float im) {
  const float a = std::fabs(re), b = std::fabs(im);
  if (a < b) return b * std::sqrt(1.0f + (a / b) * (a / b));
  if (a == 0.0f) return 0.0f;
  return a * std::sqrt(1.0f + (b / a) * (b / a));
}

std::string transform_title(int mode) {
  static const char* const kTitles[] = {"Fourier Transformation: Imag. part", "Fourier Transformation: Abs. value",
                                        "Fourier Transformation: Real part",
                                        "Fourier Transformation: Abs. and Imag. part",
                                        "Fourier Transformation: Abs. and Real part"};
  // Titles are indexed by mode - 1 and follow the view numbering in ftplo.h.
  return mode >= 1 && mode <= 5 ? kTitles[mode - 1] : "";
}

void FTPLO(int nft, std::span<const int> n_r, std::span<const std::string> names, std::span<const double> r,
           std::span<const std::complex<double>> cft, int kw, std::span<const double> kmin,
           std::span<const double> kmax, int correction, const std::string& reference, int mode, double rmin,
           double rmax, std::span<const int> flags) {
  // The title keeps its last text between calls, as a mode outside 1..5
  // leaves it.
  static std::string title;
  // Too many transforms reports error 1 and draws nothing.
  if (nft > kMaxTransforms) {
    core::ERRNUM("FTPLO", 1);
    return;
  }
  TransformCopies copies;
  // No flagged transform reports error 2 and draws nothing.
  if (copies.fill(nft, n_r, r, cft, flags) == 0) {
    core::ERRNUM("FTPLO", 2);
    return;
  }
  std::array<int, kParts> part_flags = {0, 0, 0, 0};
  flag_parts(mode, part_flags);
  if (mode >= 1 && mode <= 5) title = transform_title(mode);
  float low = static_cast<float>(rmin), high = static_cast<float>(rmax);
  // The title is captured by value as it stands now, so later passes and redraws use this call's
  // title.
  const auto draw = [nft, n_r = kept(n_r), names = kept(names), kmin = kept(kmin), kmax = kept(kmax), kw,
                     correction, reference, title = title,
                     flags = kept(flags)](const TransformCopies& transforms, const std::array<int, kParts>& parts,
                                          float shown_low, float shown_high) {
    draw_transform_parts(transforms, nft, n_r, names, kmin, kmax, kw, correction, reference, parts, title, shown_low,
                         shown_high, flags);
  };
  // Each outer pass redraws with the current range and part flags. The inner loop waits for events
  // until one needs a redraw.
  for (;;) {
    start_plot_pass();
    draw(copies, part_flags, low, high);
    // The parts as drawn: Save Data flags more for the passes after it.
    const std::array<int, kParts> drawn_parts = part_flags;
    for (;;) {
      int code = 0;
      PLEVNT(code);
      if (code == kLeavePlot) {
        // Copies move into the closure kept for redrawing after the plot; this is safe because the
        // function returns at once.
        keep_drawing([draw, copies = std::move(copies), drawn_parts](float shown_low, float shown_high) {
          draw(copies, drawn_parts, shown_low, shown_high);
        }, low, high);
        return;
      }
      // Redraw leaves the part flags and range as they are.
      if (code == kRedraw) break;
      if (code == kEnterRange || code == kGraphicalZoom) {
        int status = 0;
        // The new range is bounded by 0..8 rather than by the data; the pass after it redraws.
        change_range(code, kShownRLow, kShownRHigh, low, high, status, true);
        break;
      }
      if (code == kSaveData) {
        // Saving writes the negative modulus beside the modulus, and every
        // later pass of this call draws it too.
        flag_parts(mode, part_flags);
        if (mode == 2) part_flags[kNegativeModulus] = 1;
        // The event loop goes on after saving without a redraw, so the newly flagged parts appear
        // only at the next pass.
        save_transform_parts(copies, nft, n_r, names, low, high, part_flags, flags);
      }
    }
  }
}

void save_transform_parts(const TransformCopies& copies, int nft, std::span<const int> n_r,
                          std::span<const std::string> names, float low, float high,
                          std::span<const int> part_flags, std::span<const int> flags) {
  core::PlottedCurves curves;
  curves.ldx = kCurveColumn;
  curves.n_parts = kParts;
  curves.n_points = n_r.first(nft);
  curves.x = copies.r;
  curves.y = copies.parts;
  curves.names = names.first(nft);
  // The name width is taken from the first name; with no names it is 0.
  curves.name_length = names.empty() ? 0 : names[0].size();
  core::Wrasci(curves, low, high, part_flags, flags.first(nft));
}

}  // namespace plot
