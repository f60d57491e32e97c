#include "core/startup/help.h"

#include <algorithm>

#include "core/blocks/comdir.h"
#include "core/console/console_io.h"

namespace core {

std::string help_page_path() {
  const int length = std::clamp<int>(COMDIR.LENHLP, 0, COMDIR.HLPDIR.capacity);
  return COMDIR.HLPDIR.str().substr(0, static_cast<std::size_t>(length)) + "Help.htm";
}

void open_help_page() { console_io().help_file(help_page_path()); }

}  // namespace core
