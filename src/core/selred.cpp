/*
 * Asks for an .INI file for data reduction, starting from INIFNM; on a choice it stores the name
 * as RAWNAM and passes it to NAMJOU.
 */
#include "core/selred.h"

#include <string>

#include "core/gtfnam.h"
#include "core/ininam.h"
#include "core/namjou.h"

namespace core {

void SELRED(int& status) {
  const std::string extensions[] = {".INI"};
  std::string name = ININAM.INIFNM.str();
  GTFNAM("Select file for Data Reduction", extensions, name, status);
  if (status != kChosen) return;
  ININAM.RAWNAM = name;
  NAMJOU(name, ININAM.JOUNAM, ININAM.INIFNM);
}

}  // namespace core
