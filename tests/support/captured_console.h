// Test helper: collects what numerical routines report, instead of showing it.
#pragma once
#include <string>
#include <vector>

#include "numeric/report.h"

// While alive, console lines, pauses, boxes and standard-output lines of the
// reporter are recorded here; a fatal exit throws FatalExit so a test can
// check the message without ending the test program.
class CapturedConsole {
 public:
  CapturedConsole();
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  // Console lines, each followed by '\n'.
  std::string text() const;
  // Standard-output lines, each followed by '\n'.
  std::string standard_output() const;

  std::vector<std::string> console_lines;
  std::vector<std::string> stdout_lines;
  std::vector<int> pauses;                // flags of each RETURN pause
  std::vector<std::string> boxes;         // "ROUTINE: text"
  std::vector<std::string> vorn_error_boxes;  // texts of "VORN error" boxes

 private:
  numeric::Reporter saved_;
};

struct FatalExit {
  std::string message;
};
