/*
 * Holds one process-wide reporter, built on first use from stdout defaults with a fatal handler
 * that writes to stderr and exits with status 2. reset_reporter rebuilds those defaults, and the
 * helpers send numbered errors and program ends through it.
 */
#include "numeric/report.h"

#include <cstdio>
#include <cstdlib>

#include "numeric/numfmt.h"

namespace numeric {
namespace {

void write_stdout(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Flushing each line keeps it in order with what reaches stderr.
  std::fflush(stdout);
}

Reporter defaults() {
  Reporter r;
  r.console_line = write_stdout;
  r.press_return = [](int) {};
  r.error_box = [](const std::string& routine, const std::string& text) {
    write_stdout("VORN - Error from " + routine + ": " + text);
  };
  r.vorn_error_box = [](const std::string& text) { write_stdout("VORN error: " + text); };
  r.standard_output = write_stdout;
  r.fatal = [](const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::exit(2);
  };
  return r;
}

}  // namespace

Reporter& reporter() {
  static Reporter instance = defaults();
  return instance;
}

void reset_reporter() { reporter() = defaults(); }

void numbered_error_box(const std::string& routine, int number) {
  reporter().vorn_error_box("ERROR from " + routine + ", number : " + format_I(number, 5));
}

void fatal_exit(const std::string& message) {
  std::fflush(stdout);
  // An empty handler is skipped, and the exit below still ends the process.
  if (reporter().fatal) reporter().fatal(message);
  std::exit(2);
}

}  // namespace numeric
