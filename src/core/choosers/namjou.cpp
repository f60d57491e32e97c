/*
 * Derives the journal and .INI names from one source name, each fitted to kFileNameLength by
 * offered_name.
 */
#include "core/choosers/namjou.h"

#include "core/blocks/capacity.h"
#include "core/choosers/offered.h"

namespace core {

void NAMJOU(const std::string& name, FixedText<14>& journal_name, FixedText<14>& ini_name) {
  journal_name = offered_name(name, ".JOU", kFileNameLength);
  ini_name = offered_name(name, ".INI", kFileNameLength);
}

}  // namespace core
