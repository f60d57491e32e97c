// Head of a raw beamline file: its first lines, where the data begin, how
// many columns a row has, and which laboratory wrote it.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reduction {

// Lines of the head kept by the import, and their width.
inline constexpr int kHeadLines = 128;
inline constexpr std::size_t kHeadLineWidth = 255;
// Most columns a raw row may have.
inline constexpr int kMaxRawColumns = 64;

// Radiation sources as the journal numbers them.
namespace source {
inline constexpr int kDaresbury = 2;
inline constexpr int kBrookhaven = 3;
inline constexpr int kSsrl = 4;
inline constexpr int kUnknown = 5;
inline constexpr int kLure = 6;
inline constexpr int kTsukuba = 7;
inline constexpr int kFeff = 11;
}  // namespace source

// The journal's names of the sources 1..11 and of the kinds of
// experiment 1..4.
inline const std::array<std::string, 11> kSourceNames = {"Stanford", "Daresbury", "Brookhaven", "SSRL",
                                                         "unknown",  "LURE",      "Tsukuba",    "Spring-8",
                                                         "unknown",  "ESRF",      "Feff"};
inline const std::array<std::string, 4> kExperimentTexts = {
    "Transmission", "Fluorescence with single element detector", "Fluorescence with multi element detector",
    "unknown"};

// Energy units of the import's unit list.
namespace energy_unit {
inline constexpr int kEV = 1;
inline constexpr int kKeV = 2;
inline constexpr int kDegree = 3;
inline constexpr int kMillidegree = 4;
}  // namespace energy_unit

// What the user checks in the import dialog, as the head leaves it: the
// column table (energy, I0, It, last for the sample, then the same for the
// monitor; 1-based), the energy unit, the kind of experiment and the
// monochromator plane (hkl as one integer, 0 unknown).
struct RawSettings {
  std::array<std::int32_t, 8> columns = {1, 2, 3, 4, 1, 2, 3, 4};
  int energy_unit = energy_unit::kEV;
  int experiment = 1;
  int reflection = 0;
};

// What the head tells.
struct RawHead {
  int n_lines = 0;  // lines of the head that count (0..128)
  int n_col = 0;    // numbers in one row (0..64)
  int n_head = 0;   // header lines in front of the data
  int source = source::kUnknown;
  RawSettings settings;  // the settings after recognition
};

// The head's lines as the import keeps them: the first 128 lines of
// `bytes` (LF or CR LF ended), each cut to 255 bytes. Blank lines, and a
// last line of only Ctrl-Z, at the end of what was taken do not count.
std::vector<std::string> raw_head_lines(std::string_view bytes);

// The number of columns of a head: the fields of its last line, at most
// 64 (0 without lines).
int raw_column_count(std::span<const std::string> lines);

// The header lines of a head: those above the closing block of lines that
// each hold `n_col` numbers in free form (0 when every line does).
int raw_header_count(std::span<const std::string> lines, int n_col);

// Analyses the head `lines` (as raw_head_lines gives them): the number of
// columns from the last line, the header as the lines above the closing
// block of rows of numbers (0 when the last line is no such row), the
// source from the first lines and what it implies for `before`. Daresbury
// files end their header at "&END" and at the comment lines after it, and
// may spread one row over several lines.
RawHead analyse_raw_head(std::span<const std::string> lines, const RawSettings& before);

// The option of the import's source list that shows source `code`.
int source_option(int code);

// Whether energies of a file of `source` must be taken as millidegrees
// whatever unit the user chose: Daresbury files without "SOX1" in line 3.
bool energies_always_millidegrees(int source, std::span<const std::string> lines);

}  // namespace reduction
