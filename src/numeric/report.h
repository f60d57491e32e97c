// Where the numerical routines send what the user should see.
//
// numeric depends on nothing else of ours: its routines talk through this
// reporter. At start-up the program connects it to the console window, the
// RETURN pause, the error boxes and the kit's controlled exit; tests connect
// it to buffers (tests/support/captured_console.h).
#pragma once
#include <functional>
#include <string>

namespace numeric {

struct Reporter {
  // One line in the console window (texts are Windows-1252 bytes).
  std::function<void(const std::string& line)> console_line;
  // The "Press <RETURN> to continue..." pause; `blank_line` 1 writes one
  // blank line before it, 0 none.
  std::function<void(int blank_line)> press_return;
  // An error box titled "VORN - Error from " followed by `routine`.
  std::function<void(const std::string& routine, const std::string& text)> error_box;
  // An error box titled "VORN error" with `text`.
  std::function<void(const std::string& text)> vorn_error_box;
  // One line on the process's standard output (the library's reports).
  std::function<void(const std::string& line)> standard_output;
  // Ends after `message`; must not return. The program's handler ends the
  // command that runs (the program, outside one).
  std::function<void(const std::string& message)> fatal;
};

// The reporter in force. Starts with plain defaults: console and standard
// output lines to stdout, no pause, boxes as stdout lines, fatal to stderr
// and exit status 2.
Reporter& reporter();

// Restores the defaults above.
void reset_reporter();

// The "VORN error" box of a routine's numbered error:
// "ERROR from <routine>, number : <number in 5 columns>".
void numbered_error_box(const std::string& routine, int number);

// Ends the program through the reporter's fatal handler. Should a handler
// return (it must not), the process still ends with status 2.
[[noreturn]] void fatal_exit(const std::string& message);

}  // namespace numeric
