// Multi-curve and one-curve plots in the plot window, with zoom, range
// entry, saving and printing.
#pragma once
#include <complex>
#include <span>
#include <string>

namespace plot {

// The legend key of a curve name: the name up to its first "." when that
// stands at position 8 or later (at most 12 characters), else its first
// 12 characters.
std::string curve_key(const std::string& name);

// Up to 10 curves (column k of X and Y starts `ndim` values after column
// k-1; drawn curves need ndim 4096) with keys from `names`, over
// XMIN..XMAX cut to the flagged curves' data, and `n_annotations` records
// of `annotations`. Serves the plot window until the user leaves it or
// saves the data. `status` gets the kit's error code of the last drawing
// (drawing sets no field-read error, so never 1), or kPlotEscaped when the
// user left the plot with the Escape key. No flagged curve: returns at
// once, drawing nothing.
void MIXPLO(std::span<const float> x, std::span<const float> y, int ndim, int ncurv, std::span<const int> n_points,
            std::span<const std::string> names, std::span<const int> flags, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax,
            std::span<const float> annotations, int n_annotations, int& status);

// chi(k) curves in double precision (columns of 4096), weighted by k^kw,
// through CHIWPL.
void CHIPLO(int ncurv, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kmin, double kmax,
            std::span<const int> flags);
// The single-precision half of CHIPLO: titles "Chi" or "Chi * k ** KW".
void CHIWPL(int ncurv, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const float> k, std::span<const float> chi, int kw, float kmin, float kmax,
            std::span<const int> flags);
// The title of a k-weighted chi plot.
std::string chi_title(int kw);

// One curve of n_points points; `status` gets the last range entry's.
void ONEPLO(std::span<const float> x, std::span<const float> y, int n_points, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax,
            std::span<const float> annotations, int n_annotations, int& status);

// Every curve, with a legend box of `nleg` lines: a first character 1..9
// is a key in that curve's style, 0 or blank a plain text line.
void LEGPLO(std::span<const float> x, std::span<const float> y, int ndim, int ncurv, std::span<const int> n_points,
            std::span<const std::string> legend, int nleg, const std::string& title, const std::string& xlabel,
            const std::string& ylabel, float xmin, float xmax, std::span<const float> annotations,
            int n_annotations, int& status);
// The legend box of LEGPLO.
void LEGBOX(int nleg, std::span<const std::string> legend);

// One measured curve (Y column 1) and its proposed new values (column 2,
// marked), with a numbered table of the points when few are shown.
// `status` gets the last range entry's (1 escape), and kPlotEscaped when
// the user left the plot with the Escape key.
void MODPLO(const std::string& name, std::span<const float> x, std::span<const float> y, int ndim, int n_points,
            float xmin, float xmax, std::span<const float> annotations, int n_annotations, int& status);
// The title of MODPLO: the name (at most 24 characters) and ": Modify",
// cut to 24 characters.
std::string modify_title(const std::string& name);

}  // namespace plot
