// Where windows open on the screen, free of any toolkit: the two program
// windows side by side inside the screen's free area, or overlapping as
// little as the screen allows; a dialog inside the free area.
#pragma once

namespace kit {

// A rectangle in screen pixels; x grows to the right, y downward.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// A window's outer size (frame included) as the program would like it,
// and the least it may shrink to before it overlaps its neighbour.
struct WantedSize {
  int width = 0, height = 0;
  int least_width = 0;
};

struct FirstPlaces {
  ScreenRect plot;     // the plot window, at the left
  ScreenRect console;  // the console, at the right
};

// The first places of the plot window and the console inside `free_area`
// (the screen without panels). Both stand at its top. When both wanted
// widths fit they stand side by side at their wanted widths; otherwise
// both shrink in proportion, not below their least widths, and when even
// those do not fit the console keeps to the right edge, over the plot's
// right part. Heights are cut to the free area.
FirstPlaces PlaceFirstWindows(const ScreenRect& free_area, const WantedSize& plot, const WantedSize& console);

// The outer place of a dialog that would like `width` x `height` pixels:
// its size cut to the free area; at (x, y) when the program gives a place
// (both >= 0), moved as little as needed to lie inside the free area;
// else centred in it.
ScreenRect PlaceDialog(const ScreenRect& free_area, int width, int height, int x, int y);

}  // namespace kit
