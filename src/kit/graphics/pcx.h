// PCX (ZSoft Paintbrush, version 5) image files, encoded by the kit itself.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace kit {

// The bytes of a PCX file of `width` x `height` pixels, given row by row
// from the top as 0xRRGGBB. Run-length encoded scan lines; an image of at
// most 256 colours gets one 8-bit plane and a 256-colour palette at the
// end, any other three 8-bit planes (red, green, blue). Empty for sizes
// beyond the format's 65535 pixels or a pixel count that does not fit.
std::string EncodePcx(int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace kit
