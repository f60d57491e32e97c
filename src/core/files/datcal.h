// The x and y arrays of a measurement at its reduction step, from its
// header slots.
#pragma once
#include <cstdint>
#include <span>

namespace core {

// numeric::DATCAL (numeric/datcal.h) with the header of the measurement
// in `ipar` (64 slots) and `rpar` (96 slots): IPAR(6) points (no more than
// the arrays hold), the reduction step, pre-edge, edge and calibration
// values and at most 50 point corrections.
void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            std::span<const std::int32_t, 64> ipar, std::span<const float, 96> rpar, int xkind,
            int ykind, std::span<float> xout, std::span<float> yout);

// The same with the header of the measurement in EQINI.
void DATCAL(std::span<const float> e, std::span<const float> s1, std::span<const float> s2,
            int xkind, int ykind, std::span<float> xout, std::span<float> yout);

}  // namespace core
