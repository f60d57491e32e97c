// The fit plots of the Multiple Shell Analysis dialog: the standard plots
// after a fit and the plots of the model's plot list.
#pragma once
#include <complex>
#include <span>

namespace fit {

// The transform view FTPLO draws for a plot's display option: the list
// shows "Magnitude" first and "Imaginary Part" second, FTPLO counts the
// other way round; a stored 0 draws as "Magnitude".
int transform_mode(int display_option);

// Plot `p` of the plot list over the last fit's data and shell chi: chi
// curves, or their transforms with the plot's own correction reference.
// False when that reference's range refused the plot.
bool SHWPLT(int p);

// Plots 1..NPLOT in order; a refused reference range ends the series.
void PLTFIT();

// The three standard plots after a fit: data and fit in k, data and fit
// transforms, and the residuals with the data errors. `model` is the
// model's chi over the data's k points, `model_ft` its transform with the
// fit's k-weight and `model_ft_file` with a transform file's k-weight
// `file_k_weight`.
void CALEXA(std::span<const double> model, std::span<const std::complex<double>> model_ft,
            std::span<const std::complex<double>> model_ft_file, int file_k_weight);

}  // namespace fit
