// Numbered output channels: files that routines write line by line.
#pragma once
#include <string>
#include <string_view>

namespace core {

// Connects `unit` to the file `path`, closing what it had open; new lines
// go to the end of the file, which is made when missing. `append` false
// first replaces the file by an empty one through the safe writer
// (replace_file): whole or not at all, so that a failure leaves the old
// file. A file the user may not write is refused as every save refuses it
// (EPERM, the write-protected message of write_failure_message), and so
// is another user's link or file in a shared folder; the file looked at
// is the file opened (kit::open_to_append). False
// when the file cannot be opened, with `error_number` the system's error
// number.
bool open_channel(int unit, const std::string& path, bool append, int& error_number);

// The same, where the error number is not wanted.
inline bool open_channel(int unit, const std::string& path, bool append) {
  int error_number = 0;
  return open_channel(unit, path, append, error_number);
}

// Closes the file on `unit`; nothing when none is open.
void close_channel(int unit);

bool channel_is_open(int unit);

// The name of the file in the current directory that a unit never
// connected writes to: "vorn-channel-<unit>.txt".
std::string default_channel_name(int unit);

// Writes `line` and LF to the file on `unit`. A unit that was never
// connected adds the line to the end of its default file (see
// default_channel_name), made when missing, and only when that is the
// user's own regular file with no other name: never through a link. When
// that file cannot be written the line is dropped without a word: the
// user never chose it.
void write_channel_line(int unit, std::string_view line);

}  // namespace core
