// Absorption of an imported measurement.
#include "reduction/import/rawmux.h"

#include "numeric/calmux.h"
#include "numeric/edgspl.h"

namespace reduction {

float import_mux(const ImportSignals& signals, int experiment, int monitor, std::span<float> sample_mux,
                 std::span<float> monitor_mux) {
  numeric::CALMUX(signals.signal1, signals.signal2, experiment, sample_mux);
  if (monitor < 1 || monitor > 3) return 0.0f;
  constexpr int kGivenMux = 4;  // a monitor given as MuX is copied
  numeric::CALMUX(signals.monitor1, signals.monitor2, monitor == 3 ? kGivenMux : monitor, monitor_mux);
  return numeric::EDGSPL(signals.energy, monitor_mux);
}

}  // namespace reduction
