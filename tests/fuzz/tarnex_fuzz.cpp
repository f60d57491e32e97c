// tarnex's reader of raw binary measurement files. Input: the file.
#include "harness.h"
#include "measurement.h"
#include "raw_reader.h"

// Writes the input to the data path for DATA1.BIN and reads that path back; a non-empty message
// means the read was refused, and the run ends without checks.
VORN_FUZZ_ENTRY(tarnex_raw) {
  const std::string path = fuzz::data_file("DATA1.BIN");
  fuzz::write_file(path, input);
  tarnex::Measurement measurement;
  const std::string message = tarnex::read_raw_measurement(path, measurement);
  if (!message.empty()) return;
  const std::size_t n = tarnex::point_count(measurement);
  fuzz::expect(n <= tarnex::kMaxPoints, "more points than tarnex converts");
  // Each of the four columns must hold exactly the point count.
  fuzz::expect(measurement.energy.size() == n && measurement.signal1.size() == n &&
                   measurement.signal2.size() == n && measurement.signal3.size() == n,
               "columns of another length than the header's count");
}
