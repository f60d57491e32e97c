// The figure history and the log name of the Refine button.
#include "fit/shells/refine_history.h"

#include <algorithm>

namespace fit {

void shift_history(FigureHistory& history) {
  for (auto& figure : history)
    for (int fit = kFitsKept - 1; fit > 0; --fit) figure[fit] = figure[fit - 1];
}

std::string default_log_name(std::string_view data_file) {
  constexpr std::size_t kNameLength = 20;
  std::string name;
  if (const std::size_t dot = data_file.find('.'); dot != std::string_view::npos)
    name = std::string(data_file.substr(0, std::min(dot + 1, kNameLength)));
  name += "LOG";
  name.resize(std::min(name.size(), kNameLength));
  return name;
}

}  // namespace fit
