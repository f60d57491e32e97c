// The two windows, their menus from the resource table, and F1.
#include "kit/windows/window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>

#include "kit/dialogs/dialog.h"
#include "kit/windows/editor.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "scripted.h"

namespace {

std::vector<std::string> MenuTexts(QMenu* menu) {
  std::vector<std::string> texts;
  for (QAction* action : menu->actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  return texts;
}

// The program's start: root window, console with the editor and the items
// inserted above Print.
int OpenProgramWindows() {
  static int console = -1;
  if (console >= 0) return console;
  kit::WindowSpec spec;
  spec.flags = 47;
  spec.menu = 30002;
  spec.title = "VORN Plot";
  kit::WindowOpen(spec, 0);
  spec.flags = 7;
  spec.title = "VORN Console";
  kit::WindowOpenChild(spec, console);
  kit::WEditFile(" ", 2, 30003, 29, 1);
  kit::WMenuItemInsert(32105, 1, 40200, "&Average");
  kit::WMenuItemInsert(32105, 1, 40201, "&Convert");
  kit::WMenuItemInsert(32105, 1, 0, "");
  kit::WMenuItemInsert(32105, 1, 40202, "&Directories");
  kit::WMenuItemInsert(32105, 1, 0, "");
  return console;
}

}  // namespace

TEST(Windows, ConsoleMenusAreTheEditorsFollowedByTheProgramsWithItemsAbovePrint) {
  const int console = OpenProgramWindows();
  EXPECT_EQ(console, 1);
  QMainWindow* window = kit::internal::WindowWidget(console);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "VORN Console");
  std::vector<std::string> titles;
  for (QAction* top : window->menuBar()->actions()) titles.push_back(top->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Reduction", "&Processing", "Re&ference", "&Analysis",
                                              "&Plot", "&Help"}));
  EXPECT_EQ(MenuTexts(window->menuBar()->actions()[0]->menu()),
            (std::vector<std::string>{"&New", "&Open...", "&Close", "&Save", "Save &As...", "&Average", "&Convert",
                                      "-", "&Directories", "-", "&Print...", "Print Se&lection", "E&xit"}));
  EXPECT_EQ(MenuTexts(window->menuBar()->actions()[1]->menu()),
            (std::vector<std::string>{"&PreEdge", "&Edge Position", "De&Glitch", "&Background", "&Normalize",
                                      "&Calculate EXAFS", "Multiple"}));
  QMainWindow* plot = kit::internal::WindowWidget(0);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->windowTitle(), "VORN Plot");
  EXPECT_EQ(MenuTexts(plot->menuBar()->actions()[1]->menu()), (std::vector<std::string>{"E&nter Range", "Graphical"}));
}

TEST(Windows, MenuItemsAndF1InBothWindowsBecomeMenuMessages) {
  const int console = OpenProgramWindows();
  ScriptedKit session("", true);
  int type = 0;
  kit::MessageRecord record;
  QMainWindow* window = kit::internal::WindowWidget(console);
  window->menuBar()->actions()[0]->menu()->actions()[5]->trigger();  // &Average
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kMenuSelect);
  EXPECT_EQ(record.value1, 40200);
  EXPECT_EQ(record.win, console);
  for (const int handle : {0, console}) {
    SCOPED_TRACE(handle);
    QMainWindow* target = kit::internal::WindowWidget(handle);
    target->activateWindow();
    QApplication::setActiveWindow(target);
    QTest::keyClick(target, Qt::Key_F1);
    ASSERT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), -1);
    EXPECT_EQ(type, kit::kMenuSelect);
    EXPECT_EQ(record.value1, 9);
    EXPECT_EQ(record.win, handle);
  }
}

