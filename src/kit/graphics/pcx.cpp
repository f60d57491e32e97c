// PCX encoder: header, run-length scan lines, palette.
#include "kit/graphics/pcx.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kit {
namespace {

constexpr int kHeaderSize = 128;
constexpr int kLongestRun = 63;          // a count byte holds 0xC0 | 1..63
constexpr unsigned char kRunFlag = 0xC0;
constexpr unsigned char kPaletteMark = 0x0C;
constexpr int kDotsPerInch = 96;

void PutWord(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// One plane of one scan line, padded to `line_bytes`, in runs. A byte of
// 0xC0 or more always goes in a run, even of one.
void EncodeLine(std::string& out, const std::vector<unsigned char>& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const unsigned char value = line[i];
    std::size_t run = 1;
    while (i + run < line.size() && line[i + run] == value && run < kLongestRun) ++run;
    if (run > 1 || value >= kRunFlag) out += static_cast<char>(kRunFlag | run);
    out += static_cast<char>(value);
    i += run;
  }
}

}  // namespace

std::string EncodePcx(int width, int height, std::span<const std::uint32_t> pixels) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  std::map<std::uint32_t, int> palette;
  for (std::uint32_t pixel : pixels) {
    if (palette.size() > 256) break;
    palette.emplace(pixel & 0xFFFFFF, 0);
  }
  const bool indexed = palette.size() <= 256;
  int next = 0;
  for (auto& [colour, index] : palette) index = next++;

  const int planes = indexed ? 1 : 3;
  const int line_bytes = width + (width % 2);  // even, as the format asks
  std::string out(kHeaderSize, '\0');
  out[0] = 0x0A;  // ZSoft
  out[1] = 5;     // version 3.0 and later
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel and plane
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, width - 1);
  PutWord(out, 10, height - 1);
  PutWord(out, 12, kDotsPerInch);
  PutWord(out, 14, kDotsPerInch);
  out[65] = static_cast<char>(planes);
  PutWord(out, 66, line_bytes);
  PutWord(out, 68, 1);  // colour palette
  PutWord(out, 70, width);
  PutWord(out, 72, height);

  std::vector<unsigned char> line(line_bytes, 0);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source = pixels.data() + static_cast<std::size_t>(row) * width;
    for (int plane = 0; plane < planes; ++plane) {
      for (int column = 0; column < width; ++column) {
        const std::uint32_t pixel = source[column] & 0xFFFFFF;
        line[column] = indexed ? static_cast<unsigned char>(palette[pixel])
                               : static_cast<unsigned char>(pixel >> (8 * (2 - plane)));
      }
      EncodeLine(out, line);
    }
  }
  if (indexed) {
    out += static_cast<char>(kPaletteMark);
    std::string colours(768, '\0');
    for (const auto& [colour, index] : palette) {
      colours[3 * index] = static_cast<char>(colour >> 16);
      colours[3 * index + 1] = static_cast<char>((colour >> 8) & 0xFF);
      colours[3 * index + 2] = static_cast<char>(colour & 0xFF);
    }
    out += colours;
  }
  return out;
}

}  // namespace kit
