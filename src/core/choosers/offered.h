// The name a chooser offers for a new file made from another one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/blocks/capacity.h"

namespace core {

// The longest name an EXAFS (.CHI, .CAL, .INF), reference or transform
// file is written under: the fit model and the transforms hold such names
// in 13 characters, so none is written longer.
inline constexpr std::size_t kExafsNameLength = kModelNameLength;

// The name offered for a file of `extension` (".REF", "_F.CHI") made from
// `source_name`: the source's text before its first "." (all of it
// without one; blanks at its end dropped), then the whole extension. When
// the two would be longer than `width`, the base is shortened from its
// end; the extension is never cut, so the name keeps its kind. `extension`
// is shorter than `width`.
std::string offered_name(std::string_view source_name, std::string_view extension, std::size_t width);

}  // namespace core
