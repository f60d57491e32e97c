// Message boxes on QMessageBox; in a scripted session the answer is the
// script's next "box" line.
#include "kit/dialogs/msgbox.h"

#include <QMessageBox>
#include <QPushButton>

#include "kit/session/kit_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace {

// Turns an answer into the word written to the transcript: 0 is cancel, 2 is no, and 1 is yes on a
// box with Yes/No buttons, otherwise ok.
const char* AnswerWord(int buttons, int answer) {
  if (answer == 0) return "cancel";
  if (answer == 2) return "no";
  return (buttons == kButtonsYesNo || buttons == kButtonsYesNoCancel) ? "yes" : "ok";
}

// The answer a script line gives; -1 when it does not fit the buttons.
int ScriptAnswer(int buttons, const std::string& word) {
  const bool yes_no = buttons == kButtonsYesNo || buttons == kButtonsYesNoCancel;
  const bool cancel = buttons == kButtonsOkCancel || buttons == kButtonsYesNoCancel;
  if (word == "yes" && yes_no) return 1;
  if (word == "no" && yes_no) return 2;
  if (word == "ok" && !yes_no) return 1;
  // A word is accepted only if the box has that button: for example "ok" on a yes/no box, or
  // "cancel" on a plain ok box, gives -1.
  if (word == "cancel" && cancel) return 0;
  return -1;
}

// Runs a modal box and returns 1 for the first button (Ok or Yes), 2 for No and 0 for Cancel,
// matching ScriptAnswer.
int AskUser(int buttons, int icon, int default_button, const std::string& message,
            const std::string& title) {
  QMessageBox box;
  box.setWindowTitle(internal::ToQt(title));
  QString text = internal::ToQt(message);
  // CRLF is replaced before lone CR, so each break becomes one newline; the reverse order would
  // turn CRLF into two newlines.
  text.replace("\r\n", "\n").replace('\r', '\n');
  box.setText(text);
  switch (icon) {
    case kIconInformation: box.setIcon(QMessageBox::Information); break;
    case kIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kIconError: box.setIcon(QMessageBox::Critical); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // Buttons are collected in order: Ok or Yes, then No, then Cancel. default_button counts into
  // this list from 1, and a value outside 1..size leaves Qt's default.
  QList<QPushButton*> order;
  QPushButton* cancel = nullptr;
  if (buttons == kButtonsYesNo || buttons == kButtonsYesNoCancel) {
    order << box.addButton(QMessageBox::Yes) << box.addButton(QMessageBox::No);
  } else {
    order << box.addButton(QMessageBox::Ok);
  }
  if (buttons == kButtonsOkCancel || buttons == kButtonsYesNoCancel) {
    cancel = box.addButton(QMessageBox::Cancel);
    order << cancel;
    box.setEscapeButton(cancel);
  } else if (buttons == kButtonsOk) {
    // On an Ok-only box Escape presses Ok; a yes/no box without Cancel gets no escape button.
    box.setEscapeButton(order.front());
  }
  if (default_button >= 1 && default_button <= order.size()) box.setDefaultButton(order[default_button - 1]);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // Closing the box without a button counts as Cancel, except on an Ok-only box, where it counts
  // as Ok.
  if (clicked == nullptr || clicked == cancel) return buttons == kButtonsOk ? 1 : 0;
  if (clicked == order.front()) return 1;
  if (order.size() > 1 && clicked == order[1]) return 2;
  return 0;
}

}  // namespace

void WMessageBox(int buttons, int icon, int default_button, const std::string& message,
                 const std::string& title) {
  internal::EnsureApplication();
  const internal::EventLoopFrame frame;
  int answer = 0;
  if (internal::ScriptMode()) {
    const internal::ScriptLine line = internal::NextScriptLine();
    const std::string word = internal::WithoutComment(line.rest);
    // "box default" presses RETURN: the default button (the first when none).
    const std::string pressed =
        word != "default"                                              ? word
        : default_button == 2                                          ? (buttons == kButtonsOkCancel ? "cancel" : "no")
        : default_button == 3 && buttons == kButtonsYesNoCancel        ? "cancel"
        : (buttons == kButtonsYesNo || buttons == kButtonsYesNoCancel) ? "yes"
                                                                       : "ok";
    // Example: "box default" with default_button 2 on an ok/cancel box presses "cancel", so the
    // answer is 0. A line with another keyword always gives -1.
    answer = line.keyword == "box" ? ScriptAnswer(buttons, pressed) : -1;
    if (answer < 0) {
      // The report names the buttons the box offers, so the script author sees which words would
      // fit.
      internal::ScriptMismatch(std::string("box ") +
                                   (buttons == kButtonsOk ? "ok"
                                    : buttons == kButtonsOkCancel ? "ok|cancel"
                                    : buttons == kButtonsYesNo    ? "yes|no"
                                                                  : "yes|no|cancel") +
                                   " for the box \"" + internal::OneLine(message) + "\"",
                               line);
    }
  } else {
    answer = AskUser(buttons, icon, default_button, message, title);
  }
  // The answer is stored and logged the same way whether it came from the script or from the user.
  internal::SetCommonAnswer(answer);
  TranscriptLine("box: " + internal::TrimRight(title) + " | " + internal::OneLine(message) + " -> " +
                 AnswerWord(buttons, answer));
}

namespace internal {

// Only trailing spaces are removed; empty or all-space text gives an empty string.
std::string TrimRight(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Joins lines with " / " and trims trailing spaces before each one, counting CRLF as one break: "a
// \r\nb" gives "a / b".
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out = TrimRight(out) + " / ";
    } else {
      out.push_back(text[i]);
    }
  }
  return TrimRight(out);
}

}  // namespace internal
}  // namespace kit
