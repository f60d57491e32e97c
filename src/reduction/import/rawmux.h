// Absorption of an imported measurement: the sample's MuX and, with a
// monitor, the monitor's MuX and its edge.
#pragma once
#include <span>

namespace reduction {

// The signals of an import, each of its number of points.
struct ImportSignals {
  std::span<const float> energy;              // eV, ascending
  std::span<const float> signal1, signal2;    // sample I0 (or MuX) and It or fluorescence
  std::span<const float> monitor1, monitor2;  // monitor I0 (or MuX) and It
};

// Sample MuX by the kind of experiment (1 ln(I0/It), 2 and 3 If/I0, 4
// given) into `sample_mux`. With a monitor (1 transmission, 2
// fluorescence, 3 given as MuX) its MuX goes into `monitor_mux` and the
// energy of its largest slope is returned; without one (4) 0.
float import_mux(const ImportSignals& signals, int experiment, int monitor, std::span<float> sample_mux,
                 std::span<float> monitor_mux);

}  // namespace reduction
