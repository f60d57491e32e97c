// Energy axis of an imported raw file: conversion of the monochromator
// reading to eV, ordering by energy, and merging of points measured at
// one energy.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace reduction {

// hc in eV Å, as the import converts Bragg angles.
inline constexpr float kHcImport = 12398.4678f;

// Converts the readings `x` in place to energies in eV: unit 1 eV (kept),
// 2 keV, 3 degrees or 4 millidegrees of the Bragg angle of a crystal of
// d-spacing `d_spacing` (Å), E = hc / (2 d sin theta), in single
// precision; `always_millidegrees` takes every reading as millidegrees.
void convert_raw_energies(std::span<float> x, int unit, float d_spacing, bool always_millidegrees);

// The columns that travel with the energy of a point: the seven signal
// columns of the import (signals, monitor signals and the MuX columns).
inline constexpr std::size_t kImportColumns = 7;
using ImportColumns = std::array<std::span<float>, kImportColumns>;

// Orders the first `n` points by increasing energy; points of one energy
// keep their order. Every column moves with its energy.
void sort_by_energy(std::span<float> energy, const ImportColumns& columns, int n);

// The user's answer for a run of points at one energy.
struct MergeAnswer {
  enum Kind { kAverage, kKeep, kStop } kind = kAverage;
  int keep = 1;  // kKeep: the point of the run to keep, 1-based
};
using MergeQuestion = std::function<MergeAnswer(float energy, int run_length)>;

// Most points the journal notes as merged.
inline constexpr int kMaxMergeNotes = 128;

// What merging gave.
struct MergeResult {
  int n_points = 0;  // points left (kDone only)
  std::vector<std::int32_t> notes;  // 1-based point of each merged point, in final numbering
  enum Status { kDone, kStopped, kTooMany } status = kDone;
};

// Replaces every run of consecutive equal energies among the first `n`
// points by one point, asking `ask` for each run: the mean of the run's
// columns, or the chosen point (a number beyond the run keeps its last
// point), or stop (kStopped: the arrays are left half merged, fit only to
// be dropped). The run's point
// number is noted once for each point merged into it; more than 128 notes
// end with kTooMany after that run.
MergeResult merge_equal_energies(std::span<float> energy, const ImportColumns& columns, int n,
                                 const MergeQuestion& ask);

}  // namespace reduction
