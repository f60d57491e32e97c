#include "core/choosers/selred.h"

#include <string>

#include "core/files/crjou.h"
#include "core/choosers/gtfnam.h"
#include "core/blocks/ininam.h"
#include "core/choosers/namjou.h"

namespace core {

void SELRED(int& status) {
  // A reduction command rewrites the .INI it reads: no journal removal
  // left over from an earlier command may touch it.
  forget_scheduled_journals();
  const std::string extensions[] = {".INI"};
  FileName name = ININAM.INIFNM;
  GTFNAM("Select file for Data Reduction", extensions, name, status);
  if (status != kChosen) return;
  ININAM.RAWNAM = name;
  NAMJOU(name.str(), ININAM.JOUNAM, ININAM.INIFNM);
}

}  // namespace core
