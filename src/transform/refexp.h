// A reference from a measured standard: the filtered signal of one shell
// of known coordination number and distance.
#pragma once
#include <span>
#include <vector>

namespace transform {

// Amplitude and phase of a reference from the filtered amplitude A(k) and
// phase of a shell of `n` neighbours (n > 0) at `r` Å: the amplitude
// k A R^2 / N and the phase less 2kR, so that the shell model
// N/(kR^2) amplitude sin(2kR + phase) gives back the filtered signal.
struct ExperimentalReference {
  std::vector<double> amplitude, phase;
};
ExperimentalReference experimental_reference(std::span<const double> k, std::span<const double> amplitude,
                                             std::span<const double> phase, double n, double r);

}  // namespace transform
