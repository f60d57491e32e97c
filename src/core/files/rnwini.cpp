#include "core/files/rnwini.h"

#include <algorithm>
#include <cassert>

#include "core/files/cnvrti.h"
#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/blocks/eqini.h"
#include "core/files/inilayout.h"
#include "core/console/errbox.h"

namespace core {
namespace {

DecodedIni decode_file(const std::string& path, std::size_t max_points, std::string& bytes) {
  if (!read_file(path, bytes)) return {IniFraming::kDamaged, {}};
  return decode_ini(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), max_points);
}

}  // namespace

int RNWINI(const std::string& ini_name, FixedText<14>& title, std::span<float> energy,
           std::span<float> signal1, std::span<float> signal2, std::span<float> signal3,
           std::span<std::int32_t> ipar, std::span<float> rpar, FixedText<4>& xtal, std::string* bytes_read) {
  assert(ipar.size() >= kIparSize && rpar.size() >= kRparSize);
  const std::string path = data_path(COMDIR.WRKDIR, COMDIR.LENWRK, ini_name);
  if (!file_exists(path)) {
    ERRBOX("File " + path + " does not exist.");
    return kIniMissing;
  }
  const std::size_t max_points =
      std::min({energy.size(), signal1.size(), signal2.size(), signal3.size(), kMaxPoints});
  std::string bytes;
  DecodedIni file = decode_file(path, max_points, bytes);
  if (file.framing == IniFraming::kNotCurrent) {
    // Only an unframed old-format file is converted, once; CNVRTI reports
    // everything it refuses.
    if (CNVRTI(ini_name) != kIniRead) return kIniUnreadable;
    file = decode_file(path, max_points, bytes);
  }
  if (file.framing != IniFraming::kCurrent) {
    ERRBOX("File " + path + " is damaged or not a measurement file; it was not read.");
    return kIniUnreadable;
  }

  if (bytes_read) *bytes_read = std::move(bytes);
  const IniContent& content = file.content;
  title = content.title;
  // The whole header is cleared first: slots a version 2.3 file does not
  // hold must not keep what the measurement read before left there.
  std::fill(ipar.begin(), ipar.begin() + kIparSize, 0);
  std::fill(rpar.begin(), rpar.begin() + kRparSize, 0.0f);
  std::copy(content.ipar.begin(), content.ipar.end(), ipar.begin());
  std::copy(content.rpar.begin(), content.rpar.end(), rpar.begin());
  // A version 2.3 header holds 19 corrections; a larger count names
  // corrections its layout lost, so only those stored are applied.
  const auto stored = static_cast<std::int32_t>(correction_capacity(content.ipar.size()));
  if (ipar[ipar::kCorrectionCount] > stored) ipar[ipar::kCorrectionCount] = stored;
  xtal = content.xtal;
  if (content.version < 3.01f && ipar[ipar::kMonitor] == ipar::kMonitorMux) ipar[ipar::kMonitor] = ipar::kMonitorNone;
  std::copy(content.energy.begin(), content.energy.end(), energy.begin());
  std::copy(content.signal1.begin(), content.signal1.end(), signal1.begin());
  std::copy(content.signal2.begin(), content.signal2.end(), signal2.begin());
  std::copy(content.signal3.begin(), content.signal3.end(), signal3.begin());
  return kIniRead;
}

}  // namespace core
