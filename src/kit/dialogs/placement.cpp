// First places of the two windows, and the places of dialogs.
#include "kit/dialogs/placement.h"

#include <algorithm>

namespace kit {

FirstPlaces PlaceFirstWindows(const ScreenRect& free_area, const WantedSize& plot, const WantedSize& console) {
  const int room = std::max(0, free_area.width);
  int plot_width = plot.width, console_width = console.width;
  if (plot_width + console_width > room) {
    const double share = static_cast<double>(room) / (plot_width + console_width);
    plot_width = std::max(plot.least_width, static_cast<int>(plot_width * share));
    console_width = std::max(console.least_width, room - plot_width);
    plot_width = std::max(plot.least_width, std::min(plot_width, room - console_width));
    // Least widths wider than the screen: each window at most the screen.
    plot_width = std::min(plot_width, room);
    console_width = std::min(console_width, room);
  }
  FirstPlaces places;
  places.plot = {free_area.x, free_area.y, plot_width, std::min(plot.height, free_area.height)};
  // Side by side when both fit; else the console at the right edge.
  const int console_x = plot_width + console_width <= room ? free_area.x + plot_width
                                                           : free_area.x + room - console_width;
  places.console = {console_x, free_area.y, console_width, std::min(console.height, free_area.height)};
  return places;
}

ScreenRect PlaceDialog(const ScreenRect& free_area, int width, int height, int x, int y) {
  ScreenRect place;
  place.width = std::clamp(width, 0, std::max(0, free_area.width));
  place.height = std::clamp(height, 0, std::max(0, free_area.height));
  const bool given = x >= 0 && y >= 0;
  place.x = given ? x : free_area.x + (free_area.width - place.width) / 2;
  place.y = given ? y : free_area.y + (free_area.height - place.height) / 2;
  place.x = std::clamp(place.x, free_area.x, free_area.x + free_area.width - place.width);
  place.y = std::clamp(place.y, free_area.y, free_area.y + free_area.height - place.height);
  return place;
}

}  // namespace kit
