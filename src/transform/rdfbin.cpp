// Reading FEFF's all-paths file feff.bin in its binary and packed-text forms.
#include "transform/rdfbin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "core/choosers/datapath.h"
#include "core/console/lentrm.h"
#include "core/console/strdbl.h"
#include "core/files/padval.h"
#include "core/files/rdline.h"

namespace transform {
namespace {

constexpr double kBohr = 0.529177249;          // Å per bohr
constexpr double kRydberg = 13.605698;         // eV per rydberg
constexpr double kHartree = 27.211396;         // eV per hartree
constexpr std::size_t kTitleLength = 80;       // a header line of a reference
constexpr std::size_t kLabelLength = 6;        // a potential's label
constexpr std::size_t kLineLength = 128;       // lines of the packed-text form
constexpr std::size_t kWordLength = 40;        // a number's text on a tagged line
constexpr std::size_t kFirstBytes = 78;        // what tells the two forms apart

// Cuts `text` to at most `width` characters, then pads with spaces to exactly `width`, so titles
// and labels always have a fixed length; "Cu" at width 6 becomes "Cu" and four spaces.
std::string fixed(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// True when every value is finite; an empty span gives true.
bool all_finite(std::span<const float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A complex value counts as finite only when both its real and imaginary parts are.
bool all_finite(std::span<const std::complex<float>> values) {
  return std::all_of(values.begin(), values.end(),
                     [](std::complex<float> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); });
}

// ---- Binary form ----------------------------------------------------------

// The records of a Fortran sequential binary file: each framed by its byte
// length as a little-endian 32-bit integer before and after.
class Records {
 public:
  explicit Records(std::string_view bytes) : bytes_(bytes) {}

  // True only when the position sits exactly at the end; a trailing fragment too short to frame a
  // record leaves this false, and `next` then fails on it.
  bool at_end() const { return pos_ == bytes_.size(); }
  // The number of records `next` has accepted; the error messages of `read_binary` number a record
  // from it.
  int count() const { return count_; }

  // The next record's bytes; false when the file ends or its framing is
  // broken.
  bool next(std::string_view& payload) {
    // A record needs its two 4-byte lengths, so fewer than 8 remaining bytes fail; a negative
    // leading length fails before it is cast to an unsigned size.
    std::int32_t head = 0, tail = 0;
    if (bytes_.size() - pos_ < 8 || !int_at(bytes_, pos_, head) || head < 0) return false;
    const std::size_t length = static_cast<std::size_t>(head);
    // Written as a subtraction so that a huge length cannot overflow `pos_ + 8 + length`; a
    // 10-byte payload needs 18 bytes from `pos_`.
    if (bytes_.size() - pos_ - 8 < length) return false;
    // The trailing length must repeat the leading one exactly, otherwise the framing counts as
    // broken.
    if (!int_at(bytes_, pos_ + 4 + length, tail) || tail != head) return false;
    // The payload excludes both frames, and the position moves past the payload plus its two
    // lengths.
    payload = bytes_.substr(pos_ + 4, length);
    pos_ += 8 + length;
    ++count_;
    return true;
  }

  // Builds the value little-endian: the loop runs from the highest byte down, shifting left each
  // time, so the byte at `at + 3` ends as the high byte; bytes 10 00 00 00 give 16. With fewer
  // than four bytes left, it returns false and leaves `value` untouched.
  static bool int_at(std::string_view bytes, std::size_t at, std::int32_t& value) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    value = static_cast<std::int32_t>(bits);
    return true;
  }

  // Reinterprets the four bytes as a float through memcpy; when the bytes run short, `bits` stays
  // 0 and the result is 0.0f.
  static float float_at(std::string_view bytes, std::size_t at) {
    std::int32_t bits = 0;
    int_at(bytes, at, bits);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  int count_ = 0;
};

// Reads the records in a fixed order: the title count, then for each title a length record and a
// text record, then the header of ten 4-byte words, the labels, the atomic numbers, the four
// energy arrays, and finally the paths. Any failure returns `unreadable` with a message naming the
// file and a record number taken from the count of records accepted so far.
FeffBinRead read_binary(std::string_view bytes, std::string_view name, FeffBin& out) {
  Records records(bytes);
  std::string_view rec;
  auto fail = [&](const std::string& what) {
    return FeffBinRead{FeffBinError::unreadable,
                       "Error reading " + std::string(name) + ", record " + std::to_string(records.count() + 1) +
                           ": " + what,
                       {}};
  };
  // The next record, at least `size` bytes long.
  auto take = [&](std::size_t size) { return records.next(rec) && rec.size() >= size; };
  // Reads the i-th 4-byte word of the current record. `take` has already checked the record's
  // size, so the read stays inside it.
  auto int_of = [&](std::size_t i) {
    std::int32_t v = 0;
    Records::int_at(rec, 4 * i, v);
    return static_cast<int>(v);
  };
  auto float_of = [&](std::size_t i) { return Records::float_at(rec, 4 * i); };
  const char* const kShort = "record missing or shorter than its contents";

  // The first record holds the number of title lines.
  if (!take(4)) return fail(kShort);
  const int n_titles = int_of(0);
  if (n_titles < 0 || n_titles > kMaxFeffTitles) return fail("number of title lines out of range");
  for (int t = 0; t < n_titles; ++t) {
    if (!take(4)) return fail(kShort);
    // A negative length is treated as 0. The text record that follows is cut to this length and
    // then padded to 80 characters.
    const int length = std::max(0, int_of(0));
    // `take(0)` accepts a title text record of any size, even an empty one.
    if (!take(0)) return fail(kShort);
    out.titles.push_back(fixed(rec.substr(0, std::min<std::size_t>(rec.size(), static_cast<std::size_t>(length))),
                               kTitleLength));
  }
  // The ten header words: words 0–3 and 7–9 are integers, and words 4–6 are floats.
  if (!take(40)) return fail(kShort);
  const int ne = int_of(0), npot = int_of(1);
  out.edge_hole = int_of(2);
  out.momentum_code = int_of(3);
  out.norman_radius = float_of(4);
  out.chemical_potential = float_of(5);
  out.edge_energy = float_of(6);
  out.k0_index = int_of(7);
  out.calc_code = int_of(8);
  out.l0 = int_of(9);
  // Energies in the binary form are in rydberg.
  out.energy_to_ev = kRydberg;
  if (ne < 1 || ne > kMaxFeffEnergies) return fail("number of energy points out of range");
  if (npot < 0 || npot > kMaxFeffPotentials) return fail("number of potentials out of range");
  // `npot1` counts potentials 0 through `npot` inclusive, so one label and one atomic number are
  // read per potential.
  const std::size_t n = static_cast<std::size_t>(ne), npot1 = static_cast<std::size_t>(npot) + 1;

  // All labels sit in one record, six bytes each; with `npot` 2 the record must hold 18 bytes.
  if (!take(kLabelLength * npot1)) return fail(kShort);
  for (std::size_t p = 0; p < npot1; ++p) out.labels.push_back(std::string(rec.substr(kLabelLength * p, kLabelLength)));
  if (!take(4 * npot1)) return fail(kShort);
  for (std::size_t p = 0; p < npot1; ++p) out.atomic_numbers.push_back(int_of(p));

  // Each point is an interleaved real/imaginary pair, 8 bytes per point. The finite check covers
  // the whole vector, which starts empty because the result was reset.
  auto complex_array = [&](std::vector<std::complex<float>>& values) {
    if (!take(8 * n)) return false;
    for (std::size_t i = 0; i < n; ++i) values.emplace_back(float_of(2 * i), float_of(2 * i + 1));
    return all_finite(values);
  };
  auto real_array = [&](std::vector<float>& values, std::size_t count) {
    if (!take(4 * count)) return false;
    for (std::size_t i = 0; i < count; ++i) values.push_back(float_of(i));
    return all_finite(values);
  };
  const char* const kArray = "array record missing, short or not finite";
  // The short-circuit order fixes the record order: central phase, energies, momentum, grid. The
  // first failure stops the reading.
  if (!complex_array(out.central_phase) || !real_array(out.energies, n) || !complex_array(out.momentum) ||
      !real_array(out.grid, n))
    return fail(kArray);

  // Paths are read until the records run out or the path limit is reached; records beyond the
  // limit are left unread.
  while (!records.at_end() && static_cast<int>(out.paths.size()) < kMaxFeffPaths) {
    FeffBinPath path;
    if (!take(4)) return fail(kShort);
    path.index = int_of(0);
    // The 20-byte path record holds the leg count, the degeneracy, one word that is not read,
    // reff, and the amplitude ratio.
    if (!take(20)) return fail(kShort);
    const int legs = int_of(0);
    path.degeneracy = float_of(1);
    path.reff = float_of(3);
    path.amplitude_ratio = float_of(4);
    if (legs < 1 || legs > kMaxFeffLegs) return fail("number of legs out of range");
    if (!std::isfinite(path.degeneracy) || !std::isfinite(path.reff) || !std::isfinite(path.amplitude_ratio))
      return fail("path parameters not finite");
    const std::size_t nleg = static_cast<std::size_t>(legs);
    if (!take(4 * nleg)) return fail(kShort);
    for (std::size_t j = 0; j < nleg; ++j) {
      path.potentials.push_back(int_of(j));
      // Each leg's potential must index one of the labels read above, 0..npot.
      if (path.potentials.back() < 0 || path.potentials.back() > npot) return fail("potential index out of range");
    }
    std::vector<float> coordinates, unused;
    // The coordinates come as x, y, z per leg, so the record holds `3 * nleg` floats.
    if (!real_array(coordinates, 3 * nleg)) return fail(kArray);
    for (std::size_t j = 0; j < nleg; ++j)
      path.ends.push_back({coordinates[3 * j], coordinates[3 * j + 1], coordinates[3 * j + 2]});
    for (int a = 0; a < 3; ++a)
      if (!real_array(unused, nleg)) return fail(kArray);  // the two angles and the leg lengths
    // Each energy point is a separate 8-byte record: the amplitude, then the phase.
    for (std::size_t i = 0; i < n; ++i) {
      if (!take(8)) return fail(kShort);
      path.amplitude.push_back(float_of(0));
      path.phase.push_back(float_of(1));
    }
    if (!all_finite(path.amplitude) || !all_finite(path.phase)) return fail(kArray);
    out.paths.push_back(std::move(path));
  }
  // A file whose arrays all read correctly but which holds no path is still an error.
  if (out.paths.empty()) return fail("no path in the file");
  // A default-constructed result means no error and no warnings.
  return {};
}

// ---- Packed-text form -----------------------------------------------------

class PadReader {
 public:
  // The reader keeps only the first error in `result_`. Every check returns false after recording
  // its error, so checks chain with && and ||.
  PadReader(std::istream& in, std::string_view name, FeffBin& out) : in_(in), name_(name), out_(out) {}

  FeffBinRead read();

 private:
  // The next line into line_; false (with the error set) at the end of the
  // input or on a failed read.
  bool next_line() {
    // The code treats -1 as the end of the input and any other negative value as a failed read.
    // `line_` is sized to the length read, or emptied on a negative result.
    length_ = core::RDLINE(in_, line_, kLineLength);
    line_.resize(static_cast<std::size_t>(std::max(length_, 0)));
    if (length_ == -1) return fail(FeffBinError::missing_data, "");
    if (length_ < 0) return fail(FeffBinError::unknown_error, "");
    return true;
  }
  // Records only the first error, so later failures cannot overwrite it. It always returns false,
  // so `cond || fail(...)` has the value of `cond`.
  bool fail(FeffBinError error, std::string line) {
    if (result_.error == FeffBinError::none) {
      result_.error = error;
      result_.line = std::move(line);
    }
    return false;
  }
  bool tagged(std::string_view tag) {
    return line_.starts_with(tag) || fail(FeffBinError::wrong_format, line_);
  }
  // The words of the current line after its two-character tag.
  std::vector<std::string> words(int max_words) const {
    // Skips the two tag characters; a line shorter than two characters gives no words.
    return core::SPLITW(std::string_view(line_).substr(std::min<std::size_t>(2, line_.size())), max_words, kWordLength);
  }
  bool integer(const std::string& word, int& value) {
    std::int32_t v = 0;
    int status = 0;
    core::STRINT(word, v, status);
    value = v;
    // `value` is assigned even when the conversion fails; in that case the current line is
    // recorded as bad data.
    return status == 0 || fail(FeffBinError::bad_data, line_);
  }
  bool real(const std::string& word, double& value) {
    int status = 0;
    core::STRDBL(word, value, status);
    return (status == 0 && std::isfinite(value)) || fail(FeffBinError::bad_data, line_);
  }
  bool in_range(int value, int lo, int hi) {
    return (value >= lo && value <= hi) || fail(FeffBinError::bad_data, line_);
  }
  // Maps how a packed read ended onto the error kinds. A read that completed but stored fewer than
  // `nmax` values counts as missing data.
  bool pad_end(const core::PadArray& read, int nmax) {
    switch (read.end) {
      case core::PadEnd::complete: return read.stored == nmax || fail(FeffBinError::missing_data, "");
      case core::PadEnd::end_of_input: return fail(FeffBinError::missing_data, "");
      case core::PadEnd::read_error: return fail(FeffBinError::unknown_error, "");
      case core::PadEnd::wrong_tag: return fail(FeffBinError::wrong_format, read.bad_line);
      case core::PadEnd::no_field: return fail(FeffBinError::bad_data, read.bad_line);
    }
    // Reached only for an end kind outside the listed cases, which still counts as a failure.
    return false;
  }
  bool reals(std::vector<float>& values, int count) {
    // The vector is sized to `count` before reading so the packed reader can fill it in place.
    values.assign(static_cast<std::size_t>(count), 0.0f);
    if (!pad_end(core::read_pad_reals(in_, npack_, values, count), count)) return false;
    return all_finite(values) || fail(FeffBinError::bad_data, "a packed number out of range");
  }
  bool complexes(std::vector<std::complex<float>>& values, int count) {
    values.assign(static_cast<std::size_t>(count), {});
    if (!pad_end(core::read_pad_complex(in_, npack_, values, count), count)) return false;
    return all_finite(values) || fail(FeffBinError::bad_data, "a packed number out of range");
  }
  bool header();
  bool path_from_line();

  std::istream& in_;
  std::string_view name_;
  FeffBin& out_;
  FeffBinRead result_;
  std::string line_;
  int length_ = 0;
  int npot_ = 0, ne_ = 0, npack_ = 0;
  bool extra_arrays_ = false;
};

// The header is read in a fixed sequence: the form line, the counts line "#_", the title lines
// "#\"", the edge line "#&", the atoms line "#@", and then three packed arrays.
bool PadReader::header() {
  if (!next_line()) return false;
  if (!line_.starts_with("#_feff.bin") && !line_.starts_with("#_feff.pad"))
    return fail(FeffBinError::wrong_format, line_);
  // Both accepted first words are ten characters long, so the version must follow them directly as
  // " v03".
  if (line_.substr(10, 4) != " v03") return fail(FeffBinError::unknown_version, line_);

  if (!next_line() || !tagged("#_")) return false;
  const std::vector<std::string> counts = words(7);
  int n_titles = 0, flag1 = 0, flag2 = 0;
  // Three counts mean npot, ne and npack, with no titles and both flags 0. Six counts add the
  // title count and the two flags; any other count of words is missing data.
  if (counts.size() == 3) {
    if (!integer(counts[0], npot_) || !integer(counts[1], ne_) || !integer(counts[2], npack_)) return false;
  } else if (counts.size() == 6) {
    if (!integer(counts[0], n_titles) || !integer(counts[1], npot_) || !integer(counts[2], ne_) ||
        !integer(counts[3], flag1) || !integer(counts[4], flag2) || !integer(counts[5], npack_))
      return false;
  } else {
    return fail(FeffBinError::missing_data, line_);
  }
  // A complex value of npack-character fields must fit a line after its tag.
  if (!in_range(n_titles, 0, kMaxFeffTitles) || !in_range(npot_, 0, kMaxFeffPotentials) ||
      !in_range(ne_, 1, kMaxFeffEnergies) || !in_range(npack_, 1, static_cast<int>(kLineLength - 1) / 2))
    return false;
  // A nonzero flag marks a file with extra arrays before the paths; this adds the console warning
  // but does not stop the reading.
  if (flag1 != 0 || flag2 != 0) {
    extra_arrays_ = true;
    result_.warnings = {"----  Warning reading FEFF.BIN file= " + std::string(name_),
                        "     This feff.bin file was made for XANES and DOS calculations.",
                        "     Check the results carefully or make feff.bin for EXAFS.", "---- "};
  }
  for (int t = 0; t < n_titles; ++t) {
    if (!next_line() || !tagged("#\"")) return false;
    // A title is the text after its two-character tag, cut or padded to 80 characters.
    out_.titles.push_back(fixed(std::string_view(line_).substr(2), kTitleLength));
  }

  if (!next_line() || !tagged("#&")) return false;
  const std::vector<std::string> edge = words(6);
  if (edge.size() < 6) return fail(FeffBinError::missing_data, line_);
  if (!integer(edge[0], out_.edge_hole) || !integer(edge[1], out_.calc_code) || !integer(edge[2], out_.l0) ||
      !real(edge[3], out_.norman_radius) || !real(edge[4], out_.chemical_potential) ||
      !real(edge[5], out_.edge_energy))
    return false;
  // Energies in the packed-text form are in hartree.
  out_.energy_to_ev = kHartree;

  if (!next_line() || !tagged("#@")) return false;
  const int npot1 = npot_ + 1;
  // The atoms line holds all `npot1` labels first, then all `npot1` atomic numbers; with `npot` 1
  // that is four words, such as "Cu O 29 8".
  const std::vector<std::string> atoms = words(2 * npot1);
  if (static_cast<int>(atoms.size()) < 2 * npot1) return fail(FeffBinError::missing_data, line_);
  for (int p = 0; p < npot1; ++p) {
    out_.labels.push_back(fixed(atoms[static_cast<std::size_t>(p)], kLabelLength));
    int z = 0;
    if (!integer(atoms[static_cast<std::size_t>(npot1 + p)], z)) return false;
    out_.atomic_numbers.push_back(z);
  }
  // This form has no energy mesh: the three arrays are the central phase, the momentum and the
  // grid, in that order.
  return complexes(out_.central_phase, ne_) && complexes(out_.momentum, ne_) && reals(out_.grid, ne_);
}

// The path whose "##" line is the current line, with its six arrays.
bool PadReader::path_from_line() {
  // The "##" line holds the index, the leg count, the degeneracy, reff and the amplitude ratio,
  // followed by one potential per leg.
  const std::vector<std::string> numbers = words(5 + kMaxFeffLegs);
  if (numbers.size() < 5) return fail(FeffBinError::missing_data, line_);
  FeffBinPath path;
  int legs = 0;
  double reff_angstrom = 0;
  if (!integer(numbers[0], path.index) || !integer(numbers[1], legs) || !in_range(legs, 1, kMaxFeffLegs) ||
      !real(numbers[2], path.degeneracy) || !real(numbers[3], reff_angstrom) ||
      !real(numbers[4], path.amplitude_ratio))
    return false;
  // This form gives reff in Å; the conversion works in bohr.
  path.reff = reff_angstrom / kBohr;
  // The number of potentials needed is known only once the leg count has been parsed.
  if (static_cast<int>(numbers.size()) < 5 + legs) return fail(FeffBinError::missing_data, line_);
  const std::string header_line = line_;
  for (int j = 0; j < legs; ++j) {
    int potential = 0;
    if (!integer(numbers[static_cast<std::size_t>(5 + j)], potential) || !in_range(potential, 0, npot_)) return false;
    path.potentials.push_back(potential);
  }
  std::vector<float> coordinates, unused;
  // The coordinates are packed as x, y, z per leg.
  if (!reals(coordinates, 3 * legs)) return false;
  for (int j = 0; j < legs; ++j) {
    const std::size_t at = 3 * static_cast<std::size_t>(j);
    path.ends.push_back({coordinates[at], coordinates[at + 1], coordinates[at + 2]});
  }
  for (int a = 0; a < 3; ++a)
    if (!reals(unused, legs)) return false;  // the two angles and the leg lengths
  // The amplitude and the phase each hold `ne_` values.
  if (!reals(path.amplitude, ne_) || !reals(path.phase, ne_)) return false;
  out_.paths.push_back(std::move(path));
  return true;
}

FeffBinRead PadReader::read() {
  if (!header()) return result_;
  // Paths until the end of the input; a file made for XANES or DOS has
  // further packed arrays before the first one, which are passed over.
  for (;;) {
    length_ = core::RDLINE(in_, line_, kLineLength);
    line_.resize(static_cast<std::size_t>(std::max(length_, 0)));
    if (length_ == -1) break;
    if (length_ < 0) {
      fail(FeffBinError::unknown_error, "");
      return result_;
    }
    // Lines starting with "!" or "$" are skipped only in a file with extra arrays, and only before
    // its first path; anywhere else they fail as lines without the "##" tag.
    if (extra_arrays_ && out_.paths.empty() && (line_.starts_with("!") || line_.starts_with("$"))) continue;
    if (!tagged("##") || !path_from_line()) return result_;
    // Stops at the path limit and leaves any remaining lines unread.
    if (static_cast<int>(out_.paths.size()) == kMaxFeffPaths) break;
  }
  // A header with no path after it is missing data.
  if (out_.paths.empty()) {
    fail(FeffBinError::missing_data, "");
    return result_;
  }
  // The energy points end where the real momentum reaches its largest value.
  const auto largest = std::max_element(out_.grid.begin(), out_.grid.end());
  const std::size_t n = static_cast<std::size_t>(largest - out_.grid.begin()) + 1;
  out_.grid.resize(n);
  out_.central_phase.resize(n);
  out_.momentum.resize(n);
  for (FeffBinPath& path : out_.paths) {
    path.amplitude.resize(n);
    path.phase.resize(n);
  }
  return result_;
}

}  // namespace

// `unknown_error` and `unreadable` share the same text, and `none` gives an empty string.
std::string feff_bin_error_text(FeffBinError error) {
  switch (error) {
    case FeffBinError::wrong_format: return "wrong format";
    case FeffBinError::bad_data: return "bad data";
    case FeffBinError::missing_data: return "missing data";
    case FeffBinError::unknown_version: return "unknown version of feff.bin";
    case FeffBinError::unknown_error:
    case FeffBinError::unreadable: return "unknown error";
    case FeffBinError::none: break;
  }
  return "";
}

// Looks only at the first 78 bytes: they must begin with "#_feff" or contain "v03" somewhere.
bool is_packed_feff_bin(std::string_view bytes) {
  const std::string_view first = bytes.substr(0, std::min(bytes.size(), kFirstBytes));
  return first.starts_with("#_feff") || first.find("v03") != std::string_view::npos;
}

// The result is reset before reading because the reader only appends to its vectors.
FeffBinRead RDFPAD(std::istream& in, std::string_view name, FeffBin& result) {
  result = FeffBin{};
  return PadReader(in, name, result).read();
}

FeffBinRead RDFBIN(std::string_view bytes, std::string_view name, FeffBin& result) {
  // The packed-text form is copied into a string stream so it can be read line by line.
  if (is_packed_feff_bin(bytes)) {
    std::istringstream in{std::string(bytes)};
    return RDFPAD(in, name, result);
  }
  result = FeffBin{};
  return read_binary(bytes, name, result);
}

// On an open failure the result is reset, so no data from an earlier file remains in it.
FeffBinRead read_feff_bin_file(const std::string& path, FeffBin& result) {
  std::string bytes;
  if (!core::read_file(path, bytes)) {
    result = FeffBin{};
    return {FeffBinError::unreadable, "Cannot open " + path, {}};
  }
  return RDFBIN(bytes, path, result);
}

}  // namespace transform
