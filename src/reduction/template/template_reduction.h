// Reduction of one raw measurement with the settings of a reduced one
// (the template): pre-edge, edge, background, normalisation and chi(k)
// without questions, as far as the chosen last step.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/files/clock.h"

namespace reduction {

// The last steps a template reduction can stop after.
namespace last_step {
inline constexpr int kConvert = 1;
inline constexpr int kPreEdge = 2;
inline constexpr int kEdge = 3;
inline constexpr int kBackground = 4;
inline constexpr int kNormalisation = 5;
inline constexpr int kChi = 6;
}  // namespace last_step

// A measurement header: IPAR and RPAR as the .INI holds them.
struct MeasurementHeader {
  std::array<std::int32_t, 64> ipar{};
  std::array<float, 96> rpar{};
};

// The columns of one raw file as read, converted to eV, ordered and with
// equal energies merged: n points each. Monitors are used only when the
// header has a monitor.
struct RawMeasurement {
  std::span<const float> energy, signal1, signal2, monitor1, monitor2;
};

// What the reduction of one file gives: the new header (the template's,
// with this file's points, monitor edge, fits, ranges and step code and
// an empty correction list), its journal sections after the journal's
// head, each line beginning with its blank, and with last step 6 the
// (k, chi) of the background range. A file that cannot be reduced gives
// ok false and the reason, in one console line.
struct TemplateReduction {
  bool ok = false;
  std::string reason;
  MeasurementHeader header;
  std::vector<std::string> journal;
  std::vector<float> k, chi;
};

// Reduces `raw` (at most 4096 points) with the template header and
// `target_edge`, the energy the template's monitor edge was shifted to.
// `chi_name` names the .CHI in the journal; section headings take the
// date of `run_start` and the time of `now()` at each section.
TemplateReduction reduce_with_template(const RawMeasurement& raw, const MeasurementHeader& template_header,
                                       int last, float target_edge, const std::string& chi_name,
                                       const core::ClockTime& run_start,
                                       const std::function<core::ClockTime()>& now);

}  // namespace reduction
