// Numbered output channels: files that routines write line by line.
#pragma once
#include <string>
#include <string_view>

namespace core {

// Connects `unit` to the file `path`, closing what it had open. `append`
// false starts the file empty. False when the file cannot be opened.
bool open_channel(int unit, const std::string& path, bool append);

// Closes the file on `unit`; nothing when none is open.
void close_channel(int unit);

bool channel_is_open(int unit);

// Writes `line` and LF to the file on `unit`. A unit that was never
// connected writes to "fort.<unit>" in the current directory, started
// empty at its first line in the run (as the Fortran run-time does).
void write_channel_line(int unit, std::string_view line);

}  // namespace core
