#include "core/files/wnwini.h"

#include "core/blocks/comdir.h"
#include "core/files/crjou.h"
#include "core/choosers/datapath.h"
#include "core/files/inilayout.h"
#include "numeric/report.h"

namespace core {

void WNWINI(const std::string& ini_name, const std::string& title, std::span<const float> energy,
            std::span<const float> signal1, std::span<const float> signal2,
            std::span<const float> signal3, std::span<const std::int32_t> ipar,
            std::span<const float> rpar, const FixedText<4>& xtal) {
  const std::string path = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, ini_name));
  const auto bytes = encode_ini(title, energy, signal1, signal2, signal3, ipar, rpar, xtal.str());
  if (!replace_file(path, bytes)) numeric::fatal_exit("Error while writing file " + path);
  // The journal of a replaced measurement goes only now that the new one is in place.
  remove_scheduled_journal(path);
}

}  // namespace core
