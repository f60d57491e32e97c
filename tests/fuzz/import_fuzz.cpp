// The raw import as Convert reads a beamline file: the head analysis,
// RDRAW with the columns the head gives, the energy conversion, the
// ordering by energy and the merging of points at one energy.
//
// Input: the raw file, then 4 parameter bytes: the kind of experiment and
// of monitor (1 + byte % 4), the answer for every run of equal energies
// (byte % 3: average, keep, stop) and the point kept.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/rdraw.h"
#include "harness.h"
#include "reduction/import/raweng.h"
#include "reduction/import/rawhead.h"

VORN_FUZZ_ENTRY(import) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  const std::string_view bytes(reinterpret_cast<const char*>(split.file.data()), split.file.size());
  const std::vector<std::string> lines = reduction::raw_head_lines(bytes);
  const reduction::RawHead head = reduction::analyse_raw_head(lines, reduction::RawSettings{});
  fuzz::expect(lines.size() <= static_cast<std::size_t>(reduction::kHeadLines), "more head lines than kept");
  fuzz::expect(head.n_lines >= 0 && head.n_lines <= static_cast<int>(lines.size()), "head line count off");
  fuzz::expect(head.n_col >= 0 && head.n_col <= reduction::kMaxRawColumns, "columns beyond the row's capacity");
  fuzz::expect(head.n_head >= 0 && head.n_head <= head.n_lines, "header beyond the head");
  if (head.n_col == 0) return;

  // Read refuses columns outside the row; the head's own ones are read.
  std::array<int, 8> columns{};
  std::copy(head.settings.columns.begin(), head.settings.columns.end(), columns.begin());
  const int experiment = 1 + split.parameters[0] % 4, monitor = 1 + split.parameters[1] % 4;
  for (int c : {columns[0], columns[1]})
    if (c < 1 || c > head.n_col) return;
  core::EQINI.IPAR[core::ipar::kExperiment] = experiment;
  core::EQINI.IPAR[core::ipar::kMonitor] = monitor;
  fuzz::write_file(fuzz::data_file("RAW.DAT"), split.file);
  std::vector<std::vector<float>> store(8, std::vector<float>(core::kMaxPoints));
  const fuzz::Outcome outcome = fuzz::run_reader([&] {
    core::RDRAW("RAW.DAT", head.n_head, columns, head.n_col, {store[0], store[1], store[2], store[7], store[3]});
  });
  const int n = core::EQINI.IPAR[core::ipar::kPoints];
  if (outcome.refused || n <= 0) return;

  const std::span<float> energy(store[0]);
  reduction::convert_raw_energies(energy.first(static_cast<std::size_t>(n)), head.settings.energy_unit, 3.13501f,
                                  reduction::energies_always_millidegrees(head.source, lines));
  const reduction::ImportColumns moved = {store[1], store[2], store[3], store[4], store[5], store[6], store[7]};
  reduction::sort_by_energy(energy, moved, n);
  const auto first_n = energy.first(static_cast<std::size_t>(n));
  const bool finite = std::all_of(first_n.begin(), first_n.end(), [](float e) { return std::isfinite(e); });
  if (finite) fuzz::expect(std::is_sorted(first_n.begin(), first_n.end()), "energies not in order after sorting");

  const int kind = split.parameters[2] % 3, keep = 1 + split.parameters[3];
  const reduction::MergeResult merged =
      reduction::merge_equal_energies(energy, moved, n, [&](float, int run_length) {
        fuzz::expect(run_length >= 2 && run_length <= n, "a run of equal energies outside the points");
        return reduction::MergeAnswer{static_cast<reduction::MergeAnswer::Kind>(kind), keep};
      });
  // A stop, or more merged points than the journal notes, ends the import.
  if (merged.status == reduction::MergeResult::kDone) {
    fuzz::expect(merged.n_points >= 1 && merged.n_points <= n, "merging gave points outside the file's");
    const auto kept = energy.first(static_cast<std::size_t>(merged.n_points));
    fuzz::expect(std::adjacent_find(kept.begin(), kept.end()) == kept.end(), "equal energies left after merging");
    fuzz::expect(merged.notes.size() <= static_cast<std::size_t>(reduction::kMaxMergeNotes),
                 "more merge notes than the journal holds");
  }
}
