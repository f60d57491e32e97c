// Test helper: answers the kit's file dialogs and message boxes from a
// script given as text (the kit's script grammar), collecting what it
// showed; the console questions go to a FakeConsole.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/session/session.h"

class ChooserSession {
 public:
  explicit ChooserSession(const std::string& script) {
    kit::BeginTestSession(script, [](int status, const std::string& message) {
      throw std::runtime_error("kit ended the program with " + std::to_string(status) + ": " + message);
    });
  }
  ~ChooserSession() { kit::EndTestSession(); }
  ChooserSession(const ChooserSession&) = delete;
  ChooserSession& operator=(const ChooserSession&) = delete;

  std::string transcript() const { return kit::TestTranscript(); }

  // The transcript's message-box lines ("box: TITLE | TEXT -> ANSWER").
  std::vector<std::string> boxes() const {
    std::vector<std::string> found;
    const std::string all = transcript();
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
      end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      if (all.compare(start, 5, "box: ") == 0) found.push_back(all.substr(start, end - start));
    }
    return found;
  }
};

// The transcript line of an error box with `text`, closed with OK.
inline std::string error_box_line(const std::string& text) { return "box: VORN error | " + text + " -> ok"; }
