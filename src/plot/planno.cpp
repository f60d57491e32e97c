// Annotation markers and lines.
#include "plot/planno.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"

namespace plot {
namespace {

// The lowest graphics y of a mark.
constexpr float kLowestMark = 0.1f;

// Codes 1 to 4 select a colour name; any other code passes an empty name to IGrColour.
const char* colour_name(int code) {
  switch (code) {
    case 1:
      return "BLA";
    case 2:
      return "R";
    case 3:
      return "BLU";
    case 4:
      return "G";
    default:
      return "";
  }
}

// Rounds to the nearest integer, so a stored 1.9999 still selects kind 2 rather than 1.
int rounded(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

void annotation_point(float xp, float yp, float& xg, float& yg) {
  kit::IPgUnitsToGrUnits(xp, yp, xg, yg);
  // Only y is raised to the floor; x is used as converted.
  yg = std::max(yg, kLowestMark);
}

void PLANNO(std::span<const float> records, int count) {
  for (int i = 0; i < count; ++i) {
    // Record i begins i * 10 words in, so records must hold count * 10 words.
    const std::span<const float> record = records.subspan(static_cast<std::size_t>(i) * kAnnotationWords);
    // The colour is set before the kind is checked, so it changes even for a record that draws
    // nothing.
    kit::IGrColour(colour_name(rounded(record[ann::kColour])));
    float xg, yg;
    switch (rounded(record[ann::kKind])) {
      case 1:
        annotation_point(record[ann::kX1], record[ann::kY1], xg, yg);
        kit::IGrMarker(xg, yg, rounded(record[ann::kStyle]));
        break;
      case 2:
        // Both endpoints of a line are clamped separately, so a line reaching below the floor is
        // flattened there.
        kit::IGrLineType(rounded(record[ann::kStyle]));
        annotation_point(record[ann::kX1], record[ann::kY1], xg, yg);
        kit::IGrMoveTo(xg, yg);
        annotation_point(record[ann::kX2], record[ann::kY2], xg, yg);
        kit::IGrLineTo(xg, yg);
        break;
      default:
        break;
    }
  }
}

}  // namespace plot
