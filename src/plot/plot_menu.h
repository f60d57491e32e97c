// The commands of the Plot menu that live in the plot folder, and the
// drawings of Plot EXAFS that Plot Fourier Transform shares.
#pragma once
#include <span>
#include <string>

#include "plot/plot_dialog.h"

namespace plot {

// Plot MuX (dialog 142): the absorption of up to 10 .INI files, their
// derivatives, against the energy or E - E0.
void PLTMUX();

// Plot EXAFS (dialog 138): chi(k) of up to 10 .CHI, .CAL, .INF or .REF
// files weighted by k^kw.
void PLTEXA();

// The kind of an EXAFS file by its name: the first of ".CHI", ".CAL",
// ".INF", ".REF" in it, else ".REF".
std::string exafs_file_type(const std::string& name);

// Reads EXAFS file `name` of the work (or reference) directory into k and
// chi (double, 4096 points); `n` 0 and the reader's message in an error
// box when it cannot be read. Returns whether it was read.
bool read_exafs_file(const std::string& name, std::span<double> k, std::span<double> chi, int& n);

// Draws chi(k) k^kw of the flagged files (k and chi columns of 4096) over
// KSTART..KEND into the picture of the current dialog; nothing unless
// KSTART < KEND.
void PLEXAD(int nfiles, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kstart, double kend,
            std::span<const int> flags, DrawnColumns& drawn);
// The same with every curve scaled to a largest absolute value of 1
// inside KSTART..KEND.
void PLEXAN(int nfiles, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kstart, double kend,
            std::span<const int> flags, DrawnColumns& drawn);

// Plot Argument (dialog 144), Plot Phase (146), Plot Amplitude (144) and
// Plot Backscattering Amplitude (148) of .INF and .REF files.
void PLTARG();
void PLTPHA();
void PLTAMP();
void PLTBSA();

// Normalize of those four: each flagged curve of XCOL and YCOL as the last
// drawing left them runs from 0 to 1 over KMIN..KMAX, then is drawn with
// `title`; "Status: Kmax <= Kmin" when the range is empty.
void PLNORM(int ncurv, std::span<const int> n_points, std::span<const std::string> names, float kmin, float kmax,
            std::span<const int> flags, const std::string& title, DrawnColumns& drawn);

// Raw Data: the signals of up to 10 .INI files in the plot window, through
// a console dialogue.
void PLTRAW();

}  // namespace plot
