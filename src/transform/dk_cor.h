// The wave-number correction for a shift of the edge energy.
#pragma once

namespace transform {

// 2m/ħ² in Å⁻² eV⁻¹: k² = kEnergyToK2 · (E − E0).
inline constexpr double kEnergyToK2 = 0.26246753423;

// k' = sqrt(k² + 0.26246753423·dE): the wave number that belongs to k
// (Å⁻¹) when the energy origin moves by dE (eV). `radicand` is k'² as
// computed; `valid` is false when it is negative (value 0 then).
struct ShiftedK {
  double value = 0;
  double radicand = 0;
  bool valid = true;
};
ShiftedK shifted_k(double k, double de);

// shifted_k for the commands: a negative radicand writes "*** ERROR from
// DK_COR", the value (F7.3) and "    Return value is set to 0!", pauses
// and gives 0.
double DK_COR(double k, double de);

}  // namespace transform
