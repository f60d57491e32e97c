// Energy axis of an imported raw file.
#include "reduction/import/raweng.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace reduction {

void convert_raw_energies(std::span<float> x, int unit, float d_spacing, bool always_millidegrees) {
  // E = hc / (2 d sin theta): b = hc / 2d is the energy at theta = 90 deg.
  const float b = kHcImport / (2.0f * d_spacing);
  const float pi = 4.0f * std::atan(1.0f);
  if (always_millidegrees) unit = 4;
  for (float& value : x) {
    switch (unit) {
      case 4: value = b / std::sin(pi * value / (180.0f * 1000.0f)); break;
      case 3: value = b / std::sin(pi * value / 180.0f); break;
      case 2: value = 1000.0f * value; break;
      // Unit 1, and any unit other than 2, 3 or 4, leaves the reading unchanged.
      default: break;
    }
  }
}

void sort_by_energy(std::span<float> energy, const ImportColumns& columns, int n) {
  assert(n >= 0 && static_cast<std::size_t>(n) <= energy.size());
  const auto count = static_cast<std::size_t>(n);
  // When the energies are already in order, every column is left untouched.
  if (std::is_sorted(energy.begin(), energy.begin() + n)) return;
  // NaN goes last, so that the order stays a strict weak one.
  auto before = [&](std::size_t a, std::size_t b) {
    const float ea = energy[a], eb = energy[b];
    if (std::isnan(ea)) return false;
    return std::isnan(eb) || ea < eb;
  };
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting indices lets the energy and all seven columns follow one permutation. Stability keeps
  // equal energies in read order and adjacent, which merging relies on.
  std::stable_sort(order.begin(), order.end(), before);
  // One scratch buffer serves every column, because each permute overwrites all `count` entries
  // before copying them back.
  std::vector<float> scratch(count);
  auto permute = [&](std::span<float> column) {
    for (std::size_t i = 0; i < count; ++i) scratch[i] = column[order[i]];
    std::copy(scratch.begin(), scratch.end(), column.begin());
  };
  permute(energy);
  for (const std::span<float>& column : columns) permute(column);
}

MergeResult merge_equal_energies(std::span<float> energy, const ImportColumns& columns, int n,
                                 const MergeQuestion& ask) {
  assert(n >= 0 && static_cast<std::size_t>(n) <= energy.size());
  MergeResult result;
  // Points are copied down from `read` to `write` as runs shrink to one.
  int write = 0;
  auto move_point = [&](int from, int to) {
    energy[to] = energy[from];
    for (const std::span<float>& column : columns) column[to] = column[from];
  };
  for (int read = 0; read < n;) {
    int m = 1;
    while (read + m < n && energy[read + m] == energy[read]) ++m;
    if (m == 1) {
      move_point(read++, write++);
      continue;
    }
    const MergeAnswer answer = ask(energy[read], m);
    if (answer.kind == MergeAnswer::kStop) {
      result.status = MergeResult::kStopped;
      return result;
    }
    // The energy needs no merging because the whole run shares it; only the columns are combined
    // into the slot at `read`.
    for (const std::span<float>& column : columns) {
      if (answer.kind == MergeAnswer::kAverage) {
        double sum = 0;
        for (int j = 0; j < m; ++j) sum += column[read + j];
        column[read] = static_cast<float>(sum / m);
      } else {
        // The clamp makes a keep of 0 or less pick the first point and a keep above m pick the
        // last.
        column[read] = column[read + std::clamp(answer.keep, 1, m) - 1];
      }
    }
    // Because write never exceeds read, copying down never overwrites a point that has not been
    // read yet.
    move_point(read, write);
    read += m;
    ++write;
    // After the increment, write is the merged point's 1-based number; a run of 3 that becomes
    // point 5 adds the notes 5, 5.
    result.notes.insert(result.notes.end(), static_cast<std::size_t>(m - 1), write);
    // The check comes after the run's notes are added, so the list can exceed 128.
    if (static_cast<int>(result.notes.size()) > kMaxMergeNotes) {
      result.status = MergeResult::kTooMany;
      return result;
    }
  }
  // Only a completed merge sets n_points; the early returns leave it at 0.
  result.n_points = write;
  return result;
}

}  // namespace reduction
