// Writing reference (.REF) files.
#include "core/files/dwrref.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

#include "core/blocks/capacity.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/files/idxwin.h"
#include "core/files/numfmt.h"
#include "core/files/channel.h"
#include "core/console/msglin.h"

namespace core {
namespace {

constexpr std::size_t kRefNameLength = kExafsNameLength;  // output names of references

// An all-blank text gives the empty string, and "AB  " gives "AB".
std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The numbers of a .REF file of `data` (refers to both arguments).
WrittenNumbers ref_numbers(const FilterRanges& ranges, const ReferenceData& data) {
  // Each span views a field of `data` in place, so the result must not outlive `data`.
  const auto one = [](const double& value) { return std::span<const double>(&value, 1); };
  // The three columns after k are cut to k's length, the same rows that ref_file_lines writes.
  WrittenNumbers numbers{{{"the coordination number", one(data.coordination)},
                          {"the distance R", one(data.distance)},
                          {"the edge shift", one(data.edge_shift)}},
                         {{"k", data.k},
                          {"chi", data.chi.first(data.k.size())},
                          {"the amplitude", data.amplitude.first(data.k.size())},
                          {"the phase", data.phase.first(data.k.size())}}};
  // The filter-range numbers follow the reference's own three numbers.
  for (const WrittenValues& value : filter_range_values(ranges)) numbers.header.push_back(value);
  return numbers;
}

}  // namespace

// Leading blanks are skipped. An all-blank name makes `first` npos, the min turns it into an empty
// text, offered_name returns ".REF", and the result is "UNKNOWN.REF".
std::string ref_default_name(std::string_view source_name) {
  // The source's own base, blanks inside it kept (offered_name drops
  // those at its end).
  const std::size_t first = source_name.find_first_not_of(' ');
  const std::string name =
      offered_name(source_name.substr(std::min(first, source_name.size())), ".REF", kRefNameLength);
  return name == ".REF" ? "UNKNOWN.REF" : name;
}

std::vector<std::string> ref_file_lines(std::string_view source_name, std::string_view own_name,
                                        const FilterRanges& ranges, const ReferenceData& data,
                                        std::span<const std::string> comments) {
  const std::size_t n = data.k.size();
  // The point count comes from k alone; the other columns may be longer, and only their first n
  // entries are written.
  assert(data.chi.size() >= n && data.amplitude.size() >= n && data.phase.size() >= n);
  const int n_comments = static_cast<int>(comments.size());
  std::vector<std::string> lines;
  lines.push_back(header_line(source_name, "%Source file."));
  lines.push_back(int_header(n_comments + (ranges.ft_type == 0 ? 15 : 16), "%Start of data."));
  lines.push_back(int_header(static_cast<int>(n), "%Number of points."));
  lines.push_back(real_header(data.coordination, 10, 3, "%Coordination number."));
  lines.push_back(real_header(data.distance, 11, 4, "%Absorber-scatterer distance (Angstrom)."));
  // The reference's own name is cut or padded to 13 characters on its line.
  append_filter_ranges(lines, ranges, fixed_field(own_name, kRefNameLength));
  lines.push_back(real_header(data.edge_shift, 10, 3,
                              "%Shift of edge energy with respect to inflection point (eV)."));
  // Each comment line gets one leading blank.
  for (const std::string& comment : comments) lines.push_back(" " + comment);
  for (std::size_t i = 0; i < n; ++i) {
    const double row[4] = {data.k[i], data.chi[i], data.amplitude[i], data.phase[i]};
    lines.push_back(g15_row(row, 4));
  }
  return lines;
}

FileStatus write_ref_file(const std::string& path, std::string_view source_name,
                          std::string_view own_name, const FilterRanges& ranges,
                          const ReferenceData& data, std::span<const std::string> comments) {
  std::vector<std::string> trimmed;
  // Trailing blanks are trimmed before the lines are built; SWRREF calls ref_file_lines directly
  // and keeps its fixed-width fields.
  for (const std::string& comment : comments) trimmed.push_back(without_trailing_blanks(comment));
  return write_number_file(path, ref_file_lines(source_name, own_name, ranges, data, trimmed),
                           ref_numbers(ranges, data));
}

void DWRREF(const ReferenceData& data, std::string_view source_name, const FilterRanges& ranges,
            std::span<const std::string> comments, const OutputRule& inputs) {
  std::string name = ref_default_name(source_name);
  // The name is padded to the chooser's field length; its trailing blanks are dropped again before
  // it is used.
  name.resize(kRefNameLength, ' ');
  int status = kCancelled;
  GTFTYP("Reference File", ".REF", name, status, inputs);
  if (status != kChosen) return;
  const auto [first, count] = inner_window(data.k, ranges.k_min_forward, ranges.k_max_forward);
  // Only the spans are narrowed; coordination, distance and edge shift are copied unchanged, and
  // the spans still view the caller's arrays.
  ReferenceData written = data;
  written.k = data.k.subspan(first, count);
  written.chi = data.chi.subspan(first, count);
  written.amplitude = data.amplitude.subspan(first, count);
  written.phase = data.phase.subspan(first, count);
  // The unpadded name serves both as the file's name in the reference directory and as the text on
  // its own-name line.
  const std::string chosen = without_trailing_blanks(name);
  const FileStatus result = write_ref_file(ref_path(chosen), source_name, chosen, ranges, written, comments);
  if (!result.ok) io_error_exit(result);
}

std::string swrref_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  // "FE.CHI" gives "FE.REF", and "FE" gives "FEREF" because the whole name is kept.
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot + 1)) + "REF";
}

