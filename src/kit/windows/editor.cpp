// The console editor on a read-only plain-text view and a line entry.
#include "kit/windows/editor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <span>

#include "kit/dialogs/msgbox.h"
#include "kit/session/kit_internal.h"
#include "kit/session/replace_file.h"
#include "kit/session/session.h"

namespace kit {
namespace {

// The command entry keeps RETURN to itself: a line entered is no key
// message of the console window as well (the next plot would take it as
// its leaving key).
class CommandEntry : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

struct Editor {
  int window = -1;
  QWidget* holder = nullptr;  // of the hidden editor without a window
  QPlainTextEdit* view = nullptr;
  QLabel* prompt = nullptr;
  QLineEdit* entry = nullptr;
  std::string text;     // the console text, lines ended by CR LF
  std::string pending;  // an appended line not yet ended, for the transcript
};

Editor& editor() {
  static Editor e;
  return e;
}

// Writes every completed line of `text` to the transcript; an unfinished
// last line waits in `pending` for the rest.
void TranscribeAppended(const std::string& text) {
  Editor& e = editor();
  e.pending += text;
  size_t start = 0;
  for (;;) {
    const size_t end = e.pending.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = e.pending.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TranscriptLine("console: " + line);
    start = end + 1;
  }
  e.pending.erase(0, start);
}

QString ForView(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (const char c : text) {
    if (c != '\r') plain.push_back(c);
  }
  return internal::ToQt(plain);
}

// Deletes the hidden editor and its widgets, if there is one.
void DeleteHiddenEditor() {
  Editor& e = editor();
  if (!e.holder) return;
  delete e.holder;
  e.holder = nullptr;
  e.view = nullptr;
  e.prompt = nullptr;
  e.entry = nullptr;
}

void EnsureEditorWidgets() {
  Editor& e = editor();
  if (e.view) return;
  internal::EnsureApplication();
  // An editor without a window (tests of the dialogue layer): a hidden
  // one, deleted when the application ends, before the widgets go.
  e.holder = new QWidget();
  e.view = new QPlainTextEdit(e.holder);
  e.prompt = new QLabel(e.holder);
  e.entry = new CommandEntry(e.holder);
  qAddPostRoutine(DeleteHiddenEditor);
}

// Saves the console text, lines ended by LF, as the file the user names.
// The file is replaced whole or not at all: a failed save says so in a
// box and leaves the file there as it was.
void SaveText(const std::string& title) {
  Editor& e = editor();
  const internal::EventLoopFrame frame;
  const QString path = QFileDialog::getSaveFileName(e.view, internal::ToQt(title), QString(), QString(), nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  std::string lf;
  for (const char c : e.text) {
    if (c != '\r') lf.push_back(c);
  }
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(lf.data()), lf.size());
  int error_number = 0;
  if (!replace_file(path.toLocal8Bit().toStdString(), bytes, error_number)) {
    WMessageBox(kButtonsOk, kIconError, 0, write_failure_message(internal::FromQt(path), error_number), title);
  }
}

void OnReturnPressed() {
  Editor& e = editor();
  TranscriptLine("entered: " + internal::FromQt(e.entry->text()));
  MessageRecord record;
  record.win = e.window;
  internal::PostEvent(kCommandLine, record);
}

}  // namespace

void WEditFile(const std::string&, int, int menu, int, int) {
  internal::EnsureApplication();
  Editor& e = editor();
  e.window = internal::CurrentWindow();
  QMainWindow* window = internal::WindowWidget(e.window);
  if (!window) return;
  DeleteHiddenEditor();
  QWidget* central = new QWidget(window);
  auto* column = new QVBoxLayout(central);
  e.view = new QPlainTextEdit(central);
  e.view->setReadOnly(true);
  e.view->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  e.view->setFont(fixed);
  column->addWidget(e.view, 1);
  auto* row = new QHBoxLayout();
  e.prompt = new QLabel(central);
  e.prompt->setFont(fixed);
  e.entry = new CommandEntry(central);
  e.entry->setFont(fixed);
  row->addWidget(e.prompt);
  row->addWidget(e.entry, 1);
  column->addLayout(row);
  window->setCentralWidget(central);
  QObject::connect(e.entry, &QLineEdit::returnPressed, OnReturnPressed);
  internal::SetWindowMenus(e.window, menu, true);
  e.entry->setFocus();
  e.text.clear();
  e.pending.clear();
}

void WEditPrompt(const std::string& prompt) {
  EnsureEditorWidgets();
  // A prompt asks the user: the console waits next.
  internal::NoteFront(internal::ConsoleWindow());
  editor().prompt->setText(internal::ToQt(prompt));
  TranscriptLine("prompt: " + prompt);
}

void WEditPutText(const std::string& text) {
  EnsureEditorWidgets();
  Editor& e = editor();
  e.text = text;
  e.pending.clear();
  e.view->setPlainText(ForView(text));
  if (!text.empty()) TranscribeAppended(text);
}

void WEditPutTextPart(const std::string& text, int position) {
  EnsureEditorWidgets();
  Editor& e = editor();
  const size_t at = position < 1 ? 0 : std::min(e.text.size(), static_cast<size_t>(position - 1));
  const bool appended = at == e.text.size();
  e.text.insert(at, text);
  if (appended) {
    QTextCursor cursor(e.view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ForView(text));
    e.view->verticalScrollBar()->setValue(e.view->verticalScrollBar()->maximum());
    TranscribeAppended(text);
  } else {
    e.view->setPlainText(ForView(e.text));
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      TranscriptLine("console: " + line);
      start = end + 1;
    }
  }
}

