#include "core/choosers/namjou.h"

namespace core {

void NAMJOU(const std::string& name, FixedText<14>& journal_name, FixedText<14>& ini_name) {
  constexpr std::size_t kLongestBase = 14 - 4;
  const std::string base = name.substr(0, std::min(name.find_first_of(" ."), kLongestBase));
  journal_name = base + ".JOU";
  ini_name = base + ".INI";
}

}  // namespace core
