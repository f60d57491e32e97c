// The texts of a fit: the solver's termination messages, the limit
// report, the residual checks, the range check, the fit log's blocks and
// the tables of deviations and cross-correlations. Pure functions over
// plain values; the commands write their lines to the console or the log.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fit/engine/fit_engine.h"

namespace fit {

// The console message of lmdif's termination codes 4 to 8 (the caller
// pauses after it); empty for every other code.
std::string lmdrv_message(int info);

// "Shell n" and the line of the parameter, for each fitted parameter that
// ended on a limit (slots N..C4).
std::vector<std::string> limit_report_lines(std::span<const LimitHit> hits);

// The two console lines of a residual evaluation that could not run:
// n free parameters against `free_count` free flags, or m residuals
// against n_k points.
std::vector<std::string> residual_check_lines(ResidualCheck check, int n, int free_count, int m,
                                              int n_k);

// What the range check compares, k in 1/Å and E0 limits in eV.
struct RangeCheckInput {
  double kmin = 0, kmax = 0;
  double data_first_k = 0, data_last_k = 0;  // reliable range of the data file
  double reference_low = 0, reference_high = 0;  // combined range of the references
  std::vector<double> e0_lower;                  // lower E0 limit of each shell
  // Counts of the fit: residuals, free parameters, independent points.
  int n_residuals = 0, n_free = 0;
  double n_idp = 0;
  // The errors of the data in the fit range and where they stand (k in
  // 1/Å, or R in Å for transform data).
  std::vector<double> error_positions, errors;
};

// The console lines of every failed condition (all are tested); none
// when the fit range lies within the reliable ranges, there are more
// residuals than free parameters, fewer free parameters than independent
// points, and every data error in the range is positive (the first
// that is not is named).
std::vector<std::string> range_check_lines(const RangeCheckInput& input);

// The head of a fit in the log, before the parameter table: lines as
// they stand in the file.
std::vector<std::string> fit_log_head(int n_free, const std::string& date,
                                      const std::string& time);

// Whether `first` and `second`, the first two lines of a file, are how
// the program's logs begin: a blank line, then a blank and a row of at
// least 59 "=" (the head of a fit, of an Errors or Correlations block or
// of a Compare Models stamp). Trailing blanks and a CR are allowed.
bool begins_as_log(std::string_view first, std::string_view second);

// The announcement on the console and in the log head.
std::string fit_announcement(int n_free);

// The lines of the Results block around the parameter table: the lines
// before it, and the label and value lines after it (file lines).
std::vector<std::string> results_head();
std::vector<std::string> results_figures(int k_weight, const FitOutcome& outcome);

// A figure of merit as the value line writes it: the goodness of fit
// (figure 0) as F10.4, the misfits (figures 1 to 4) as F10.6; asterisks
// when it does not fit the ten characters; one the fit could not compute
// (kUndefinedFigure) as kUndefinedText, right-aligned.
inline constexpr std::string_view kUndefinedText = "undefined";
std::string figure_field(int figure, double value);

// The frame of the Errors and Correlations blocks: the lines before the
// table (file lines); the stamp line takes the date and time.
std::vector<std::string> report_block_head(const std::string& date, const std::string& time);

// The cross-correlation list of the free parameters (XCORLG): 80-character
// texts, nothing for fewer than two parameters.
std::vector<std::string> cross_correlation_lines(const ShellModel& model, int n_par,
                                                 std::span<const double> correlations);

// The table of values and standard deviations (SDTABL) after its summary
// line: heading, underline and one text per shell.
std::vector<std::string> deviation_table_lines(
    const ShellModel& model, std::span<const std::string> backscatterers,
    const std::array<ShellModel::Row, kMaxShells>& deviations);

// A parameter field of the tables: the value as a fixed-point number
// right-aligned in the first width − 1 characters and "*" (free) or a
// blank in the last (FMTPAR).
std::string parameter_field(double value, int width, int decimals, bool free);

// The parameter table (PRPARS) after its summary line: heading,
// underline (both 128 characters) and one line per shell with the
// backscatterer, the reference file and lambda, Ncor, N, Δσ², R, E0, C3
// and C4, free parameters starred (file lines).
std::vector<std::string> parameter_table_lines(const ShellModel& model,
                                               std::span<const std::string> backscatterers,
                                               std::span<const std::string> reference_files);

}  // namespace fit
