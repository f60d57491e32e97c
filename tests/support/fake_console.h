// Test helper: a console window that answers from a queue and records what
// the program showed, in place of the kit's console.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/console/console_io.h"

// While alive, the console dialogue layer talks to this object. Queue the
// user's actions first; a question with nothing left in the queue throws
// ConsoleExhausted, so a test never hangs.
class FakeConsole {
 public:
  FakeConsole();
  ~FakeConsole();
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;

  // The user replaces the command entry by `text` and presses RETURN.
  FakeConsole& type(const std::string& text);
  // The user presses RETURN on what the command entry holds (the default).
  FakeConsole& press_return();
  // The user chooses menu command `id` (9 is Help, also F1).
  FakeConsole& menu(int id);
  // Any other kit event (e.g. 9, a close request).
  FakeConsole& event(int type, int value = 0);

  // The console text, each line followed by '\n'.
  std::string text() const;

  std::vector<std::string> lines;          // appended lines
  std::vector<std::string> prompts;        // prompts set, in order
  std::vector<std::string> defaults;       // non-empty pre-fills of the command entry
  std::vector<std::string> help_pages;     // help pages opened
  std::string command_entry;               // what the command entry holds now
  int clears = 0;                          // times the text was emptied
  int raises = 0;                          // times the console was raised

 private:
  struct Action {
    core::ConsoleEvent event;
    bool replaces_entry = false;
    std::string text;
  };
  std::deque<Action> queue_;
  core::ConsoleIo saved_;
};

struct ConsoleExhausted : std::runtime_error {
  ConsoleExhausted() : std::runtime_error("the test console has no more answers") {}
};
