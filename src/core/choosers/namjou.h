// Journal and measurement names derived from a base name.
#pragma once
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// The base of `name` ends before its first blank or "."; the journal and
// .INI names are the base followed by ".JOU" and ".INI". A base longer than
// 10 characters is cut to 10, so that the extension always fits the
// 14-character names.
void NAMJOU(const std::string& name, FixedText<14>& journal_name, FixedText<14>& ini_name);

}  // namespace core
