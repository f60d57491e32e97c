// The console editor: appended text, prompt, command entry and RETURN,
// and saving its text from the File menu.
#include "kit/windows/editor.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dialog_user.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/session/replace_file.h"
#include "scripted.h"
#include "support/program_windows.h"
#include "support/small_disk.h"
#include "support/work_dir.h"

TEST(Editor, AppendedLinesGrowTheTextAndReachTheTranscriptWhenEnded) {
  ScriptedKit session("");
  kit::WEditPutText("");
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 0);
  kit::WEditPutTextPart("First line\r\n", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  kit::WEditPutTextPart("Sec", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  EXPECT_EQ(session.transcript(), "console: First line\n");
  kit::WEditPutTextPart("ond \xC5\r\n\r\n", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  // CR LF counts two characters.
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 12 + 10 + 2);
  EXPECT_EQ(session.transcript(), "console: First line\nconsole: Second \xC5\nconsole: \n");
  kit::WEditPutText("");
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 0);
}

TEST(Editor, PromptKeepsTrailingBlanks) {
  ScriptedKit session("");
  kit::WEditPrompt("Enter Number: ");
  EXPECT_EQ(session.transcript(), "prompt: Enter Number: \n");
}

TEST(Editor, ScriptLinesReplaceOrKeepTheCommandEntry) {
  struct Case {
    const char* what;
    const char* script;
    const char* default_text;
    const char* command;
  };
  const Case cases[] = {
      {"typed text replaces the default", "line  12  34\t\n", "1.23", " 12  34\t"},
      {"bare line sends the default", "line\n", "1.23", "1.23"},
      {"bare line on an empty entry", "line\n", "", ""},
      {"line and one blank sends an emptied entry", "line \n", "1.23", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    kit::WEditPutCommand(c.default_text);
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    EXPECT_EQ(type, kit::kCommandLine);
    std::string command;
    kit::WEditGetCommand(command);
    EXPECT_EQ(command, c.command);
    EXPECT_NE(session.transcript().find(std::string("entered: ") + c.command + "\n"), std::string::npos);
    kit::WEditPutCommand("");
  }
}

namespace {

// The action of the console's File menu with item id `id`.
QAction* ConsoleMenuItem(int id) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<QMainWindow*>(top);
    if (window == nullptr || window->windowTitle() != "VORN Console") continue;
    for (QAction* action : window->menuBar()->findChildren<QAction*>())
      if (action->data().toInt() == id) return action;
  }
  return nullptr;
}

// The console text as lines ended by CR LF, `bytes` long (as saved, with
// LF: `bytes` less one per line), a line of at most 70 characters.
std::string ConsoleText(std::size_t bytes, char letter) {
  std::string text;
  while (text.size() < bytes) {
    std::string line(std::min<std::size_t>(70, bytes - text.size()), letter);
    text += line + "\r\n";
  }
  return text;
}

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Save As in the console, the path typed into the real dialog; the
// replacement of an existing file confirmed; the text of any box that
// follows returned, "" when none came.
std::string SaveAsOnTheDesktop(const std::string& path) {
  std::string box;
  auto confirm = [](QDialog& shown) {
    auto* question = qobject_cast<QMessageBox*>(&shown);
    if (question == nullptr) return false;
    Press(question->button(QMessageBox::Yes));
    return true;
  };
  auto read_box = [&box](QDialog& shown) {
    auto* message = qobject_cast<QMessageBox*>(&shown);
    if (message == nullptr) return false;
    box = kit::internal::FromQt(message->text());
    Press(message->button(QMessageBox::Ok));
    return true;
  };
  const bool exists = std::filesystem::exists(path);
  std::vector<DialogUser::Step> steps = {TypeAndAccept(0, QString::fromStdString(path))};
  if (exists) steps.push_back(confirm);
  steps.push_back(read_box);
  DialogUser user(steps);
  QAction* save_as = ConsoleMenuItem(32104);
  EXPECT_NE(save_as, nullptr);
  if (save_as) save_as->trigger();
  return box;
}

