// In-memory image of one .INI measurement, and the plot buffers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/blocks/capacity.h"
#include "core/blocks/fixtext.h"

namespace core {

// XCOL[c] and YCOL[c] are column c (energy and signal; in averaging and
// multi-curve plots one column per file or curve), single precision as in
// the files. IPAR and RPAR hold the header of the measurement and of its
// reduction; their named slots live with the .INI file layer.
struct Eqini {
  float XCOL[kMaxCurves][kMaxPoints] = {};
  float YCOL[kMaxCurves][kMaxPoints] = {};
  std::int32_t IPAR[kIparSize] = {};
  float RPAR[kRparSize] = {};
  FixedText<4> XTAL;  // monochromator crystal: "Si  ", "Ge  ", "InSb" or "othe"
};

extern Eqini EQINI;

// Named slots of IPAR (0-based indices; the file's slot k is index k-1).
namespace ipar {
inline constexpr std::size_t kExperiment = 0;        // kind of experiment, values below
inline constexpr std::size_t kMonitor = 1;           // monitor, values below
inline constexpr std::size_t kSource = 2;            // radiation source 1..11 (journal table)
inline constexpr std::size_t kReflection = 3;        // hkl as one integer (111, 220, ...), -1: d typed
inline constexpr std::size_t kFileCount = 4;         // files in the measurement (1 import, n averaged)
inline constexpr std::size_t kPoints = 5;            // number of points N, 0..4096
inline constexpr std::size_t kStep = 6;              // reduction step reached, values below
inline constexpr std::size_t kPreEdgeKind = 7;       // 1 modified Victoreen, 2 second-order polynomial
inline constexpr std::size_t kBackgroundFirst = 8;   // first point of the background range
inline constexpr std::size_t kBackgroundCount = 9;   // points of the background range
inline constexpr std::size_t kNormalisation = 10;    // 1 edge jump, 2 background
inline constexpr std::size_t kCorrectionCount = 12;  // point corrections, 0..50
// Correction j (1..50) at kCorrectionCount + j: > 0 the point whose MuX is
// replaced by its value; <= 0 minus the last point before a jump.
inline constexpr std::size_t kMaxCorrections = 50;

inline constexpr std::int32_t kTransmission = 1;
inline constexpr std::int32_t kFluorescenceSingle = 2;
inline constexpr std::int32_t kFluorescenceMulti = 3;
inline constexpr std::int32_t kMuxGiven = 4;

inline constexpr std::int32_t kMonitorTransmission = 1;
inline constexpr std::int32_t kMonitorFluorescence = 2;
inline constexpr std::int32_t kMonitorMux = 3;  // read from versions 2.3 and 3.0 as kMonitorNone
inline constexpr std::int32_t kMonitorNone = 4;

inline constexpr std::int32_t kStepNone = 0;
inline constexpr std::int32_t kStepPreEdge = 1;
inline constexpr std::int32_t kStepEdge = 2;
inline constexpr std::int32_t kStepBackground = 3;
inline constexpr std::int32_t kStepNormalised = 4;
}  // namespace ipar

// Named slots of RPAR (0-based; energies in eV, E - E0 where marked).
namespace rpar {
inline constexpr std::size_t kDSpacing = 0;          // monochromator d-spacing in Angstrom, 0 unset
inline constexpr std::size_t kMonitorEdge = 1;       // energy the axis was shifted from
inline constexpr std::size_t kCalibrationShift = 2;  // axis shifted from kMonitorEdge by this
inline constexpr std::size_t kPreEdgeStart = 3;      // pre-edge fitting interval
inline constexpr std::size_t kPreEdgeEnd = 4;
inline constexpr std::size_t kAddedPointEnergy = 5;  // point added to the pre-edge fit
inline constexpr std::size_t kAddedPointMux = 6;
inline constexpr std::size_t kPreEdgeC = 7;          // coefficients C and D of the pre-edge curve
inline constexpr std::size_t kPreEdgeD = 8;
inline constexpr std::size_t kEdgeEnergy = 9;        // E0
inline constexpr std::size_t kEdgeShift = 10;        // axis shift of the last edge-step rescale
inline constexpr std::size_t kBackgroundMin = 11;    // EVKMIN, E - E0
inline constexpr std::size_t kBackgroundMax = 12;    // EVKMAX, E - E0
inline constexpr std::size_t kSmoothing = 13;        // background smoothing SM
inline constexpr std::size_t kWeighting = 14;        // background weighting WE
inline constexpr std::size_t kPreliminaryJump = 15;  // DC(PRELIM)
inline constexpr std::size_t kNormalisationEnergy = 16;  // EVNORM, E - E0
inline constexpr std::size_t kEdgeJump = 17;
// Value of correction j (1..50) at kFirstCorrection - 1 + j: the new MuX
// of a replaced point, or the size of a jump.
inline constexpr std::size_t kFirstCorrection = 24;
}  // namespace rpar

}  // namespace core
