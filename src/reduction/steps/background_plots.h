// The three live plots of the Background dialog and the transform they
// show.
#pragma once
#include <array>
#include <span>
#include <string>

namespace reduction {

// One plot of the dialog: kind 1 "MuX and Background", 2 "Chi and
// Derivatives", 3 "Fourier Transform", its x range and k-weight.
struct BackgroundPlot {
  int kind = 1;
  float start = 0.0f, end = 0.0f;
  int weight = 0;
};

// The plots with the transform settings they share: the FT k range, the
// correction (0 none, 1 phase, 2 phase and amplitude) and the reference.
struct BackgroundPlotState {
  std::array<BackgroundPlot, 3> plot{};
  float ft_kmin = 1.0f, ft_kmax = 25.0f;
  int correction = 0;
  std::string reference;
};

// The plots at the start of the dialog for a range starting at EVKMIN.
BackgroundPlotState default_background_plots(float evkmin);

// What the plots draw: x = E - E0 and yn of all points, and the k grid,
// chi, bg, bg', bg'' of the background.
struct BackgroundCurves {
  std::span<const float> x, yn, k, chi, bg, bg1, bg2;
};

// Draws plot `p` into picture field `picture` of the current dialog.
void BGPLOT(int picture, const BackgroundPlot& p, const BackgroundPlotState& state,
            const BackgroundCurves& curves);

// |FT| of chi(k) over the state's FT range with k-weight `weight` and its
// correction (a reference that does not cover the range gets an error box
// and the transform goes on uncorrected); R into r_out, |FT| into ft_out.
// Returns the number of R points.
int FTBCK(const BackgroundPlotState& state, int weight, std::span<const float> k, std::span<const float> chi,
          std::span<float> r_out, std::span<float> ft_out);

// Lets the user choose a reference file; true when one was chosen (its
// name in `name`).
bool choose_background_reference(std::string& name);

}  // namespace reduction
