// Test helper: a plain PCX reader (version 5, 8 bits per plane, one plane
// with a 256-colour palette or three RGB planes), to check what the kit
// writes without trusting its encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PcxImage {
  // line_bytes is the byte count of one plane of one row, padding included.
  int width = 0, height = 0, planes = 0, line_bytes = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top
  // Set only after the header, the run-length data and the palette or plane layout have all been
  // checked.
  bool ok = false;
};

inline PcxImage ReadPcx(const std::string& bytes) {
  PcxImage image;
  // Requires at least the 128-byte header, the 0x0A marker, run-length encoding (1) and 8 bits per
  // plane.
  if (bytes.size() < 128 || static_cast<unsigned char>(bytes[0]) != 0x0A || bytes[2] != 1 || bytes[3] != 8)
    return image;
  // Reads a little-endian 16-bit header field.
  const auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  // Bounds are inclusive, so xmin 0 and xmax 149 give a width of 150.
  image.width = word(8) - word(4) + 1;
  image.height = word(10) - word(6) + 1;
  image.planes = bytes[65];
  image.line_bytes = word(66);
  std::vector<unsigned char> data;
  // Counts the decoded bytes of every row and plane, padding included.
  const std::size_t wanted = static_cast<std::size_t>(image.line_bytes) * image.planes * image.height;
  std::size_t at = 128;
  while (data.size() < wanted && at < bytes.size()) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at++]);
    // A byte whose top two bits are set is a count of 0 .. 63 in its low six bits, and the byte
    // after it is repeated that many times.
    if ((byte & 0xC0) == 0xC0) {
      if (at >= bytes.size()) return image;
      data.insert(data.end(), byte & 0x3F, static_cast<unsigned char>(bytes[at++]));
    } else {
      data.push_back(byte);
    }
  }
  // A run that overshoots the expected size fails here too.
  if (data.size() != wanted) return image;
  std::vector<std::uint32_t> palette(256, 0);
  if (image.planes == 1) {
    // One plane needs exactly 769 bytes after the data: the 0x0C marker and 256 three-byte palette
    // entries.
    if (at + 769 != bytes.size() || bytes[at] != 0x0C) return image;
    for (int i = 0; i < 256; ++i) {
      const auto c = [&](int k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1 + 3 * i + k])); };
      palette[i] = (c(0) << 16) | (c(1) << 8) | c(2);
    }
  } else if (image.planes != 3 || at != bytes.size()) {
    return image;
  }
  for (int row = 0; row < image.height; ++row) {
    // Each row holds one line per plane, red, then green, then blue; padding bytes past the width
    // are skipped.
    const unsigned char* line = data.data() + static_cast<std::size_t>(row) * image.line_bytes * image.planes;
    for (int column = 0; column < image.width; ++column) {
      if (image.planes == 1) {
        image.pixels.push_back(palette[line[column]]);
      } else {
        image.pixels.push_back((static_cast<std::uint32_t>(line[column]) << 16) |
                               (static_cast<std::uint32_t>(line[image.line_bytes + column]) << 8) |
                               line[2 * image.line_bytes + column]);
      }
    }
  }
  image.ok = true;
  return image;
}
