// Journal and measurement names derived from a base name.
#pragma once
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// The journal and .INI names offered for a measurement made from the file
// `name`: its text before the first "." (blanks inside it kept, those at
// its end dropped) followed by ".JOU" and ".INI" (offered_name); a base
// longer than 10 characters is shortened from its end, so that the whole
// extension fits the 14-character names.
void NAMJOU(const std::string& name, FixedText<14>& journal_name, FixedText<14>& ini_name);

}  // namespace core
