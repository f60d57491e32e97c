// core/blocks: the shared blocks (machine, directories, measurement, names,
// transform buffer, spline and k/R work space) and their capacities.
//
// Fixed capacities of the program's arrays and texts.
#pragma once
#include <cstddef>

namespace core {

inline constexpr std::size_t kMaxPoints = 4096;   // points of one curve
inline constexpr std::size_t kMaxCurves = 10;     // curves or files side by side
inline constexpr std::size_t kMaxShells = 9;      // shells of a multiple-shell model
inline constexpr std::size_t kMaxModels = 9;      // models in one comparison
inline constexpr std::size_t kMaxPlots = 8;       // plot definitions of a fit
inline constexpr std::size_t kMaxNames = 10;      // names of NAMLST
inline constexpr std::size_t kFileNameLength = 14;  // a data file name
inline constexpr std::size_t kModelNameLength = 13; // a file name inside a model
inline constexpr std::size_t kDirLength = 255;      // a directory of COMDIR
inline constexpr std::size_t kAnswerLength = 80;    // one console answer
inline constexpr std::size_t kConsoleWidth = 79;    // longest console line
inline constexpr std::size_t kIparSize = 64;        // integer header slots of a measurement
inline constexpr std::size_t kRparSize = 96;        // real header slots of a measurement
inline constexpr std::size_t kFftExponent = 12;     // transforms have 2^12 points
inline constexpr std::size_t kFftPoints = std::size_t{1} << kFftExponent;
inline constexpr std::size_t kSineTableSize = (kFftPoints >> 2) - 1;  // 1023 sines
inline constexpr std::size_t kExawrkArrays = 40;    // arrays of the EXAWRK pool

}  // namespace core
