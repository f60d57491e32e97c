// The kit's event source: a queue that Qt's signals and the script fill,
// served one event at a time by WMessage.
#include "kit/session/message.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QThread>
#include <algorithm>
#include <array>
#include <deque>

#include "kit/session/kit_internal.h"

namespace kit {
namespace {

struct QueuedEvent {
  int type;
  MessageRecord record;
};

// Index 0 unused; mouse up and move, field and tab changes start disabled.
constexpr std::array<int, kMessageTypes + 1> kStartEnables = {0, 1, 1, 1, 1, 0, 0, 1, 1,
                                                              1, 0, 0, 1, 1, 1, 1, 1};

std::array<int, kMessageTypes + 1>& enables() {
  static std::array<int, kMessageTypes + 1> state = kStartEnables;
  return state;
}

std::deque<QueuedEvent>& queue() {
  static std::deque<QueuedEvent> events;
  return events;
}

std::deque<QueuedEvent>& later() {
  static std::deque<QueuedEvent> events;
  return events;
}

bool Enabled(int type) { return type >= 1 && type <= kMessageTypes && enables()[type] != 0; }

}  // namespace

void WMessage(int& type, MessageRecord& record) {
  internal::EnsureApplication();
  internal::WaitForEvent(type, record);
}

void WMessageEnable(int type, int state) {
  if (type < 1 || type > kMessageTypes) return;
  enables()[type] = state != 0 ? 1 : 0;
}

int WInfoMessage(int type) { return Enabled(type) ? 1 : 0; }

namespace internal {

bool g_quiet = false;
bool g_from_script = false;

bool PostEvent(int type, const MessageRecord& record) {
  if (ScriptMode() && !g_from_script && !TestTakesUserEvents()) return false;
  // Help acts on no dialog: nothing typed is committed for it.
  if (ServeHelpRequest(type, record)) return true;
  if (type == kPushButton || type == kTabChanged || type == kCloseRequest || type == kMenuSelect) {
    CommitTypingBefore(type, record);
  }
  if (!Enabled(type)) return false;
  queue().push_back({type, record});
  return true;
}

bool TakeEvent(int& type, MessageRecord& record) {
  // An event queued before its type was disabled is dropped as well.
  while (!queue().empty()) {
    const QueuedEvent event = queue().front();
    queue().pop_front();
    if (event.type == kTabChanged) TabChangeTaken(event.record);
    if (Enabled(event.type)) {
      type = event.type;
      record = event.record;
      // A question in the console is answered by a line alone: its keys
      // and its close button leave the question waiting.
      if (type == kCommandLine) NoteAnswered(ConsoleWindow());
      QWidget* window = WindowWidget(record.win);
      if ((type == kKeyDown || type == kCloseRequest) && window != ConsoleWindow()) NoteAnswered(window);
      return true;
    }
  }
  return false;
}

void PostLater(int type, const MessageRecord& record) { later().push_back({type, record}); }

void DropQueued(int type, int win) {
  auto& events = queue();
  events.erase(std::remove_if(events.begin(), events.end(),
                              [&](const QueuedEvent& e) { return e.type == type && e.record.win == win; }),
               events.end());
}

void DeliverPendingEvents() {
  // Bounded, so that widgets that never settle cannot hold the script.
  constexpr int kMostMs = 2000;
  QCoreApplication::processEvents(QEventLoop::AllEvents, kMostMs);
}

void WhileSaveWaits() {
  const QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) return;
  const EventLoopFrame frame;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ClearEvents() {
  queue().clear();
  later().clear();
}

void ResetEnables() { enables() = kStartEnables; }

void WaitForEvent(int& type, MessageRecord& record) {
  const EventLoopFrame frame;
  PresentWaitingWindow();
  for (;;) {
    if (TakeEvent(type, record)) return;
    if (!later().empty()) {
      const QueuedEvent event = later().front();
      later().pop_front();
      // The rest of a scripted click or drag speaks for the user too.
      g_from_script = true;
      PostEvent(event.type, event.record);
      g_from_script = false;
      continue;
    }
    if (ScriptMode()) {
      const ScriptLine line = NextScriptLine();
      g_from_script = true;
      const bool applied = ApplyScriptEvent(line);
      g_from_script = false;
      if (!applied) {
        ScriptMismatch("an event line (menu, key, press, idle, close, line, button, field, type, radio, "
                       "option, focus, cell, typecell, check, tab, click, drag, resize)",
                       line);
      }
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}

bool ApplyScriptEvent(const ScriptLine& line) {
  const std::string argument = WithoutComment(line.rest);
  MessageRecord record;
  if (line.keyword == "menu" || line.keyword == "key") {
    int id = 0;
    if (!ParseInt(argument, id)) ScriptMismatch(line.keyword + " followed by a number", line);
    record.value1 = id;
    PostEvent(line.keyword == "menu" ? kMenuSelect : kKeyDown, record);
    return true;
  }
  if (line.keyword == "press") {
    int key = 0;
    if (!ParseInt(argument, key)) ScriptMismatch("press followed by a number", line);
    PressKey(key);
    return true;
  }
  if (line.keyword == "idle") {
    // What the window system delivers meanwhile is its own, not the
    // script's (in a test session whose widgets speak for the user, it
    // counts as theirs).
    g_from_script = false;
    DeliverPendingEvents();
    g_from_script = true;
    return true;
  }
  if (line.keyword == "close") {
    PostCloseOfTopWindow();
    return true;
  }
  if (line.keyword == "line") {
    // The text is everything after "line " (a bare "line" keeps the entry).
    const bool bare = line.raw.find_first_not_of(" \t") + 4 == line.raw.size();
    ApplyConsoleLine(line.rest, bare);
    return true;
  }
  if (ApplyGraphicsScriptEvent(line)) return true;
  return ApplyDialogScriptEvent(line);
}

}  // namespace internal
KeptMessageEnables::KeptMessageEnables() {
  for (int type = 1; type <= kMessageTypes; ++type) saved_[type - 1] = WInfoMessage(type);
}

KeptMessageEnables::~KeptMessageEnables() {
  for (int type = 1; type <= kMessageTypes; ++type) WMessageEnable(type, saved_[type - 1]);
}

}  // namespace kit