TEST(Windows, StatusBarOfThePlotWindowShowsItsPartsInTheTranscript) {
  OpenProgramWindows();
  ScriptedKit session("");
  const std::array widths = {3500, 1000, 1000};
  kit::WindowStatusBarParts(widths);
  kit::WindowOutStatusBar(1, "Select first and last suspect point with mouse.");
  kit::WindowOutStatusBar(3, "Last point:   17");
  kit::WindowOutStatusBar(4, "beyond the parts");
  kit::WindowOutStatusBar(0, "before the parts");
  QMainWindow* plot = kit::internal::WindowWidget(0);
  QList<QLabel*> parts;
  for (QLabel* label : plot->statusBar()->findChildren<QLabel*>())
    if (label->isVisibleTo(plot)) parts.push_back(label);
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(session.transcript(),
            "status: 1 Select first and last suspect point with mouse.\n"
            "status: 3 Last point:   17\n");
  // A second division replaces the first.
  kit::WindowStatusBarParts(std::array{1, 1});
  kit::WindowOutStatusBar(3, "gone");
  EXPECT_EQ(session.transcript().find("gone"), std::string::npos);
}

TEST(Windows, TheWaitingWindowIsInFrontAndOnlyTheConsoleTakesLinesWhileItWaits) {
  const int console = OpenProgramWindows();
  // A plot waits for a key; a line typed meanwhile is refused. A question
  // in the console brings it back; a dialog shown before a question waits
  // again once the question is answered.
  ScriptedKit session(
      "windows\nline 3\nkey 13\n"
      "windows\nline 4\n"
      "windows\nline 5\nbutton 2\n");
  QMainWindow* plot = kit::internal::WindowWidget(0);
  QMainWindow* console_window = kit::internal::WindowWidget(console);
  QLineEdit* entry = console_window->findChild<QLineEdit*>();
  ASSERT_NE(entry, nullptr);
  int type = 0;
  kit::MessageRecord record;
  kit::WindowRaise(0);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kKeyDown);
  EXPECT_EQ(QApplication::activeWindow(), plot);
  EXPECT_FALSE(entry->isEnabled());

  kit::WEditPrompt("Enter number:");
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kCommandLine);
  EXPECT_EQ(QApplication::activeWindow(), console_window);
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_TRUE(entry->hasFocus());

  kit::WDialogLoad(126);
  kit::WDialogShow(-1, -1, 0, 2);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kPushButton);
  const std::string t = session.transcript();
  EXPECT_NE(t.find("front: VORN Plot\ncommand line: off\ncommand line refused: 3\n"), std::string::npos) << t;
  EXPECT_NE(t.find("front: VORN Console\ncommand line: on\nentered: 4\n"), std::string::npos) << t;
  EXPECT_NE(t.find("front: VORN average type\ncommand line: off\ncommand line refused: 5\n"), std::string::npos)
      << t;
  EXPECT_EQ(t.find("refused: 4"), std::string::npos) << t;
  kit::WDialogUnload(126);
}

TEST(Windows, TheOfferedAnswerIsSelectedSoTypingReplacesItAndReturnAcceptsIt) {
  const int console = OpenProgramWindows();
  ScriptedKit session("", true);
  QLineEdit* entry = kit::internal::WindowWidget(console)->findChild<QLineEdit*>();
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char* what;
    const char* typed;
    const char* command;
  };
  const Case cases[] = {{"typing replaces the offer", "2", "2"}, {"RETURN alone accepts it", "", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::WEditPrompt("Enter number:");
    kit::WEditPutCommand("1");
    QTest::keyClicks(entry, c.typed);
    QTest::keyClick(entry, Qt::Key_Return);
    int type = 0;
    kit::MessageRecord record;
    ASSERT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), -1);
    EXPECT_EQ(type, kit::kCommandLine);
    std::string command;
    kit::WEditGetCommand(command);
    EXPECT_EQ(command, c.command);
    kit::WEditPutCommand("");
  }
}

