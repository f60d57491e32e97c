// Preparation of a fit: the kind of data file, the fit type it implies,
// the reliable k range of the references, the index ranges of the fit
// and the error list of the pre-fit check.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace fit {

// Kind of a data file by the text after its first "." (any case): "CHI"
// and "CAL" chi(k), "INF" filtered chi, "FT" a transform.
enum class DataKind { chi, filtered, transform, other };
DataKind data_kind(std::string_view file_name);

// The fit type for the data at hand: the space of `fit_type` kept (k for
// negative types, R for the others, 0 included), the kind of data from
// the file: −1 chi in k, −2 transform in k, 2 chi in R, 1 transform in R.
int fit_type_for(int fit_type, DataKind kind);

// Error of every data value from the answer to the data error question:
// a transform's real and imaginary parts each get answer/√2.
double data_error_value(double answer, DataKind kind);

// The reliable k range of the references (1/Å): shell 1's, narrowed by
// the correction reference's when a correction is in use and by every
// further shell's; then raised to √(−0.262467·E0_low) when a shell's
// lowest E0 removes more than the reference's start but less than kmin².
// `low` and `high` hold the correction reference's range at 0 and shell
// w's at w.
struct KRange {
  double low = 0, high = 0;
};
KRange reference_reliable_range(std::span<const double> low, std::span<const double> high,
                                int n_shells, int correction_kind,
                                std::span<const double> e0_lower, double kmin);

// The question for data without errors, "Enter a value for the error in
// your data: ", asked until a number larger than 0 is taken (each
// residual is divided by it); every error (for a transform each real and
// imaginary part, as data_error_value) gets it.
// An escape changes nothing and returns false: the reading ends there.
bool ask_data_error(std::span<double> errors, DataKind kind);

// Index ranges of a fit, 0-based and inclusive: the data points around
// [kmin, kmax], the data points inside the references' reliable range,
// and the R points around [rmin, rmax].
struct IndexRanges {
  int ik1 = 0, ik2 = -1, ikr1 = 0, ikr2 = -1, ir1 = 0, ir2 = -1;
};
IndexRanges fit_index_ranges(std::span<const double> k, std::span<const double> r, double kmin,
                             double kmax, KRange reliable, double rmin, double rmax);

// Adds one error of the pre-fit check to the console: the list's head the
// first time (ok still 1), then an empty line and the text with its blanks
// normalised; ok becomes 0.
void ERRLST(int& ok, std::string text);

}  // namespace fit
