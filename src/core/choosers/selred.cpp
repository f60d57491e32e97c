#include "core/choosers/selred.h"

#include <string>

#include "core/files/crjou.h"
#include "core/choosers/gtfnam.h"
#include "core/blocks/ininam.h"

namespace core {

void SELRED(int& status) {
  // A reduction command rewrites the .INI it reads: no journal removal
  // left over from an earlier command may touch it.
  forget_scheduled_journals();
  const std::string extensions[] = {".INI"};
  FileName name = ININAM.INIFNM;
  GTFNAM("Select file for Data Reduction", extensions, name, status);
  if (status != kChosen) return;
  // The measurement read and rewritten is the one chosen, whatever its
  // name holds (blanks, a second "."); its journal is the one its name
  // gives, as when it was written.
  ININAM.RAWNAM = name;
  ININAM.INIFNM = name;
  ININAM.JOUNAM = journal_of(name.str());
}

}  // namespace core