FileStatus SWRREF(std::span<const float> k, std::span<const float> chi,
                  std::span<const float> amplitude, std::span<const float> phase,
                  std::string_view name, const FilterRanges& ranges, float distance,
                  float coordination, float edge_shift, std::span<const std::string> comments,
                  std::size_t comment_length) {
  const std::string output_name = swrref_name(name);
  const std::string path = work_path(output_name);

  // Window from the point nearest the lower to the point nearest the upper
  // forward-transform limit, on the single-precision grid.
  std::size_t first = 0, end = 0;
  // An empty k grid leaves the window empty, so only the header is written.
  if (!k.empty()) {
    const int n_points[1] = {static_cast<int>(k.size())};
    int ilo[1] = {1}, ihi[1] = {1};
    IDXWIN(k, static_cast<float>(ranges.k_min_forward), static_cast<float>(ranges.k_max_forward),
           static_cast<int>(k.size()), 1, n_points, ilo, ihi);
    // IDXWIN's indices are 1-based and inclusive: ilo 3 and ihi 7 give indices 2 to 6, which is
    // five points. An ihi below ilo gives no points.
    first = static_cast<std::size_t>(ilo[0] - 1);
    end = ihi[0] >= ilo[0] ? static_cast<std::size_t>(ihi[0]) : first;
  }
  // The single-precision points are widened to double so the double-precision line and number
  // routines can take them.
  std::vector<double> k_d, chi_d, amp_d, phase_d;
  for (std::size_t i = first; i < end; ++i) {
    k_d.push_back(k[i]);
    chi_d.push_back(chi[i]);
    amp_d.push_back(amplitude[i]);
    phase_d.push_back(phase[i]);
  }
  // The field order is coordination, distance, edge shift, while this function takes distance
  // before coordination.
  const ReferenceData data{coordination, distance, edge_shift, k_d, chi_d, amp_d, phase_d};
  std::vector<std::string> fields;
  // Comments are cut or padded to `comment_length` and keep their trailing blanks.
  for (const std::string& comment : comments) fields.push_back(fixed_field(comment, comment_length));

  const WrittenNumbers numbers = ref_numbers(ranges, data);
  // A non-empty refusal returns failure with that message before the existence notice or any
  // write.
  if (std::string refusal = not_finite_refusal(output_name, numbers); !refusal.empty()) return {false, refusal};
  // An existing file is only reported; the write that follows replaces it.
  if (file_exists(path)) {
    write_channel_line(2, "");
    write_channel_line(2, "File " + output_name + " already exists!");
  }
  // The full given name is written as the source, and the derived name is written on the own-name
  // line.
  FileStatus status = write_number_file(path, ref_file_lines(name, output_name, ranges, data, fields), numbers);
  if (!status.ok) return status;
  // The system's full name of the file, whole (a long folder or a blank
  // in it does not cut it), and the blank that ends its field.
  std::error_code error;
  // With an error_code, std::filesystem::absolute does not throw. It reports failure through
  // `error`, which is not checked here.
  const std::string full = std::filesystem::absolute(resolve_file_name(path), error).string();
  write_channel_line(2, "");
  write_channel_line(2, "*** File " + full + "  has been created. ***");
  // After the creation notice the routine waits for RETURN before returning.
  PRSRET(1);
  return status;
}

}  // namespace core
