// The shared transform buffer and the sine table of the FFT.
#pragma once
#include <complex>

#include "core/blocks/capacity.h"

namespace core {

// CFFT is overwritten whole by every transform. SINTAB holds
// sin(pi k / 2T), k = 1..T-1, T = 2^(12-2): built once at start-up for
// transforms of 2^12 points and only read afterwards.
struct Fftcom {
  std::complex<double> CFFT[kFftPoints] = {};
  double SINTAB[kSineTableSize] = {};
};

extern Fftcom FFTCOM;

}  // namespace core