// A console question asked while a dialog is shown (Refine's questions in
// Multiple Shell Analysis): whatever key the user presses, wherever it
// lands, and a close button pressed meanwhile leave the console waiting
// with its command line open; the line answers it and the dialog waits
// again. Keys and closes are real Qt events on the real widgets.
TEST(Windows, NoKeyOrCloseTakesTheWaitFromAConsoleQuestionAskedInADialog) {
  const int console = OpenProgramWindows();
  QMainWindow* console_window = kit::internal::WindowWidget(console);
  QMainWindow* plot = kit::internal::WindowWidget(0);
  QLineEdit* entry = console_window->findChild<QLineEdit*>();
  QPlainTextEdit* text = console_window->findChild<QPlainTextEdit*>();
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(text, nullptr);
  constexpr int kCloseButton = 0;
  struct Case {
    const char* what;
    QWidget* at;
    int key;
  };
  const Case cases[] = {
      {"Escape in the entry", entry, Qt::Key_Escape},
      {"Up in the entry", entry, Qt::Key_Up},
      {"Down in the entry", entry, Qt::Key_Down},
      {"PageUp in the entry", entry, Qt::Key_PageUp},
      {"PageDown in the entry", entry, Qt::Key_PageDown},
      {"F5 in the entry", entry, Qt::Key_F5},
      {"a letter in the console's text", text, Qt::Key_A},
      {"Return in the console's text", text, Qt::Key_Return},
      {"Escape in the console's text", text, Qt::Key_Escape},
      {"Escape in the plot window", plot, Qt::Key_Escape},
      {"the console's close button", console_window, kCloseButton},
      {"the plot's close button", plot, kCloseButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session("windows\nline 0.5\nwindows\nbutton 2\n", true);
    kit::WDialogLoad(126);
    kit::WDialogShow(-1, -1, 0, 2);
    kit::WindowRaise(0);  // a plot of the dialog, left shown
    kit::WEditPrompt("Enter a value for the error in your data: ");
    QWidget* window = c.at->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    c.at->setFocus(Qt::OtherFocusReason);
    if (c.key == kCloseButton) {
      window->close();
    } else {
      QTest::keyClick(c.at, static_cast<Qt::Key>(c.key));
    }
    // As the console's wait does: every event but a line is dropped.
    int type = 0;
    kit::MessageRecord record;
    const int status = ScriptedKit::ExitStatusOf([&] {
      do kit::WMessage(type, record);
      while (type != kit::kCommandLine);
      kit::WMessage(type, record);
    });
    const std::string t = session.transcript();
    EXPECT_EQ(status, -1) << t;
    EXPECT_EQ(type, kit::kPushButton) << "the dialog's button after the answer";
    EXPECT_NE(t.find("front: VORN Console\ncommand line: on\nentered: 0.5\n"), std::string::npos) << t;
    EXPECT_NE(t.find("front: VORN average type\ncommand line: off\n"), std::string::npos) << t;
    kit::WDialogUnload(126);
    kit::WEditPutCommand("");
  }
}

// `press KEY` is a real key at the widget with the focus: at a console
// question letters type into the entry and Return enters the line, while
// Escape passes on to the console window as a key message.
TEST(Windows, PressLinesAreRealKeysAtTheFocus) {
  const int console = OpenProgramWindows();
  ScriptedKit session("press 16777216\npress 66\npress 49\npress 16777220\npress 16777216\npress x\n");
  kit::WEditPrompt("Enter number:");
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kKeyDown);
  EXPECT_EQ(record.value1, Qt::Key_Escape);
  EXPECT_EQ(record.win, console);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kCommandLine);
  std::string command;
  kit::WEditGetCommand(command);
  EXPECT_EQ(command, "b1");
  kit::WEditPutCommand("");
  // In the plot window the key reaches the window.
  kit::WindowRaise(0);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kKeyDown);
  EXPECT_EQ(record.win, 0);
  EXPECT_EQ(record.value1, Qt::Key_Escape);
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 4) << "no key code";
  EXPECT_NE(session.transcript().find("entered: b1\nscript: expected press followed by a number, found \"press x\""),
            std::string::npos)
      << session.transcript();
}

// What the window system delivers during `idle` is its own, not the
// script's: in a session where only the script speaks for the user, a
// close that a timer of the windows makes is no close request.
TEST(Windows, IdleDeliversTheWindowsEventsButTheyAreNoUsersWithoutUserEvents) {
  OpenProgramWindows();
  QMainWindow* plot = kit::internal::WindowWidget(0);
  for (const bool user_events : {false, true}) {
    SCOPED_TRACE(user_events);
    ScriptedKit session("idle\nkey 13\n", user_events);
    QTimer::singleShot(0, plot, [plot] { plot->close(); });
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    EXPECT_EQ(type, user_events ? kit::kCloseRequest : kit::kKeyDown);
  }
}
