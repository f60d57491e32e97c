/*
 * Replaces the console I/O callbacks with ones that record what is shown and answer questions from
 * a queue of actions, and restores the saved callbacks on destruction. type, press_return, menu
 * and event only append to the queue. next_event pops one action per question, and a typed action
 * also overwrites command_entry, so the following get_command returns the typed text.
 */
#include "support/fake_console.h"

namespace {
constexpr int kMenuEvent = 2;
constexpr int kCommandLineEvent = 14;
}  // namespace

FakeConsole::FakeConsole() : saved_(core::console_io()) {
  core::ConsoleIo& io = core::console_io();
  io.raise = [this] { ++raises; };
  io.append_line = [this](const std::string& line) { lines.push_back(line); };
  io.clear = [this] {
    ++clears;
    lines.clear();
  };
  io.set_prompt = [this](const std::string& text) { prompts.push_back(text); };
  io.next_event = [this] {
    // Running out of answers throws instead of blocking, so a test that queues too few actions
    // fails rather than hangs.
    if (queue_.empty()) throw ConsoleExhausted();
    Action action = queue_.front();
    queue_.pop_front();
    if (action.replaces_entry) command_entry = action.text;
    return action.event;
  };
  io.get_command = [this] { return command_entry; };
  io.put_command = [this](const std::string& text) {
    command_entry = text;
    // An empty pre-fill clears the entry but is not recorded as a default.
    if (!text.empty()) defaults.push_back(text);
  };
  io.help_file = [this](const std::string& path) { help_pages.push_back(path); };
}

FakeConsole::~FakeConsole() { core::console_io() = saved_; }

FakeConsole& FakeConsole::type(const std::string& text) {
  queue_.push_back({{kCommandLineEvent, 0}, true, text});
  return *this;
}

FakeConsole& FakeConsole::press_return() {
  // command_entry is left as it is, so RETURN accepts whatever put_command last pre-filled.
  queue_.push_back({{kCommandLineEvent, 0}, false, {}});
  return *this;
}

// Menu choices are queued as event type 2 with the command id as value.
FakeConsole& FakeConsole::menu(int id) { return event(kMenuEvent, id); }

FakeConsole& FakeConsole::event(int type, int value) {
  queue_.push_back({{type, value}, false, {}});
  return *this;
}

std::string FakeConsole::text() const {
  std::string all;
  for (const std::string& line : lines) all += line + '\n';
  return all;
}
