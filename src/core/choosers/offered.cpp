// The name a chooser offers for a new file made from another one.
#include "core/choosers/offered.h"

#include <algorithm>
#include <cassert>

namespace core {

std::string offered_name(std::string_view source_name, std::string_view extension, std::size_t width) {
  assert(extension.size() < width);
  std::string_view base = source_name.substr(0, source_name.find('.'));
  const std::size_t end = base.find_last_not_of(' ');
  base = end == std::string_view::npos ? std::string_view() : base.substr(0, end + 1);
  const std::size_t room = width - extension.size();
  return std::string(base.substr(0, std::min(base.size(), room))) + std::string(extension);
}

}  // namespace core
