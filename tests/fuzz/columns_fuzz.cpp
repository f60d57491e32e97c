// Column readers: raw beamline columns (RDRAW) and McKale tables (Rdmck).
#include <array>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/rdmck.h"
#include "core/files/rdraw.h"
#include "harness.h"

// Input: the raw file, then 36 parameter bytes: the number of header
// lines, the number of columns, the kinds of experiment and monitor (one
// byte each), and the eight column numbers of the import dialog (32-bit
// each), as a user may set them.
VORN_FUZZ_ENTRY(raw) {
  const fuzz::Split split = fuzz::split_parameters(input, 36);
  const int n_header = split.parameters[0], n_columns = split.parameters[1];
  std::array<int, 8> columns{};
  for (std::size_t c = 0; c < 8; ++c) columns[c] = split.int32_at(4 + 4 * c);
  core::EQINI.IPAR[core::ipar::kExperiment] = 1 + split.parameters[2] % 4;
  core::EQINI.IPAR[core::ipar::kMonitor] = 1 + split.parameters[3] % 4;
  core::EQINI.IPAR[core::ipar::kPoints] = 77;  // left by an earlier file
  fuzz::write_file(fuzz::data_file("RAW.DAT"), split.file);
  std::vector<float> energy(core::kMaxPoints), signal1 = energy, signal2 = energy, monitor1 = energy,
                                               monitor2 = energy;
  const fuzz::Outcome outcome = fuzz::run_reader(
      [&] { core::RDRAW("RAW.DAT", n_header, columns, n_columns, {energy, signal1, signal2, monitor1, monitor2}); });
  const std::int32_t points = core::EQINI.IPAR[core::ipar::kPoints];
  fuzz::expect(points >= 0 && points <= static_cast<std::int32_t>(core::kMaxPoints), "points outside the arrays");
  if (!outcome.refused && points == 0)
    fuzz::expect(!outcome.boxes.empty(), "no point read, and the user is not told");
}

// Input: the table file.
VORN_FUZZ_ENTRY(mckale) {
  fuzz::write_file(fuzz::work_file("MCK.DAT"), input);
  // Rows as the McKale reference reads them: up to 4096.
  std::vector<std::array<float, 4>> rows(4096);
  int n_read = -5;  // stays when no row can be read
  fuzz::run_reader([&] { core::Rdmck("MCK.DAT", rows, n_read); });
  fuzz::expect(n_read == -5 || (n_read >= 1 && n_read <= 4096), "McKale rows outside the table");
}
