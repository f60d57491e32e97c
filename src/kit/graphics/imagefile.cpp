// Saving the current drawing as a BMP, PNG or PCX file.
#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <span>
#include <vector>

#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/graphics/pcx.h"
#include "kit/session/replace_file.h"
#include "kit/session/session.h"

namespace kit {
namespace internal {
// Set to kGraphicsWriteError by a failed IGrSaveImage; nothing in this file clears it.
int g_graphics_error = 0;
}  // namespace internal

namespace {

enum class ImageFormat { kBmp, kPng, kPcx };

// The format follows the last four characters of the name.
ImageFormat FormatOf(const std::string& name) {
  // A name shorter than four characters is compared whole, so it never matches and gives PCX.
  std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ending == ".BMP") return ImageFormat::kBmp;
  if (ending == ".PNG") return ImageFormat::kPng;
  return ImageFormat::kPcx;
}

std::string Encode(const QImage& image, ImageFormat format) {
  if (format == ImageFormat::kPcx) {
    // RGB32 pixels are 32-bit words 0xffRRGGBB, copied row by row from the top as EncodePcx
    // expects; it masks off the top byte.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int row = 0; row < rgb.height(); ++row) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(row));
      pixels.insert(pixels.end(), line, line + rgb.width());
    }
    return EncodePcx(rgb.width(), rgb.height(), pixels);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // A failed encoding returns an empty string, which IGrSaveImage takes as a failure.
  if (!rgb.save(&buffer, format == ImageFormat::kBmp ? "BMP" : "PNG")) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

int IGrSaveImage(const std::string& name) {
  const std::size_t end = name.find_last_not_of(' ');
  if (end == std::string::npos) return 0;
  const std::string path = name.substr(0, end + 1);
  const std::string bytes = Encode(internal::CurrentTarget().image, FormatOf(path));
  const std::span<const unsigned char> written(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // EIO stays the result when encoding gave no bytes, since replace_file is then never called.
  int error_number = EIO;
  if (bytes.empty() || !replace_file(path, written, error_number)) {
    internal::g_graphics_error = internal::kGraphicsWriteError;
    // The transcript records the failure as well as the success, with the path as cut.
    TranscriptLine("image: " + path + " not written");
    return error_number;
  }
  TranscriptLine("image: " + path);
  return 0;
}

}  // namespace kit
