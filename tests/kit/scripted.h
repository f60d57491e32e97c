// Test helper: runs kit calls under a script given as text and collects
// the transcript; an end of the program becomes a KitExit exception.
#pragma once
#include <functional>
#include <string>

#include "kit/session/session.h"

struct KitExit {
  int status;
  std::string message;
};

class ScriptedKit {
 public:
  // `user_events`: the widgets' own events (QTest clicks and keys) count
  // as the user's too.
  explicit ScriptedKit(const std::string& script, bool user_events = false) {
    kit::BeginTestSession(
        script, [](int status, const std::string& message) { throw KitExit{status, message}; }, user_events);
  }
  ~ScriptedKit() { kit::EndTestSession(); }
  ScriptedKit(const ScriptedKit&) = delete;
  ScriptedKit& operator=(const ScriptedKit&) = delete;

  std::string transcript() const { return kit::TestTranscript(); }

  // Runs `body`; returns the exit status it ended with, or -1 when it
  // returned normally.
  static int ExitStatusOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const KitExit& exit) {
      return exit.status;
    }
    return -1;
  }
};
