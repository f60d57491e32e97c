// F1 and Help, Contents: served by the waiting window's loop, or, while a
// dialog waits, by the kit, with the viewer in front.
#include "kit/windows/help.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

#include "kit/dialogs/dialog.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/windows/window.h"
#include "scripted.h"
#include "support/program_windows.h"

namespace {

const std::string kPage = "/nowhere/Manual/Help.htm";
// Every page the kit opens leaves this line in the transcript, and counting it gives the number of
// pages opened.
const std::string kHelpLine = "help: " + kPage + "\n";
// The key lines carry the desktop key codes of F1 and F2 as named; the F2 code also comes back as
// the value of a key-down message.
const std::string kF1 = "key 16777264\n", kF2 = "key 16777265\n";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character past each match, so overlapping matches count too: "aa" in
  // "aaaa" counts 3.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Taken {
  int type = 0;
  int value1 = 0;
};

// Takes one message and keeps only its type and first value, which is all the help tests compare.
Taken Next() {
  Taken taken;
  kit::MessageRecord record;
  kit::WMessage(taken.type, record);
  taken.value1 = record.value1;
  return taken;
}

}  // namespace

TEST(Help, WhileADialogWaitsTheKitOpensThePageAndTheDialogGetsNothing) {
  open_program_windows();
  kit::SetDialogHelpPage(kPage);
  struct Case {
    const char* what;
    std::string line;
    int pages;       // help pages opened
    Taken first;     // what the dialog's loop takes first
  };
  const Case cases[] = {
      {"F1", kF1, 1, {kit::kPushButton, 2}},
      {"Help, Contents", "menu 9\n", 1, {kit::kPushButton, 2}},
      {"F2 is a key", kF2, 0, {kit::kKeyDown, 16777265}},
      {"another command", "menu 8\n", 0, {kit::kMenuSelect, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's line is followed by "windows", whose transcript output shows which window is in
    // front, and by "button 2", which ends the wait.
    ScriptedKit session(c.line + "windows\nbutton 2\n");
    kit::WDialogLoad(126);
    kit::WDialogShow(-1, -1, 0, 2);
    // For F1 and Help, Contents the kit consumes the event and the dialog's first message is
    // button 2; F2 and menu 8 pass through to the dialog unchanged.
    const Taken first = Next();
    EXPECT_EQ(first.type, c.first.type);
    EXPECT_EQ(first.value1, c.first.value1);
    const std::string t = session.transcript();
    EXPECT_EQ(Count(t, kHelpLine), c.pages) << t;
    if (c.pages > 0) {
      EXPECT_NE(t.find("front: VORN average type\nhelp window: VORN Help at "), std::string::npos) << t;
      EXPECT_NE(t.find(", in front, top line "), std::string::npos) << t;
    }
    kit::WDialogUnload(126);
  }
}

TEST(Help, WhereNoDialogWaitsF1IsHelpContentsOfItsWindowForTheProgramsLoop) {
  open_program_windows();
  kit::SetDialogHelpPage(kPage);
  for (const std::string& line : {kF1, std::string("menu 9\n")}) {
    SCOPED_TRACE(line);
    // With no dialog waiting, F1 and menu 9 both reach the program's loop as menu select 9, and
    // the kit opens no page itself.
    ScriptedKit session(line);
    kit::WindowRaise(0);
    const Taken first = Next();
    EXPECT_EQ(first.type, kit::kMenuSelect);
    EXPECT_EQ(first.value1, 9);
    EXPECT_EQ(Count(session.transcript(), "help: "), 0) << session.transcript();
  }
}

TEST(Help, F1ReachesAModalDialogAndOtherKeysOrMenusDoNot) {
  kit::SetDialogHelpPage(kPage);
  struct Case {
    const char* what;
    std::string line;
    int status;  // -1: the dialog ends by its button
    int pages;
  };
  const Case cases[] = {
      {"F1", kF1, -1, 1},
      {"F2", kF2, 4, 0},
      {"Help, Contents", "menu 9\n", 4, 0},  // the windows' menus are blocked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.line + "windows\nbutton 2\n");
    kit::WDialogLoad(126);
    // The modal dialog takes F1 and then ends by its button; a key or menu line it cannot take
    // ends the session with status 4 instead.
    EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::WDialogShow(-1, -1, 0, 1); }), c.status);
    const std::string t = session.transcript();
    EXPECT_EQ(Count(t, kHelpLine), c.pages) << t;
    if (c.pages > 0) {
      EXPECT_NE(t.find(", in front, top line "), std::string::npos) << t;
    }
    kit::WDialogUnload(126);
  }
}

TEST(Help, TheF1KeyOfTheDesktopInADialogAndInAWindow) {
  open_program_windows();
  kit::SetDialogHelpPage(kPage);
  ScriptedKit session("", true);
  kit::WDialogLoad(126);
  kit::WDialogShow(-1, -1, 0, 2);
  QWidget* dialog = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Finds the shown dialog among the top-level widgets by its title.
    if (window->isVisible() && window->windowTitle() == "VORN average type") dialog = window;
  }
  ASSERT_NE(dialog, nullptr);
  // Sends a real F1 key press to the focused widget, so the path under test is the desktop's key
  // handling, not the script.
  QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
  EXPECT_EQ(Count(session.transcript(), kHelpLine), 1) << session.transcript();
  // After the page opens, the help viewer is the active window.
  EXPECT_EQ(QApplication::activeWindow(), kit::internal::HelpWindow());
  // F1 in the viewer itself asks for nothing.
  QTest::keyClick(kit::internal::HelpWindow(), Qt::Key_F1);
  EXPECT_EQ(Count(session.transcript(), kHelpLine), 1) << session.transcript();
  kit::WDialogUnload(126);

  // In the program's window 0, F1 becomes menu select 9 for the program's loop.
  QMainWindow* plot = kit::internal::WindowWidget(0);
  kit::WindowRaise(0);
  QTest::keyClick(plot, Qt::Key_F1);
  const Taken first = Next();
  EXPECT_EQ(first.type, kit::kMenuSelect);
  EXPECT_EQ(first.value1, 9);
}

TEST(Help, AModalDialogCarriesTheViewerSoThatItCanBeUsed) {
  kit::internal::EnsureApplication();  // as the program's start does
  kit::SetDialogHelpPage(kPage);
  ScriptedKit session("", true);
  QDialog modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  QTest::keyClick(&modal, Qt::Key_F1);
  QWidget* viewer = kit::internal::HelpWindow();
  ASSERT_NE(viewer, nullptr);
  // While a modal dialog is shown, the viewer's window is made transient for the modal's window.
  EXPECT_EQ(viewer->windowHandle()->transientParent(), modal.windowHandle());
  modal.hide();
  // Asked for with no modal dialog, it stands on its own again.
  kit::WHelpFile(kPage);
  EXPECT_EQ(viewer->windowHandle()->transientParent(), nullptr);
}
