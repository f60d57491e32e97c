// Failures that end a command or a dialog action.
#include "core/startup/failure.h"

#include <deque>
#include <string>

#include "core/blocks/comdir.h"
#include "core/blocks/ininam.h"
#include "core/console/errbox.h"
#include "core/files/crjou.h"
#include "kit/session/failure.h"
#include "kit/windows/window.h"
#include "numeric/report.h"

namespace core {
namespace {

// The lines a numerical routine wrote since the last box or pause; a
// routine's report is a few lines, the cap keeps a long trace out.
constexpr std::size_t kReportLinesKept = 12;

std::deque<std::string>& recent_lines() {
  static std::deque<std::string> lines;
  return lines;
}

void remember_line(const std::string& line) {
  if (line.find_first_not_of(' ') == std::string::npos) return;
  recent_lines().push_back(line);
  if (recent_lines().size() > kReportLinesKept) recent_lines().pop_front();
}

// What the box of a failure says: its message, or else what the routine
// reported last.
std::string failure_text(const std::string& message) {
  if (!message.empty()) return message;
  std::string text;
  for (const std::string& line : recent_lines()) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The box, and what a plot or a write left pending.
void report_failure(const std::string& message) {
  const std::string text = failure_text(message);
  recent_lines().clear();
  if (!text.empty()) ERRBOX(text);
  forget_scheduled_journals();
  // Save Graph, Save Data and Print of the plot window, as when a plot ends.
  for (const int item : {40004, 40010, 40006}) kit::WMenuSetState(item, 1, 0);
}

// Runs `body`; on a failure `undo` (when given) first, then the report.
bool run_reported(const std::function<void()>& body, const std::function<void()>& undo) {
  recent_lines().clear();
  const std::optional<std::string> failure = kit::RunCatchingFailure(body);
  if (!failure) return true;
  if (undo) undo();
  report_failure(*failure);
  return false;
}

}  // namespace

bool run_dialog_action(const std::function<void()>& action) { return run_reported(action, nullptr); }

bool run_command(const std::function<void()>& command) {
  const Ininam names = ININAM;
  const Comdir directories = COMDIR;
  return run_reported(command, [&] {
    ININAM = names;
    COMDIR = directories;
  });
}

void remember_reports() {
  numeric::Reporter& reporter = numeric::reporter();
  auto clearing = [](auto shown) {
    return [shown](auto&&... args) {
      recent_lines().clear();
      shown(args...);
    };
  };
  reporter.console_line = [shown = reporter.console_line](const std::string& line) {
    remember_line(line);
    shown(line);
  };
  reporter.standard_output = [shown = reporter.standard_output](const std::string& line) {
    remember_line(line);
    shown(line);
  };
  reporter.press_return = clearing(reporter.press_return);
  reporter.error_box = clearing(reporter.error_box);
  reporter.vorn_error_box = clearing(reporter.vorn_error_box);
}

}  // namespace core
