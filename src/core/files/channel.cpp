#include "core/files/channel.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/choosers/datapath.h"

namespace core {
namespace {

std::map<int, std::FILE*>& open_files() {
  static std::map<int, std::FILE*> files;
  return files;
}

// Opens `path` for appending, made when missing (with the permissions a
// new file gets there), never through a link; no wait on a FIFO. The
// descriptor, or -1 with errno set.
int open_for_appending(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
}

// Adds `line` and LF to the default file of `unit` in the current
// directory, and only to the user's own file of one name (a link is never
// followed; a FIFO without a reader, a folder or a device cannot be
// opened so, or is not the user's own).
void write_default_line(int unit, std::string_view line) {
  const int fd = open_for_appending(default_channel_name(unit));
  if (fd < 0) return;
  struct stat state {};
  const bool own = ::fstat(fd, &state) == 0 && state.st_nlink == 1 && state.st_uid == ::geteuid();
  if (own) {
    std::string bytes(line);
    bytes.push_back('\n');
    // A short or failed write loses this line only: nobody asked for it.
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  }
  ::close(fd);
}

}  // namespace

bool open_channel(int unit, const std::string& path, bool append, int& error_number) {
  close_channel(unit);
  error_number = 0;
  if (!append && !replace_file(path, {}, error_number)) return false;
  // A log is refused for whatever would refuse its replacement: another
  // user's link or file in a shared folder, an immutable file; the file
  // looked at is the file the lines go to.
  int fd = -1;
  if ((error_number = kit::open_to_append(path, fd)) != 0) return false;
  if (::fcntl(fd, F_SETFL, O_APPEND) != 0) error_number = errno;
  std::FILE* file = error_number == 0 ? ::fdopen(fd, "ab") : nullptr;
  if (!file) {
    if (error_number == 0) error_number = errno;
    ::close(fd);
    return false;
  }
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

std::string default_channel_name(int unit) { return "vorn-channel-" + std::to_string(unit) + ".txt"; }

void write_channel_line(int unit, std::string_view line) {
  if (!channel_is_open(unit)) {
    write_default_line(unit, line);
    return;
  }
  std::FILE* file = open_files()[unit];
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

}  // namespace core
