#include "core/files/cnvrti.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "core/files/clock.h"
#include "core/blocks/comdir.h"
#include "core/files/crjou.h"
#include "core/choosers/datapath.h"
#include "core/blocks/eqini.h"
#include "core/files/framed.h"
#include "core/console/errbox.h"
#include "core/files/inilayout.h"
#include "core/blocks/ininam.h"
#include "core/files/numfmt.h"
#include "core/files/rnwini.h"
#include "core/files/wnwini.h"
#include "numeric/bragsc.h"
#include "numeric/drank.h"
#include "numeric/report.h"
#include "kit/session/replace_file.h"

namespace core {
namespace {

constexpr unsigned char kOlderRecordFormat = 253;  // first byte of files older still: not converted
constexpr int kEndOfFile = -1;                     // error number shown for a file that ends too early
constexpr float kHcOverKeV = 12398.4678f;          // hc in eV Angstrom, as the old files used it
constexpr float kHcSquared = 153722000.0f;         // the single nearest to 12398.4678^2
constexpr float kHcBragg = 12398.501f;             // hc in eV Angstrom of the Bragg rescale

// Slots of the 16 header values of an old file (0-based).
namespace old {
constexpr std::size_t kPreEdgeEnd = 0, kPreEdgeC = 1, kPreEdgeD = 2, kEdgeEnergy = 3, kEdgeShift = 4;
constexpr std::size_t kNormalisationEnergy = 5, kPreliminaryJump = 6, kBackgroundMin = 7, kBackgroundMax = 8;
constexpr std::size_t kDSpacing = 9, kUnsetDSpacingFlag = 10, kEdgeJump = 13, kSmoothing = 14, kWeighting = 15;
}  // namespace old

// The content of an old-format file.
struct OldIni {
  std::string raw_name;
  std::vector<std::string> names;
  std::vector<float> energy, mux;
  std::array<float, 16> header{};
  std::int32_t background_points = 0;
  bool background_unreadable = false;
};

enum class OldRead { kRead, kShort, kPointsBeyondCapacity, kNamesBeyondCapacity };

// Reads the old layout as one little-endian byte stream: 2 bytes skipped, a
// real not used, NPTS and NAVG, the raw name and NAVG names (14 characters
// each), NPTS (energy, MuX) pairs, 16 header values, NPTS pairs not used,
// NB and NB triples not used. Counts are checked before they are used.
OldRead RDINI(std::span<const unsigned char> file, OldIni& result) {
  RecordReader stream(file);
  if (!stream.get_text(2) || !stream.get_real()) return OldRead::kShort;
  const auto n_points = stream.get_int();
  const auto n_names = stream.get_int();
  if (!n_points || !n_names) return OldRead::kShort;
  if (*n_points < 0 || static_cast<std::size_t>(*n_points) > kMaxPoints) return OldRead::kPointsBeyondCapacity;
  if (*n_names < 0 || static_cast<std::size_t>(*n_names) > kMaxNames) return OldRead::kNamesBeyondCapacity;
  const auto raw_name = stream.get_text(kFileNameLength);
  if (!raw_name) return OldRead::kShort;
  result.raw_name = *raw_name;
  for (std::int32_t i = 0; i < *n_names; ++i) {
    const auto name = stream.get_text(kFileNameLength);
    if (!name) return OldRead::kShort;
    result.names.push_back(*name);
  }
  const std::size_t n = static_cast<std::size_t>(*n_points);
  if (stream.remaining() < n * 8 + 16 * 4 + n * 8) return OldRead::kShort;
  for (std::size_t i = 0; i < n; ++i) {
    result.energy.push_back(*stream.get_real());
    result.mux.push_back(*stream.get_real());
  }
  for (float& value : result.header) value = *stream.get_real();
  stream.get_text(n * 8);  // second set of pairs: not used
  const auto n_background = stream.get_int();
  if (!n_background || *n_background < 0 || static_cast<std::size_t>(*n_background) > kMaxPoints ||
      stream.remaining() < 12 * static_cast<std::size_t>(*n_background)) {
    result.background_unreadable = true;
  } else {
    result.background_points = *n_background;
  }
  return OldRead::kRead;
}

// The old layout has no signature, so only a file that reads as a
// measurement is taken for one: at least two points, energies strictly
// ascending, every energy, MuX and header value finite.
bool plausible_old_measurement(const OldIni& file) {
  auto finite = [](float value) { return std::isfinite(value); };
  if (file.energy.size() < 2) return false;
  if (!std::all_of(file.energy.begin(), file.energy.end(), finite) ||
      !std::all_of(file.mux.begin(), file.mux.end(), finite) ||
      !std::all_of(file.header.begin(), file.header.end(), finite))
    return false;
  return std::adjacent_find(file.energy.begin(), file.energy.end(),
                            [](float before, float after) { return !(after > before); }) == file.energy.end();
}

// Suffix of the copy of an old file kept before its conversion. Names the
// program chooses have at most 14 characters, so a name that ends in these
// 18 can never be one of its own files.
constexpr char kOriginalSuffix[] = ".before-conversion";

// A copy of the old file kept before its conversion: the path it was
// made at, or the error number of the step that failed.
struct KeptOriginal {
  std::string path;
  int error = 0;
};

// Keeps a copy of the old file at `path` in a new file beside the file
// itself (links followed, where the conversion's temporary file goes)
// whose name ends in the suffix above (then "-2", "-3", ... when taken),
// with the file's owner, group, permissions and access list, on the disk
// before the conversion is written; never replaces a file.
KeptOriginal keep_original(const std::string& path) {
  const std::string file = kit::followed_file(path);
  KeptOriginal kept;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    kept.path = file + kOriginalSuffix + (attempt > 1 ? std::string("-").append(std::to_string(attempt)) : "");
    if (kit::copy_file(file, kept.path, kept.error) || kept.error != EEXIST) return kept;
  }
  return kept;
}

// Removes the copy kept by keep_original when it goes while the old file
// is still in place: a conversion that was not written leaves no copy of
// its own behind. Once the converted file is there, the copy stays.
class OwnCopy {
 public:
  OwnCopy(const std::string& path, const std::string& old_bytes) : path_(path), old_bytes_(old_bytes) {}
  ~OwnCopy() {
    std::string now;
    if (copy_.empty() || !read_file(path_, now) || now != old_bytes_) return;
    std::error_code ignored;
    std::filesystem::remove(copy_, ignored);
  }
  OwnCopy(const OwnCopy&) = delete;
  OwnCopy& operator=(const OwnCopy&) = delete;
  void made(const std::string& copy) { copy_ = copy; }

