/*
 * Checks kit::EncodePcx by decoding its output with the separate reader in pcx_reader.h and
 * comparing every pixel with the input, and also with ImageMagick when it is installed. Pattern
 * builds the test images: white runs in the left half, then colours chosen by (row * 7 + column *
 * 13) % colours. The number of colours decides the layout: up to 256 give one plane with a
 * palette, more give three RGB planes. Sizes the encoder refuses produce an empty string.
 */
#include "kit/graphics/pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pcx_reader.h"
#include "support/fresh_folder.h"

namespace {

// An image of `colours` distinct colours with long runs, bytes of 0xC0 and
// above (which always need a count byte) and single pixels.
std::vector<std::uint32_t> Pattern(int width, int height, int colours) {
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // For row 1, column 100 and 40 colours, the index is 1307 % 40 = 27; index 0 is always
      // white.
      const int index = (column < width / 2) ? 0 : (row * 7 + column * 13) % colours;
      const std::uint32_t red = 0xC0 + index % 64, green = (index * 37) & 0xFF, blue = index / 64 * 40;
      pixels.push_back(index == 0 ? 0xFFFFFFu : (red << 16) | (green << 8) | blue);
    }
  }
  return pixels;
}

TEST(EncodePcx, DecodesToTheSamePixelsInBothLayouts) {
  struct Case {
    const char* what;
    int width, height, colours, planes;
  };
  const Case cases[] = {
      {"few colours: palette", 150, 7, 5, 1},
      {"odd width is padded", 151, 3, 40, 1},
      {"exactly 256 colours", 256, 4, 256, 1},
      {"many colours: three planes", 301, 5, 300, 3},
      {"one pixel", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint32_t> pixels = Pattern(c.width, c.height, c.colours);
    const PcxImage image = ReadPcx(kit::EncodePcx(c.width, c.height, pixels));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.planes, c.planes);
    // Lines are padded to an even byte count, so the odd width of 151 checks the padding.
    EXPECT_EQ(image.line_bytes % 2, 0);
    EXPECT_EQ(image.pixels, pixels);
  }
}

TEST(EncodePcx, RefusesSizesTheFormatCannotHold) {
  const std::vector<std::uint32_t> one(1, 0);
  // Zero width, a pixel count that does not match width * height, and a width above the header's
  // 16-bit field (70000) all give an empty result.
  EXPECT_TRUE(kit::EncodePcx(0, 1, {}).empty());
  EXPECT_TRUE(kit::EncodePcx(2, 1, one).empty());
  EXPECT_TRUE(kit::EncodePcx(70000, 1, std::vector<std::uint32_t>(70000, 0)).empty());
}

TEST(EncodePcx, ImageMagickReadsTheFile) {
  // Skips when convert is not on the PATH.
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
  const FreshFolder fresh("vorn-pcx-");
  const auto& folder = fresh.path();
  for (int colours : {3, 400}) {
    SCOPED_TRACE(colours);
    const int width = 33, height = 9;
    const std::vector<std::uint32_t> pixels = Pattern(width, height, colours);
    const std::string pcx = (folder / "pattern.pcx").string();
    const std::string ppm = (folder / "pattern.ppm").string();
    std::ofstream(pcx, std::ios::binary) << kit::EncodePcx(width, height, pixels);
    // Converts to a binary PPM with 8 bits per channel, which is read below without the kit's
    // code.
    ASSERT_EQ(std::system(("convert " + pcx + " -depth 8 ppm:" + ppm + " 2>/dev/null").c_str()), 0);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maximum = 0;
    in >> magic >> w >> h >> maximum;
    // Skips the single whitespace byte between the PPM header and the pixel bytes.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    std::vector<std::uint32_t> decoded;
    for (int i = 0; i < width * height; ++i) {
      unsigned char rgb[3];
      in.read(reinterpret_cast<char*>(rgb), 3);
      decoded.push_back((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
    }
    EXPECT_EQ(decoded, pixels);
  }
}

}  // namespace
