/*
 * Connects the console dialogue layer to the kit's console window: each ConsoleIo operation is a
 * lambda over kit window, editor, message and help calls.
 */
#include "core/console/console_io.h"

#include "core/blocks/pltwin.h"
#include "kit/windows/editor.h"
#include "kit/windows/help.h"
#include "kit/session/message.h"
#include "kit/windows/window.h"

namespace core {
namespace {

// The console window of the kit: its editor text, prompt and command entry.
ConsoleIo kit_console() {
  ConsoleIo io;
  io.raise = [] { kit::WindowRaise(CONWIN); };
  io.append_line = [](const std::string& line) {
    // The line is placed one past the editor's current text length, so it goes after all existing
    // text.
    const int end = kit::WInfoEditor(CONWIN, kit::kEditorTextLength);
    kit::WEditPutTextPart(line + "\r\n", end + 1);
  };
  io.clear = [] {
    kit::WindowSelect(CONWIN);
    kit::WEditPutText("");
  };
  io.set_prompt = [](const std::string& text) { kit::WEditPrompt(text); };
  io.next_event = [] {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // Only the event type and the record's first value reach the console layer.
    return ConsoleEvent{type, record.value1};
  };
  io.get_command = [] {
    std::string command;
    kit::WEditGetCommand(command);
    return command;
  };
  io.put_command = [](const std::string& text) { kit::WEditPutCommand(text); };
  io.help_file = [](const std::string& path) { kit::WHelpFile(path); };
  return io;
}

}  // namespace

ConsoleIo& console_io() {
  // Built once, on the first call; callers that replace members through this reference change the
  // connection for every later call.
  static ConsoleIo instance = kit_console();
  return instance;
}

}  // namespace core