int WInfoEditor(int, int query) {
  return query == kEditorTextLength ? static_cast<int>(editor().text.size()) : 0;
}

void WEditGetCommand(std::string& command) {
  EnsureEditorWidgets();
  command = internal::FromQt(editor().entry->text());
}

void WEditPutCommand(const std::string& command) {
  EnsureEditorWidgets();
  // Selected, so that typing replaces the value offered and RETURN alone
  // accepts it.
  editor().entry->setText(internal::ToQt(command));
  editor().entry->selectAll();
  if (!command.empty()) TranscriptLine("command: " + command);
}

void EndTestSessionEditor() {
  Editor& e = editor();
  e.text.clear();
  e.pending.clear();
  if (e.view) {
    e.view->clear();
    e.entry->clear();
    e.prompt->clear();
    e.entry->setEnabled(true);
    e.prompt->setEnabled(true);
  }
}

namespace internal {

void ApplyConsoleLine(const std::string& text, bool keep_entry) {
  EnsureEditorWidgets();
  // A closed command line takes nothing: the user sees the text refused.
  if (!CommandLineOpen()) {
    TranscriptLine("command line refused: " + (keep_entry ? FromQt(editor().entry->text()) : text));
    return;
  }
  if (!keep_entry) editor().entry->setText(ToQt(text));
  OnReturnPressed();
}

QWidget* ConsoleWindow() { return WindowWidget(editor().window); }

void OpenCommandLine(bool open) {
  Editor& e = editor();
  if (!e.entry || e.entry->isEnabled() == open) return;
  e.entry->setEnabled(open);
  e.prompt->setEnabled(open);
}

bool CommandLineOpen() { return !editor().entry || editor().entry->isEnabled(); }

void FocusCommandLine() {
  Editor& e = editor();
  if (e.entry && !e.entry->hasFocus()) e.entry->setFocus(Qt::OtherFocusReason);
}

void HandleEditorMenuItem(int item_id) {
  EnsureEditorWidgets();
  Editor& e = editor();
  switch (item_id) {
    case 32100:  // New
    case 32102:  // Close
      WEditPutText("");
      break;
    case 32101: {  // Open: show a text file in the console
      if (ScriptMode()) break;
      const QString path = QFileDialog::getOpenFileName(e.view, "Open");
      QFile file(path);
      if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) WEditPutText(file.readAll().toStdString());
      break;
    }
    case 32103:  // Save
    case 32104:  // Save As
      if (!ScriptMode()) SaveText(item_id == 32103 ? "Save" : "Save As");
      break;
    case 32105:    // Print
    case 32106: {  // Print Selection
      if (ScriptMode()) {
        TranscriptLine("print: console");
        break;
      }
      const EventLoopFrame frame;
      QPrinter printer;
      QPrintDialog dialog(&printer, e.view);
      if (item_id == 32106) dialog.setOption(QAbstractPrintDialog::PrintSelection);
      if (dialog.exec() == QDialog::Accepted) e.view->print(&printer);
      break;
    }
    case 32107: {  // Exit: a close request of the console window
      MessageRecord record;
      record.win = e.window;
      PostEvent(kCloseRequest, record);
      break;
    }
    default:
      break;
  }
}

}  // namespace internal
}  // namespace kit