 private:
  const std::string& path_;
  const std::string& old_bytes_;
  std::string copy_;
};

// Lines of a text file (LF or CR LF), each cut or blank-padded to `width`.
std::vector<std::string> read_lines(const std::string& path, std::size_t width, std::size_t max_lines) {
  std::vector<std::string> lines;
  std::ifstream in(resolve_file_name(path), std::ios::binary);
  std::string line;
  while (lines.size() < max_lines && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(width, ' ');
    lines.push_back(line);
  }
  return lines;
}

// A Fw.d input field: blanks are ignored; without a decimal point the
// digits carry `decimals` implied decimals. Empty or unreadable: 0.
float read_fixed_field(const std::string& field, int decimals) {
  std::string digits;
  for (char c : field)
    if (c != ' ') digits += (c == 'd' || c == 'D') ? 'E' : c;
  if (digits.empty()) return 0.0f;
  char* end = nullptr;
  const float value = std::strtof(digits.c_str(), &end);
  if (end != digits.c_str() + digits.size()) return 0.0f;
  return digits.find('.') == std::string::npos ? static_cast<float>(value / std::pow(10.0, decimals)) : value;
}

// 1-based number of the last of `texts` that occurs in `line`; 0 for none.
std::int32_t last_found(const std::string& line, std::span<const char* const> texts) {
  std::int32_t found = 0;
  for (std::size_t m = 0; m < texts.size(); ++m)
    if (line.find(texts[m]) != std::string::npos) found = static_cast<std::int32_t>(m + 1);
  return found;
}

std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

int CNVRTI(const std::string& ini_name) {
  const std::string path = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, ini_name));
  std::string bytes;
  if (!file_exists(path) || !read_file(path, bytes)) {
    ERRBOX("File " + path + " does not exist.");
    return kIniMissing;
  }
  const std::span<const unsigned char> file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (decode_ini(file, kMaxPoints).framing != IniFraming::kNotCurrent) {
    ERRBOX("File " + path + " is damaged or not a measurement file; it was not read.");
    return kIniUnreadable;
  }
  if (!file.empty() && file[0] == kOlderRecordFormat) {
    ERRBOX("File " + path + " has an older record format that cannot be converted.");
    return kIniUnreadable;
  }

  OldIni old_file;
  switch (RDINI(file, old_file)) {
    case OldRead::kRead:
      break;
    case OldRead::kShort:
      ERRBOX("I/O error " + std::to_string(kEndOfFile) + " while reading file " + trimmed(ini_name));
      return kIniUnreadable;
    case OldRead::kPointsBeyondCapacity:
      ERRBOX("File " + path + " cannot be converted: its number of points is outside 0 to " +
                    std::to_string(kMaxPoints) + ".");
      return kIniUnreadable;
    case OldRead::kNamesBeyondCapacity:
      ERRBOX("File " + path + " cannot be converted: its number of file names is outside 0 to " +
                    std::to_string(kMaxNames) + ".");
      return kIniUnreadable;
  }
  if (!plausible_old_measurement(old_file)) {
    ERRBOX("File " + path + " is damaged or not a measurement file; it was not read.");
    return kIniUnreadable;
  }
  if (old_file.background_unreadable)
    ERRBOX("I/O error " + std::to_string(kEndOfFile) + " while reading file " + trimmed(ini_name));

  std::array<float, 16>& old = old_file.header;
  const std::string journal = journal_of(ini_name);
  const std::string journal_path = data_path(COMDIR.WRKDIR, COMDIR.LENWRK, journal);
  // What the conversion starts from; it is written only while both files
  // are still these (a journal that cannot be read ends it there).
  MeasurementFiles read{bytes, std::nullopt};
  (void)read_journal(resolve_file_name(journal_path), read.journal);
  if (old[old::kDSpacing] == 0.0f || old[old::kUnsetDSpacingFlag] != 0.0f) {
    std::fill(old.begin() + old::kDSpacing, old.begin() + old::kDSpacing + 4, 0.0f);
    for (const std::string& line : read_lines(journal_path, 81, std::size_t(-1))) {
      const std::size_t at = line.find("DSPACE=");
      if (at == std::string::npos) continue;
      old[old::kDSpacing] = read_fixed_field(line.substr(std::min(at + 7, line.size()), 10), 6);
      break;
    }
  }

  std::int32_t ipar[kIparSize] = {};
  float rpar[kRparSize] = {};
  const std::int32_t n_points = static_cast<std::int32_t>(old_file.energy.size());
  ipar[ipar::kPoints] = n_points;
  ipar[ipar::kFileCount] = static_cast<std::int32_t>(old_file.names.size());
  ipar[ipar::kBackgroundCount] = old_file.background_points;
  if (old[old::kEdgeJump] != 0.0f)
    ipar[ipar::kStep] = ipar::kStepNormalised;
  else if (old[old::kSmoothing] != 0.0f && ipar[ipar::kBackgroundCount] != 0)
    ipar[ipar::kStep] = ipar::kStepBackground;
  else if (old[old::kEdgeEnergy] != 0.0f)
    ipar[ipar::kStep] = ipar::kStepEdge;
  else if (old[old::kPreEdgeEnd] != 0.0f)
    ipar[ipar::kStep] = ipar::kStepPreEdge;

  rpar[rpar::kDSpacing] = old[old::kDSpacing];
  rpar[rpar::kPreEdgeStart] = n_points > 0 ? old_file.energy[0] : 0.0f;
  rpar[rpar::kPreEdgeEnd] = old[old::kPreEdgeEnd];
  rpar[rpar::kPreEdgeC] = kHcOverKeV * old[old::kPreEdgeC];
  rpar[rpar::kPreEdgeD] = kHcSquared * old[old::kPreEdgeD];
  rpar[rpar::kEdgeEnergy] = old[old::kEdgeEnergy];
  rpar[rpar::kEdgeShift] = old[old::kEdgeShift];
  rpar[rpar::kBackgroundMin] = old[old::kBackgroundMin];
  rpar[rpar::kBackgroundMax] = old[old::kBackgroundMax];
  rpar[rpar::kSmoothing] = old[old::kSmoothing];
  rpar[rpar::kWeighting] = old[old::kWeighting];
  rpar[rpar::kPreliminaryJump] = old[old::kPreliminaryJump];
  rpar[rpar::kNormalisationEnergy] = old[old::kNormalisationEnergy];
  rpar[rpar::kEdgeJump] = old[old::kEdgeJump];
  ipar[ipar::kMonitor] = ipar::kMonitorNone;

  // Kind of experiment, source, energy shift and pre-edge kind from the
  // journal; the texts are blank-padded, so "Fluorescence" matches 2 and 3.
  static constexpr const char* kExperiments[] = {"Transmission   ", "Fluorescence   ", "Fluorescence   ",
                                                 "unknown        "};
  static constexpr const char* kSources[] = {"Stanford  ", "Daresbury ", "Brookhaven", "Cornell   ",
                                             "unknown   ", "LURE      ", "Tsukuba   ", "unknown   ",
                                             "unknown   ", "ESRF      ", "Feff      "};
  const std::vector<std::string> lines = read_lines(journal_path, 255, 40);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("Type of experiment") != std::string::npos) {
      ipar[ipar::kExperiment] = last_found(line, kExperiments);
    } else if (line.find("Location of radiation source") != std::string::npos) {
      ipar[ipar::kSource] = last_found(line, kSources);
    } else if (line.find("Energy axis was shifted from") != std::string::npos) {
      // A value that cannot be read leaves the slot at 0.
      float shifted_from = 0.0f;
      if (read_free(std::string_view(line).substr(29), shifted_from) == FreeStatus::ok)
        rpar[rpar::kMonitorEdge] = shifted_from;
    } else if (ipar[ipar::kStep] >= ipar::kStepEdge && line.find("PREEDGE") != std::string::npos) {
      const bool polynomial = i + 1 < lines.size() && lines[i + 1].find("polynomial") != std::string::npos;
      ipar[ipar::kPreEdgeKind] = polynomial ? 2 : 1;
      ++i;  // the line read for the pre-edge kind
    }
  }

  // After background removal the background starts at the point of the
  // E - E0 axis (rescaled by Bragg's law with the edge step's shift) nearest
  // to EVKMIN. Without a d-spacing that fits the edge energy there is no
  // such axis: the file is not converted rather than the program ended.
  if (ipar[ipar::kStep] >= ipar::kStepBackground && n_points > 0) {
    const float d_spacing = rpar[rpar::kDSpacing];
    if (!(d_spacing > 0.0f) || old[old::kEdgeEnergy] < kHcBragg / (2.0f * d_spacing)) {
      ERRBOX("File " + path + " cannot be converted: its d-spacing does not fit its edge energy.");
      return kIniUnreadable;
    }
    std::vector<float> relative(old_file.energy.size());
    numeric::BRAGSC(old_file.energy, rpar[rpar::kEdgeShift], old[old::kEdgeEnergy], old[old::kEdgeEnergy], d_spacing,
                    relative);
    ipar[ipar::kBackgroundFirst] = numeric::RANK(old[old::kBackgroundMin], relative) + 1;
  }

  // Signals that give the old MuX back: ln(S1/S2) in transmission, S2/S1
  // otherwise.
  std::vector<float> signal1(old_file.mux.size()), signal2(old_file.mux.size()), signal3(old_file.mux.size());
  for (std::size_t i = 0; i < old_file.mux.size(); ++i) {
    if (ipar[ipar::kExperiment] == ipar::kTransmission) {
      signal1[i] = static_cast<float>(std::exp(static_cast<double>(old_file.mux[i])));
      signal2[i] = 1.0f;
    } else {
      signal1[i] = 1.0f;
      signal2[i] = old_file.mux[i];
    }
  }
  // The conversion replaces the file: its bytes are kept beside it first,
  // once nothing that would stop the conversion is known. Both are done
  // while no other save enters the folder.
  const std::string paths[] = {path, resolve_file_name(journal_path)};
  const ClockTime now = clock_now();
  KeptOriginal original;
  {
    const SaveLock lock(paths);
    if (!lock.held()) numeric::fatal_exit(write_failure_message(lock.busy_path(), kit::kFolderBusy));
    require_unchanged(paths[0], paths[1], read);
    for (const std::string& replaced : paths)
      if (const int refused = kit::replace_refusal(replaced))
        numeric::fatal_exit(write_failure_message(replaced, refused));
    OwnCopy own_copy(path, bytes);
    original = keep_original(path);
    if (original.error == 0) {
      own_copy.made(original.path);
      // A conversion rewrites the same measurement: its journal stays,
      // whatever an earlier choice had left due for removal.
      forget_scheduled_journals();
      std::string date = date_mmddyy(now);
      date.resize(9, ' ');
      // Named by its name where it is beside the measurement's own name,
      // else (the measurement a link) by its path.
      const std::string kept_as = original.path.substr(0, original.path.find_last_of('/')) ==
                                          path.substr(0, path.find_last_of('/'))
                                      ? original.path.substr(original.path.find_last_of('/') + 1)
                                      : original.path;
      // The converted measurement and the line saying so in its journal
      // are one change.
      rewrite_measurement(paths[0],
                          encode_ini("CONVERTED", old_file.energy, signal1, signal2, signal3, ipar, rpar,
                                     FixedText<4>().str()),
                          paths[1],
                          {" " + date + "     " + time_hhmmss(now) +
                           ": Converted .INI file to version 3.0; the original is kept as " + kept_as},
                          read);
    }
  }
  if (original.error != 0) {
    ERRBOX("File " + path + " was not converted: a copy of it could not be kept beside it. " +
           write_failure_message(original.path, original.error));
    return kIniUnreadable;
  }
  ININAM.RAWNAM = old_file.raw_name;
  for (std::size_t i = 0; i < old_file.names.size(); ++i) ININAM.NAMLST[i] = old_file.names[i];
  return kIniRead;
}

}  // namespace core
