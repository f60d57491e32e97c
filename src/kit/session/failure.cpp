// Failures that end a command: the unwinding to RunCatchingFailure and the
// kit's state put back.
#include "kit/session/failure.h"

#include <array>
#include <cstdio>
#include <new>
#include <vector>

#include "kit/graphics/graphics.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/windows/window.h"

namespace kit {
namespace {

// What a status-2 exit throws inside RunCatchingFailure. Not derived from
// std::exception, so that no handler of the program takes it by mistake.
struct Unwinding {
  std::string message;
};

int& event_loop_depth() {
  static int depth = 0;
  return depth;
}

// The event-loop depth at the start of each running RunCatchingFailure,
// the innermost last.
std::vector<int>& catching_depths() {
  static std::vector<int> depths;
  return depths;
}

// The kit as a body found it.
struct KitState {
  internal::DialogSnapshot dialogs;
  int window = -1;
  std::array<int, kMessageTypes + 1> enables{};
  int cursor_shape = 0;

  static KitState Now() {
    KitState state;
    state.dialogs = internal::SnapshotDialogs();
    state.window = internal::CurrentWindow();
    for (int type = 1; type <= kMessageTypes; ++type) state.enables[type] = WInfoMessage(type);
    state.cursor_shape = WInfoMouse(1);
    return state;
  }

  void Restore() const {
    internal::RestoreDialogs(dialogs);
    for (int type = 1; type <= kMessageTypes; ++type) WMessageEnable(type, enables[type]);
    if (window >= 0 && internal::WindowWidget(window)) WindowSelect(window);
    WCursorShape(cursor_shape);
    IGrPlotMode("N");
  }
};

// Pops the depth of a RunCatchingFailure however its body ends.
struct CatchingScope {
  CatchingScope() { catching_depths().push_back(event_loop_depth()); }
  ~CatchingScope() { catching_depths().pop_back(); }
  CatchingScope(const CatchingScope&) = delete;
  CatchingScope& operator=(const CatchingScope&) = delete;
};

}  // namespace

std::optional<std::string> RunCatchingFailure(const std::function<void()>& body) {
  const KitState start = KitState::Now();
  try {
    CatchingScope scope;
    body();
  } catch (const Unwinding& failure) {
    start.Restore();
    return failure.message;
  } catch (const std::exception& error) {
    start.Restore();
    return ExceptionMessage(error);
  }
  return std::nullopt;
}

std::string ExceptionMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Not enough memory.";
  return std::string("Internal error: ") + error.what();
}

bool CatchingFailure() { return !catching_depths().empty(); }

namespace internal {

EventLoopFrame::EventLoopFrame() { ++event_loop_depth(); }
EventLoopFrame::~EventLoopFrame() { --event_loop_depth(); }

void UnwindOnFailure(int status, const std::string& message) {
  if (status != 2 || catching_depths().empty()) return;
  if (catching_depths().back() != event_loop_depth()) {
    // Unwinding from here would cross a Qt event loop of a blocking call.
    std::fprintf(stderr, "vorn: a failure inside a kit event loop cannot end only the command\n");
    return;
  }
  throw Unwinding{message};
}

}  // namespace internal
}  // namespace kit
