// Binding of the transform folder's menu commands to the dispatch table,
// one routine per group of commands; the program's main calls them all.
#pragma once

namespace transform {

// Binds the commands of the Processing menu: Fourier Transform and Fourier Filtering.
void bind_fourier_commands();

// Binds the commands of the Reference menu: Experimental, Feff and McKale Tables.
void bind_reference_commands();

// Binds the commands of the Plot menu: Raw Data, MuX, EXAFS, Fourier
// Transform, Argument, Phase, Amplitude and Backscattering Amplitude.
void bind_plot_menu_commands();

}  // namespace transform
