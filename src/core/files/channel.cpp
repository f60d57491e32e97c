#include "core/files/channel.h"

#include <cstdio>
#include <map>

#include "numeric/report.h"

namespace core {
namespace {

std::map<int, std::FILE*>& open_files() {
  static std::map<int, std::FILE*> files;
  return files;
}

}  // namespace

bool open_channel(int unit, const std::string& path, bool append) {
  close_channel(unit);
  std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!file) return false;
  open_files()[unit] = file;
  return true;
}

void close_channel(int unit) {
  auto it = open_files().find(unit);
  if (it == open_files().end()) return;
  std::fclose(it->second);
  open_files().erase(it);
}

bool channel_is_open(int unit) { return open_files().count(unit) > 0; }

void write_channel_line(int unit, std::string_view line) {
  if (!channel_is_open(unit)) {
    const std::string default_name = "fort." + std::to_string(unit);
    if (!open_channel(unit, default_name, false)) {
      numeric::fatal_exit("Cannot open file " + default_name + " for writing.");
    }
  }
  std::FILE* file = open_files()[unit];
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

}  // namespace core
