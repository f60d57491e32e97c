// The console window as the dialogue layer sees it: text, prompt, command
// entry and the events that arrive while a question waits.
#pragma once
#include <functional>
#include <string>

namespace core {

// One event of the kit, as the console layer reads it: its type (2 menu
// command, 14 command line entered, ...) and its first value.
struct ConsoleEvent {
  int type = 0;
  int value = 0;
};

// The operations on the console window that the dialogue layer uses. The
// start-up connects them to the kit; tests connect them to a fake console
// (tests/support/fake_console.h). Texts are Windows-1252 bytes.
struct ConsoleIo {
  std::function<void()> raise;                              // raise and select the console
  std::function<void(const std::string& line)> append_line; // line + CR LF at the end of the text
  std::function<void()> clear;                              // empty the console text
  std::function<void(const std::string& text)> set_prompt;  // prompt of the command entry
  std::function<ConsoleEvent()> next_event;                 // blocks for the next event
  std::function<std::string()> get_command;                 // the command line just entered
  std::function<void(const std::string& text)> put_command; // pre-fill the command entry
  std::function<void(const std::string& path)> help_file;   // show an HTML help page
};

// The connection in force.
ConsoleIo& console_io();

}  // namespace core
