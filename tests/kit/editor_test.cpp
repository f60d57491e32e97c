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

// What the user sees of a save from the console's File menu: the title
// of the file dialog ("" when none opened), and the title and text of
// the box that follows ("" when none came).
struct SaveSeen {
  std::string dialog, box_title, box;
};

// Save (item 32103) or Save As (32104) of the console's File menu, the
// path typed into the real dialog; the replacement of an existing file
// confirmed.
SaveSeen SaveOnTheDesktop(int item, const std::string& path) {
  SaveSeen seen;
  auto type_name = [&seen, step = TypeAndAccept(0, QString::fromStdString(path))](QDialog& shown) {
    if (qobject_cast<QFileDialog*>(&shown) != nullptr) seen.dialog = kit::internal::FromQt(shown.windowTitle());
    return step(shown);
  };
  auto confirm = [](QDialog& shown) {
    auto* question = qobject_cast<QMessageBox*>(&shown);
    if (question == nullptr) return false;
    Press(question->button(QMessageBox::Yes));
    return true;
  };
  auto read_box = [&seen](QDialog& shown) {
    auto* message = qobject_cast<QMessageBox*>(&shown);
    if (message == nullptr) return false;
    seen.box_title = kit::internal::FromQt(message->windowTitle());
    seen.box = kit::internal::FromQt(message->text());
    Press(message->button(QMessageBox::Ok));
    return true;
  };
  const bool exists = std::filesystem::exists(path);
  std::vector<DialogUser::Step> steps = {type_name};
  if (exists) steps.push_back(confirm);
  steps.push_back(read_box);
  DialogUser user(steps);
  QAction* save = ConsoleMenuItem(item);
  EXPECT_NE(save, nullptr);
  if (save) save->trigger();
  return seen;
}

// What lies in `folder` besides `name`: a temporary file left would show.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != name) others.push_back(entry.path().filename().string());
  return others;
}

}  // namespace

// Save and Save As each ask for the name in a dialog of their own title
// and write the console text with LF through the safe writer; when a
// step of the replacement fails a box of that title says so with the
// reason and the old file stays whole.
TEST(Editor, SaveAndSaveAsReplaceTheFileWholeOrSayWhyNot) {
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
  const std::pair<int, std::string> items[] = {{32103, "Save"}, {32104, "Save As"}};
  for (const auto& [item, title] : items)
    for (const Case& c : cases) {
      SCOPED_TRACE(title + ": " + c.what);
      TemporaryWorkDir::write(path, old_text);
      kit::WEditPutText(ConsoleText(42000, 'n'));
      std::vector<std::string> written;
      kit::set_replace_check([c, &written](kit::ReplaceStep step, const std::string& file) {
        if (step == kit::ReplaceStep::kPutInPlace) written.push_back(file);
        return step == c.failing ? c.error_number : 0;
      });
      const SaveSeen seen = SaveOnTheDesktop(item, path);
      kit::set_replace_check({});
      EXPECT_EQ(seen.dialog, title);
      if (c.error_number == 0) {
        EXPECT_EQ(seen.box, "");
        EXPECT_EQ(written, std::vector<std::string>{path}) << "put in place by the safe writer";
        EXPECT_TRUE(TemporaryWorkDir::read(path) == WithoutCr(ConsoleText(42000, 'n'))) << "the new text";
      } else {
        EXPECT_EQ(seen.box_title, title);
        EXPECT_EQ(seen.box, kit::write_failure_message(path, c.error_number));
        EXPECT_TRUE(seen.box.starts_with("Error while writing file " + path)) << seen.box;
        EXPECT_TRUE(TemporaryWorkDir::read(path) == old_text) << "the old file whole";
      }
      EXPECT_EQ(Others(folder.path().toStdString(), "NOTES.TXT"), std::vector<std::string>());
    }
  // Save cancelled in its dialog: nothing is written and no box comes.
  std::string dialog, box;
  DialogUser user({[&dialog](QDialog& shown) {
                     dialog = kit::internal::FromQt(shown.windowTitle());
                     shown.reject();
                     return true;
                   },
                   [&box](QDialog& shown) {
                     box = shown.windowTitle().toStdString();
                     shown.reject();
                     return true;
                   }});
  ConsoleMenuItem(32103)->trigger();
  EXPECT_EQ(dialog, "Save") << "the dialog opened";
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
  EXPECT_EQ(SaveOnTheDesktop(32104, path).box, kit::write_failure_message(path, ENOSPC));
  EXPECT_TRUE(TemporaryWorkDir::read(path) == old_text) << "the old file whole";
  EXPECT_EQ(Others(disk, "NOTES.TXT"), std::vector<std::string>{"FILLER"});
  kit::WEditPutText("");
}
