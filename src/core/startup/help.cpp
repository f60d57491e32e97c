#include "core/startup/help.h"

#include <algorithm>

#include "core/blocks/comdir.h"
#include "core/console/console_io.h"

namespace core {
namespace {

// The manual folder whole, beside HLPDIR: the block holds 255 bytes, and
// the program's folder may be longer.
std::string& whole_help_directory() {
  static std::string folder;
  return folder;
}

}  // namespace

void keep_help_directory(const std::string& folder) {
  whole_help_directory() = folder;
  COMDIR.HLPDIR = folder;
  COMDIR.LENHLP = static_cast<std::int32_t>(std::min(folder.size(), COMDIR.HLPDIR.capacity));
}

std::string help_page_path() {
  const int length = std::clamp<int>(COMDIR.LENHLP, 0, COMDIR.HLPDIR.capacity);
  const std::string held = COMDIR.HLPDIR.str().substr(0, static_cast<std::size_t>(length));
  // A full block is the beginning of a longer folder when the one kept
  // whole begins with it.
  const std::string& whole = whole_help_directory();
  const bool longer = held.size() == COMDIR.HLPDIR.capacity && whole.starts_with(held);
  return (longer ? whole : held) + "Help.htm";
}

void open_help_page() { console_io().help_file(help_page_path()); }

}  // namespace core
