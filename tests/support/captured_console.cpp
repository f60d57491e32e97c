/*
 * Swaps the numeric reporter's callbacks for ones that record into this object's vectors and
 * restores the saved reporter on destruction. The lambdas capture this, so the object must outlive
 * any report made while it is installed.
 */
#include "support/captured_console.h"

// saved_ is copied in the initializer, before any callback below is replaced.
CapturedConsole::CapturedConsole() : saved_(numeric::reporter()) {
  numeric::Reporter& r = numeric::reporter();
  r.console_line = [this](const std::string& line) { console_lines.push_back(line); };
  r.press_return = [this](int flag) { pauses.push_back(flag); };
  r.error_box = [this](const std::string& routine, const std::string& text) {
    boxes.push_back(routine + ": " + text);
  };
  r.vorn_error_box = [this](const std::string& text) { vorn_error_boxes.push_back(text); };
  r.standard_output = [this](const std::string& line) { stdout_lines.push_back(line); };
  // Throwing means code after a fatal report never runs inside the test.
  r.fatal = [](const std::string& message) { throw FatalExit{message}; };
}

CapturedConsole::~CapturedConsole() { numeric::reporter() = saved_; }

std::string CapturedConsole::text() const {
  std::string all;
  for (const std::string& line : console_lines) all += line + '\n';
  return all;
}

std::string CapturedConsole::standard_output() const {
  std::string all;
  for (const std::string& line : stdout_lines) all += line + '\n';
  return all;
}