// What lies in `folder` besides `name`: a temporary file left would show.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != name) others.push_back(entry.path().filename().string());
  return others;
}

}  // namespace

// Save As writes the console text with LF through the safe writer; when
// a step of the replacement fails a box says so with the reason and the
// old file stays whole.
TEST(Editor, SaveAsReplacesTheFileWholeOrSaysWhyNot) {
  open_program_windows();
  QTemporaryDir folder;
  const std::string path = folder.filePath("NOTES.TXT").toStdString();
  const std::string old_text = WithoutCr(ConsoleText(13893, 'o'));
  struct Case {
    const char* what;
    kit::ReplaceStep failing;
    int error_number;  // 0: no step fails
  };
  const Case cases[] = {
      {"saved", kit::ReplaceStep::kWrite, 0},
      {"disk full while writing", kit::ReplaceStep::kWrite, ENOSPC},
      {"renaming refused", kit::ReplaceStep::kPutInPlace, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir::write(path, old_text);
    kit::WEditPutText(ConsoleText(42000, 'n'));
    kit::set_replace_check([c](kit::ReplaceStep step, const std::string&) {
      return step == c.failing ? c.error_number : 0;
    });
    const std::string box = SaveAsOnTheDesktop(path);
    kit::set_replace_check({});
    if (c.error_number == 0) {
      EXPECT_EQ(box, "");
      EXPECT_TRUE(TemporaryWorkDir::read(path) == WithoutCr(ConsoleText(42000, 'n'))) << "the new text";
    } else {
      EXPECT_EQ(box, kit::write_failure_message(path, c.error_number));
      EXPECT_TRUE(box.starts_with("Error while writing file " + path)) << box;
      EXPECT_TRUE(TemporaryWorkDir::read(path) == old_text) << "the old file whole";
    }
    EXPECT_EQ(Others(folder.path().toStdString(), "NOTES.TXT"), std::vector<std::string>());
  }
  // Cancelled: nothing is written and no box comes.
  std::string box;
  DialogUser user({[](QDialog& dialog) {
                     dialog.reject();
                     return true;
                   },
                   [&box](QDialog& shown) {
                     box = shown.windowTitle().toStdString();
                     shown.reject();
                     return true;
                   }});
  ConsoleMenuItem(32103)->trigger();
  EXPECT_EQ(box, "");
  EXPECT_TRUE(TemporaryWorkDir::read(path) == old_text) << "the file the last save left";
  kit::WEditPutText("");
}

// A file saved over on a disk too full for the new text: a box says so
// and the old file is still there whole (a small file system of its own,
// where this process may mount one).
TEST(Editor, SaveOnAFullDiskLeavesTheOldFileWhole) {
  open_program_windows();
  QTemporaryDir folder;
  const std::string disk = folder.path().toStdString();
  const SmallDisk small(disk, "64k");
  if (!small.mounted) GTEST_SKIP() << "no file system of its own here: " << std::strerror(errno);
  const std::string path = disk + "/NOTES.TXT";
  const std::string old_text = WithoutCr(ConsoleText(13893, 'o'));
  TemporaryWorkDir::write(path, old_text);
  TemporaryWorkDir::write(disk + "/FILLER", std::string(20000, 'f'));  // 64 KB: about 28 KB are left
  kit::WEditPutText(ConsoleText(42000, 'n'));
  const std::string box = SaveAsOnTheDesktop(path);
  EXPECT_EQ(box, kit::write_failure_message(path, ENOSPC));
  EXPECT_TRUE(TemporaryWorkDir::read(path) == old_text) << "the old file whole";
  EXPECT_EQ(Others(disk, "NOTES.TXT"), std::vector<std::string>{"FILLER"});
  kit::WEditPutText("");
}
