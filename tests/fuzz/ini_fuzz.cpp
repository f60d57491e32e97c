// Measurement (.INI) files, framed and of the old format, as a plot reads
// them: RNWINI (converting an old file through CNVRTI) and RDMUX.
//
// Input: the file, then the journal of an old file, then 4 parameter
// bytes: the journal's length (16 bits), the x kind and the y kind.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/inilayout.h"
#include "core/files/rdmux.h"
#include "core/files/rnwini.h"
#include "harness.h"

namespace {

constexpr char kName[] = "F.INI";
constexpr char kJournal[] = "F.JOU";
constexpr char kKept[] = "F.INI.before-conversion";

// Everything a plot gets from one read, bit for bit.
struct Read {
  int status = 0;
  std::string title, xtal;
  std::vector<std::int32_t> ipar;
  std::vector<std::uint32_t> rpar, x, y;
  std::vector<std::string> boxes;
  bool refused = false;
  bool operator==(const Read&) const = default;
};

std::vector<std::uint32_t> bits(std::span<const float> values) {
  std::vector<std::uint32_t> out;
  for (float v : values) out.push_back(std::bit_cast<std::uint32_t>(v));
  return out;
}

// Reads the file with the header and the arrays first filled by `seed`,
// as if another measurement had been read before.
Read read_after(int seed, int xkind, int ykind) {
  using core::EQINI;
  for (std::size_t k = 0; k < core::kIparSize; ++k) EQINI.IPAR[k] = static_cast<std::int32_t>(seed * (k + 3));
  std::fill(std::begin(EQINI.RPAR), std::end(EQINI.RPAR), 0.5f * static_cast<float>(seed));
  std::vector<float> x(core::kMaxPoints, static_cast<float>(seed)), y = x;
  Read read;
  core::FixedText<14> title;
  const fuzz::Outcome outcome =
      fuzz::run_reader([&] { read.status = core::RDMUX(kName, title, x, y, xkind, ykind); });
  read.refused = outcome.refused;
  read.boxes = outcome.boxes;
  if (read.status != core::kIniRead) return read;
  read.title = title.str();
  read.xtal = EQINI.XTAL.str();
  read.ipar.assign(std::begin(EQINI.IPAR), std::end(EQINI.IPAR));
  read.rpar = bits(EQINI.RPAR);
  const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(EQINI.IPAR[core::ipar::kPoints], 0, 4096));
  if (!read.refused) {
    read.x = bits(std::span(x).first(n));
    read.y = bits(std::span(y).first(n));
  }
  return read;
}

}  // namespace

VORN_FUZZ_ENTRY(ini) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  const std::size_t journal_length =
      std::min<std::size_t>(split.parameters[0] | (split.parameters[1] << 8), split.file.size());
  const fuzz::Bytes file = split.file.first(split.file.size() - journal_length);
  const fuzz::Bytes journal = split.file.last(journal_length);
  const int xkind = 1 + split.parameters[2] % 3, ykind = 1 + split.parameters[3] % 4;
  const std::string original(file.begin(), file.end());

  auto install = [&] {
    fuzz::clear_folders();
    fuzz::write_file(fuzz::work_file(kName), file);
    if (!journal.empty()) fuzz::write_file(fuzz::work_file(kJournal), journal);
  };
  install();
  const Read first = read_after(1, xkind, ykind);
  const std::string after = fuzz::read_back(fuzz::work_file(kName));
  if (first.status == core::kIniRead) {
    const std::span<const std::int32_t> ipar(core::EQINI.IPAR);
    fuzz::expect(first.refused || core::usable_corrections(ipar), "read with point corrections it cannot use");
    if (after != original) {
      fuzz::expect(fuzz::read_back(fuzz::work_file(kKept)) == original,
                   "converted without keeping the original bytes");
      const auto* bytes = reinterpret_cast<const unsigned char*>(after.data());
      fuzz::expect(core::decode_ini(std::span(bytes, after.size()), core::kMaxPoints).framing ==
                       core::IniFraming::kCurrent,
                   "converted into a file that does not read");
    }
  } else {
    fuzz::expect(after == original, "refused, yet the file changed");
    fuzz::expect(!fuzz::exists(fuzz::work_file(kKept)), "refused, yet a copy was kept");
    const std::string journal_after = fuzz::read_back(fuzz::work_file(kJournal));
    fuzz::expect(journal_after == std::string(journal.begin(), journal.end()), "refused, yet the journal changed");
  }

  // The same file after another measurement gives the same result.
  install();
  const Read second = read_after(-7, xkind, ykind);
  if (first == second) return;
  std::string differs;
  if (first.status != second.status || first.refused != second.refused) differs += " status";
  if (first.title != second.title || first.xtal != second.xtal) differs += " texts";
  if (first.ipar != second.ipar) differs += " IPAR";
  if (first.rpar != second.rpar) differs += " RPAR";
  if (first.x != second.x || first.y != second.y) differs += " x/y";
  if (first.boxes != second.boxes) differs += " boxes";
  fuzz::fail("the result depends on what was read before:" + differs);
}
