// Typing that is not yet left: a button, a tab switch, a close request, a
// menu command or a move of the focus commits it first, by the message a
// move of the focus sends, in scripts (`type`, `typecell`) and in a real
// window alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "engine_dialogs.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"
#include "scripted.h"

namespace {

// The type of a message with the four numbers of its record; the defaulted == lets whole expected
// sequences be compared with EXPECT_EQ.
struct Message {
  int type, value1, value2, x, y;
  bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << "{" << m.type << ", " << m.value1 << ", " << m.value2 << ", " << m.x << ", " << m.y << "}";
}

// Every message until the script runs out; `each` sees each as it comes.
std::vector<Message> MessagesOfTheScript(const std::function<void(const Message&)>& each = nullptr) {
  std::vector<Message> messages;
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    // An exit with status 3 from WMessage is taken as the end of the script and returns what was
    // collected; a normal return gives -1 and the message is kept.
    if (ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }) == 3) return messages;
    // Menu selections and key-downs are exempt; every other message must name dialog 9000 as its
    // window.
    if (type != kit::kMenuSelect && type != kit::kKeyDown) {
      EXPECT_EQ(record.win, 9000);
    }
    messages.push_back({type, record.value1, record.value2, record.x, record.y});
    // The callback runs before the next WMessage call, so it can read or change the dialogs while
    // this message is the current one, as the tab-page and key tests do.
    if (each) each(messages.back());
  }
}

// Grid cells as row * 256 + column, the form the x and y of a grid's messages take: row 1, column
// 4 gives 260, row 2, column 4 gives 516. In the cases x is the cell committed and y the cell
// moved to.
constexpr int kCell14 = 1 * 256 + 4, kCell24 = 2 * 256 + 4;

}  // namespace

TEST(Typing, WhatTheUserDoesNextCommitsItBeforeItsOwnMessage) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<Message> messages;
    double real;  // field 9005 afterwards
    const char* refused;  // a transcript line, or ""
  };
  // In the expected lists type 10 is a field's changed message, value1 the field committed and
  // value2 what took over from it (0 for a close or a menu command); it comes before the action's
  // own message: 3 for a button, 11 for a tab, 9 for a close, 2 for a menu.
  const Case cases[] = {
      {"a button", "type 9005 2.5\nbutton 9016\n", {{10, 9005, 9016, 0, 0}, {3, 9016, 9005, 0, 0}}, 2.5, ""},
      {"a tab switch", "type 9005 2.5\ntab 9020 2\n", {{10, 9005, 9020, 0, 0}, {11, 9020, 9200, 0, 0}}, 2.5, ""},
      {"a close request", "type 9005 2.5\nclose\n", {{10, 9005, 0, 0, 0}, {9, 0, 0, 0, 0}}, 2.5, ""},
      {"a menu command", "type 9005 2.5\nmenu 40028\n", {{10, 9005, 0, 0, 0}, {2, 40028, 0, 0, 0}}, 2.5, ""},
      {"Escape", "type 9005 2.5\nbutton 2\n", {{10, 9005, 2, 0, 0}, {3, 2, 9005, 0, 0}}, 2.5, ""},
      {"a move of the focus is the commit itself", "type 9005 2.5\nfocus 9006\n", {{10, 9005, 9006, 0, 0}}, 2.5,
       ""},
      {"a value set elsewhere", "type 9005 2.5\nfield 9014 1\n", {{10, 9005, 9014, 0, 0}, {10, 9014, 9014, 0, 0}},
       2.5, ""},
      {"the same field typed afresh and left", "type 9005 2.5\nfield 9005 4\n", {{10, 9005, 9006, 0, 0}}, 4.0, ""},
      {"typed twice, the last text counts", "type 9005 2.5\ntype 9005 3.5\nbutton 1\n",
       {{10, 9005, 1, 0, 0}, {3, 1, 9005, 0, 0}}, 3.5, ""},
      {"typing into another field leaves the first", "type 9005 2.5\ntype 9006 7\nbutton 1\n",
       {{10, 9005, 9006, 0, 0}, {10, 9006, 1, 0, 0}, {3, 1, 9006, 0, 0}}, 2.5, ""},
      {"typed and nothing done: no message", "type 9005 2.5\n", {}, 2.5, ""},
      {"no number: refused, the button follows", "type 9005 2,5\nbutton 9016\n",
       {{10, 9005, 9016, 0, 0}, {3, 9016, 9005, 0, 0}}, 1.5, "dialog 9000 field 9005 refused 2,5\n"},
      {"a cell, then a button", "typecell 9030 1 4 3.5\nbutton 9016\n",
       {{10, 9030, 9030, kCell14, kCell14}, {3, 9016, 9030, 0, 0}}, 1.5, ""},
      {"a cell, then another cell of the grid", "typecell 9030 1 4 3.5\ntypecell 9030 2 4 4.5\nclose\n",
       {{10, 9030, 9030, kCell14, kCell24}, {10, 9030, 9030, kCell24, kCell24}, {9, 0, 0, 0, 0}}, 1.5, ""},
      {"a cell, then a cell line below it", "typecell 9030 1 4 3.5\ncell 9030 2 4 2\n",
       {{10, 9030, 9030, kCell14, kCell24}, {10, 9030, 9030, kCell24, kCell24 + 1}}, 1.5, ""},
      {"a cell, then a field", "typecell 9030 1 4 3.5\ntype 9005 2.5\nfocus 9006\n",
       {{10, 9030, 9030, kCell14, kCell14}, {10, 9005, 9006, 0, 0}}, 2.5, ""},
      {"a cell, then the focus elsewhere", "typecell 9030 1 4 3.5\nfocus 9006\n",
       {{10, 9030, 9030, kCell14, kCell14}, {10, 9030, 9006, 0, 0}}, 1.5, ""},
  };
  // Each case gets a fresh session, so its script starts from the top and its transcript holds
  // only its own lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    ShowEngineDialog();
    // The script runs out after its last line, so this covers every message it produced, and none
    // for typing left alone.
    EXPECT_EQ(MessagesOfTheScript(), c.messages);
    double real = 0.0;
    kit::WDialogSelect(9000);
    kit::WDialogGetDouble(9005, real);
    // Cases that never type into 9005 read 1.5, its value when shown; so does the refused 2,5,
    // whose commit message is still sent.
    EXPECT_EQ(real, c.real);
    const std::string transcript = session.transcript();
    // An empty `refused` means no transcript line may mention a refusal; a non-empty one must
    // appear whole.
    EXPECT_EQ(transcript.find("refused") != std::string::npos, *c.refused != '\0') << transcript;
    if (*c.refused) {
      EXPECT_NE(transcript.find(c.refused), std::string::npos) << transcript;
    }
  }
}

TEST(Typing, ATypedValueIsCheckedAtItsCommitAsWhenTheFieldIsLeft) {
  // Field 9004 takes integers 1 to 10; the Kmin column of the grid F8.2.
  struct Case {
    const char* typed;
    int kept;
  };
  // The field's range is 1 to 10: 11 and 0 are refused and leave the 5 it held; the bounds 10 and
  // 1 are kept; an empty text is kept as 0.
  for (const Case& c : {Case{"10", 10}, Case{"11", 5}, Case{"1", 1}, Case{"0", 5}, Case{"", 0}}) {
    SCOPED_TRACE(c.typed);
    ScriptedKit session(std::string("type 9004 ") + c.typed + "\nbutton 9016\n");
    ShowEngineDialog();
    EXPECT_EQ(MessagesOfTheScript(), (std::vector<Message>{{10, 9004, 9016, 0, 0}, {3, 9016, 9004, 0, 0}}));
    int kept = -1;
    kit::WDialogGetInteger(9004, kept);
    EXPECT_EQ(kept, c.kept);
    // A refusal is expected exactly when the field still reads 5 though 5 was not typed, that is
    // for 11 and 0.
    EXPECT_EQ(session.transcript().find("refused") != std::string::npos, c.kept == 5 && *c.typed != '5');
  }
  // A letter in the grid's Kmin column is refused too; the line names the page's dialog 9100, not
  // 9000, with the cell's row and column.
  ScriptedKit session("typecell 9030 2 2 x\nbutton 9016\n");
  ShowEngineDialog();
  EXPECT_EQ(MessagesOfTheScript().size(), 2u);
  EXPECT_NE(session.transcript().find("dialog 9100 grid 9030 cell 2 2 refused x\n"), std::string::npos);
}

TEST(Typing, ACellLeftByATabSwitchIsReadOnThePageItWasTypedOn) {
  // The commit of cell (1, 4) must be served while page 9100 is still the current tab, and the tab
  // message only once the page is 9200.
  ScriptedKit session("typecell 9030 1 4 3.5\ntab 9020 2\n");
  ShowEngineDialog();
  std::vector<int> pages;
  const std::vector<Message> messages = MessagesOfTheScript([&](const Message&) {
    int page = 0;
    kit::WDialogSelect(9000);
    kit::WDialogGetTab(9020, page);
    pages.push_back(page);
  });
  EXPECT_EQ(messages, (std::vector<Message>{{10, 9030, 9030, kCell14, kCell14}, {11, 9020, 9200, 0, 0}}));
  EXPECT_EQ(pages, (std::vector<int>{9100, 9200}));
  kit::WDialogSelect(9100);
  double kmin = 0.0;
  // The script names a cell as row then column; WGridGetCellDouble takes column 4 then row 1.
  kit::WGridGetCellDouble(9030, 4, 1, kmin);
  EXPECT_EQ(kmin, 3.5);
}

TEST(Typing, DisabledMessagesAndModalDialogsOnlyStoreTheValue) {
  const char* const typed = "type 9005 2.5\ntypecell 9030 1 4 3.5\n";
  struct Case {
    const char* what;
    std::string ending;
    bool modal;
    std::vector<Message> messages;
  };
  // With field-changed messages disabled only the button's message arrives, its value2 naming the
  // grid that had the focus; in a modal dialog WMessage sees no message at all. Both store the
  // typed values.
  const Case cases[] = {
      {"field messages disabled", "button 9016\n", false, {{3, 9016, 9030, 0, 0}}},
      {"a modal dialog", "button 1\n", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(typed + c.ending);
    RegisterEngineTestDialogs();
    kit::WDialogLoad(9000);
    // The modal case keeps field messages enabled, so it is the modality alone that holds them
    // back.
    kit::WMessageEnable(kit::kFieldChanged, c.modal ? 1 : 0);
    kit::WDialogShow(-1, -1, 9003, c.modal ? 1 : 3);
    EXPECT_EQ(MessagesOfTheScript(), c.messages);
    double real = 0.0, kmin = 0.0;
    kit::WDialogSelect(9000);
    kit::WDialogGetDouble(9005, real);
    kit::WDialogSelect(9100);
    kit::WGridGetCellDouble(9030, 4, 1, kmin);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(kmin, 3.5);
  }
}

TEST(Typing, TypeLinesNeedAFieldOrCellThatIsTypedInto) {
  // Each line names a field or cell not typed into, such as 9014 and 9007, which other cases set
  // with `field`, or column 5, set with `check`, or lacks its arguments; the first WMessage call
  // must end with exit status 4 rather than return.
  for (const char* line : {"type 9014 1\n", "type 9007 2\n", "type 9021 x\n", "typecell 9030 1 5 1\n",
                           "typecell 9030 1 6 2\n", "typecell 9030 11 1 x\n", "type\n", "typecell 9030 1\n"}) {
    SCOPED_TRACE(line);
    ScriptedKit session(line);
    ShowEngineDialog();
    int type = 0;
    kit::MessageRecord record;
    EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 4);
  }
}

// ---- The real widgets: QTest's clicks and keys are the user's.

namespace {

// A dialog whose OK button RETURN presses.
void ShowDefaultButtonDialog() {
  RegisterEngineTestDialogs();
  // Field 9601 accepts reals from 0 to 10, and OK, id 1, is the default button, so RETURN in the
  // field presses it.
  kit::RegisterDialog({9600, "Typing", 0, 0,
                       {kit::RealField(9601, "1.0").range(0, 10), kit::Grid(9602, 9300, 3),
                        kit::PushButton(9603, "Apply"), kit::PushButton(1, "OK").default_button()}});
  kit::WDialogLoad(9600);
  kit::WDialogShow(-1, -1, 9601, 3);
  kit::WMessageEnable(kit::kFieldChanged, 1);
}

QWidget* WidgetOf(int dialog, int field) { return kit::engine::FindField(kit::engine::Find(dialog), field)->widget; }

// The next message.
Message Next(int win) {
  int type = 0;
  kit::MessageRecord record;
  // A message must be waiting: the call has to return normally rather than exit, and from window
  // `win`.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), -1);
  EXPECT_EQ(record.win, win);
  return {type, record.value1, record.value2, record.x, record.y};
}

// Every message waiting.
std::vector<Message> Drain() {
  std::vector<Message> messages;
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    // With an empty script, status 3 means no message is left, so this empties the queue and
    // returns what it held.
    if (ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }) == 3) return messages;
    messages.push_back({type, record.value1, record.value2, record.x, record.y});
  }
}

void NothingMore() {
  int type = 0;
  kit::MessageRecord record;
  // An exit with status 3 is the empty queue; on failure the type of the message that came instead
  // is printed.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3) << type;
}

// Types `text` into the field with the focus, replacing what it shows.
void TypeInto(QWidget* widget, const char* text) {
  widget->setFocus();
  // Ctrl+A selects the whole text so the keys typed next replace it rather than append to it.
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(widget, text);
}

// Types `text` into cell (row, column) of a grid: the table opens its
// editor at the first key.
void TypeIntoCell(int dialog, int grid, int row, int column, const char* text) {
  auto* table = static_cast<QTableWidget*>(WidgetOf(dialog, grid));
  table->setFocus();
  table->setCurrentCell(row - 1, column - 1);
  // The first key both opens the editor and enters the first character; the rest goes to the
  // editor, which now has the focus, and the assertion fails if the table kept it.
  QTest::keyClick(table, text[0]);  // opens the editor
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, table) << "an editor is open";
  QTest::keyClicks(editor, text + 1);
}

}  // namespace

TEST(Typing, ARealClickReturnOrTabAfterTypingSendsTheFieldFirst) {
  // User events on: the QTest clicks and keys count as the user's, with no script at all.
  ScriptedKit session("", true);
  ShowDefaultButtonDialog();
  QWidget* window = WidgetOf(9600, 9601)->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  TypeInto(WidgetOf(9600, 9601), "7.5");
  QTest::mouseClick(WidgetOf(9600, 9603), Qt::LeftButton);
  // The click commits 7.5 first, value2 naming the button that takes over; the button's own
  // message then names the field left.
  EXPECT_EQ(Next(9600), (Message{10, 9601, 9603, 0, 0}));
  EXPECT_EQ(Next(9600), (Message{3, 9603, 9601, 0, 0}));
  NothingMore();
  QTest::mouseClick(WidgetOf(9600, 9603), Qt::LeftButton);  // nothing typed since: the button alone
  EXPECT_EQ(Next(9600), (Message{3, 9603, 9601, 0, 0}));

  TypeInto(WidgetOf(9600, 9601), "11");  // out of range: refused, RETURN still presses OK
  QTest::keyClick(WidgetOf(9600, 9601), Qt::Key_Return);
  // The commit is still sent though its value is refused; the field keeps 7.5, checked below.
  EXPECT_EQ(Next(9600), (Message{10, 9601, 1, 0, 0}));
  EXPECT_EQ(Next(9600), (Message{3, 1, 9601, 0, 0}));
  NothingMore();
  float real = 0.0f;
  kit::WDialogGetReal(9601, real);
  EXPECT_EQ(real, 7.5f);
  EXPECT_NE(session.transcript().find("dialog 9600 field 9601 refused 11\n"), std::string::npos);

  // A cell typed into and the button clicked with its editor still open,
  // then a cell ended by RETURN and the button clicked.
  TypeIntoCell(9600, 9602, 2, 4, "2.5");
  Drain();  // the focus and the current cell moving into the grid
  QTest::mouseClick(WidgetOf(9600, 9603), Qt::LeftButton);
  // The click with the editor still open commits cell (2, 4), 2 * 256 + 4 = 516, before the
  // button's message, which names the grid as value2.
  EXPECT_EQ(Drain(), (std::vector<Message>{{10, 9602, 9602, 2 * 256 + 4, 2 * 256 + 4}, {3, 9603, 9602, 0, 0}}));
  TypeIntoCell(9600, 9602, 3, 4, "4.25");
  Drain();
  // RETURN ends the editing; whatever it sends is collected with the click's messages in `rest`.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  QTest::mouseClick(WidgetOf(9600, 9603), Qt::LeftButton);
  const std::vector<Message> rest = Drain();
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front(), (Message{10, 9602, 9602, 3 * 256 + 4, 3 * 256 + 4}));
  EXPECT_EQ(rest.back(), (Message{3, 9603, 9602, 0, 0}));
  // The cell ended by RETURN is not committed a second time when the button is clicked.
  EXPECT_EQ(std::count(rest.begin(), rest.end(), rest.front()), 1) << "committed once";
  double kmin = 0.0;
  kit::WGridGetCellDouble(9602, 4, 2, kmin);
  EXPECT_EQ(kmin, 2.5);
  kit::WGridGetCellDouble(9602, 4, 3, kmin);
  EXPECT_EQ(kmin, 4.25);
}

TEST(Typing, ARealTabClickAndCloseAfterTypingSendTheFieldFirst) {
  ScriptedKit session("", true);
  ShowEngineDialog();
  QWidget* window = WidgetOf(9000, 9005)->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QWidget* page_field = kit::engine::FindField(kit::engine::Find(9100), 9031)->widget;
  page_field->setFocus();
  // Moving the focus into the field is itself a commit message: 9003 left for 9031.
  EXPECT_EQ(Next(9000), (Message{10, 9003, 9031, 0, 0}));
  QTest::keyClick(page_field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(page_field, "typed on page one");
  auto* tabs = static_cast<QTabWidget*>(WidgetOf(9000, 9020));
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
  // The field left first (then, maybe, the focus moving on inside the
  // window); the program reads the page left until it takes the tab's.
  std::vector<Message> messages;
  std::vector<int> pages;
  // At most five messages are read, so a switch that never sends the tab message fails the
  // assertions instead of looping; extra field-changed messages may come from the focus moving on.
  do {
    messages.push_back(Next(9000));
    int page = 0;
    kit::WDialogSelect(9000);
    kit::WDialogGetTab(9020, page);
    pages.push_back(page);
  } while (messages.back().type == kit::kFieldChanged && messages.size() < 5);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages.front().type, kit::kFieldChanged);
  EXPECT_EQ(messages.front().value1, 9031);
  EXPECT_EQ(messages.back(), (Message{11, 9020, 9200, 0, 0}));
  EXPECT_EQ(pages.front(), 9100) << "the page left, while its field's message is served";
  EXPECT_EQ(pages.back(), 9200);
  std::string text;
  kit::WDialogSelect(9100);
  kit::WDialogGetString(9031, text);
  EXPECT_EQ(text, "typed on page one");

  TypeInto(WidgetOf(9000, 9005), "8");
  Drain();  // the focus moving into 9005
  // Typed without selecting all, the "5" is appended to the "8", so the close commits 85.
  QTest::keyClicks(WidgetOf(9000, 9005), "5");
  window->close();
  EXPECT_EQ(Next(9000), (Message{10, 9005, 0, 0, 0}));
  EXPECT_EQ(Next(9000), (Message{9, 0, 0, 0, 0}));
  double real = 0.0;
  kit::WDialogSelect(9000);
  kit::WDialogGetDouble(9005, real);
  EXPECT_EQ(real, 85.0);
}

TEST(Typing, EveryOtherFieldsOwnMessageComesAfterTheCommit) {
  // Radio buttons, drop-down lists, spinners and check-box cells change in
  // place and send their own message: the typing held goes first.
  struct Case {
    const char* what;
    const char* script;
    std::vector<Message> messages;
    double real, kmin;  // field 9005 and cell (1, 4) afterwards
  };
  constexpr int kCell15 = 1 * 256 + 5;
  const Case cases[] = {
      {"a radio button", "type 9005 2.5\nradio 9011\n", {{10, 9005, 9011, 0, 0}, {10, 9011, 9011, 0, 0}}, 2.5, 1.5},
      {"a drop-down list", "type 9005 2.5\noption 9015 1\n", {{10, 9005, 9015, 0, 0}, {10, 9015, 9015, 0, 0}}, 2.5,
       1.5},
      {"a spinner", "type 9005 2.5\nfield 9007 2\n", {{10, 9005, 9007, 0, 0}, {10, 9007, 9007, 0, 0}}, 2.5, 1.5},
      {"a check-box cell of the grid typed into", "typecell 9030 1 4 3.5\ncheck 9030 1 5 1\n",
       {{10, 9030, 9030, kCell14, kCell15}, {10, 9030, 9030, kCell15, kCell15}}, 1.5, 3.5},
      {"a check-box cell after a field", "type 9005 2.5\ncheck 9030 1 5 1\n",
       {{10, 9005, 9030, 0, 0}, {10, 9030, 9030, kCell15, kCell15}}, 2.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    ShowEngineDialog();
    kit::WDialogSelect(9100);
    // Cell (1, 4) is set to 1.5 before any message, so cases that never type into it read 1.5
    // afterwards.
    kit::WGridPutCellDouble(9030, 4, 1, 1.5);
    // In the first check-box case the typed cell (1, 4) is committed towards (1, 5) and keeps 3.5;
    // the check box's own message follows.
    EXPECT_EQ(MessagesOfTheScript(), c.messages);
    double real = 0.0, kmin = 0.0;
    kit::WDialogSelect(9000);
    kit::WDialogGetDouble(9005, real);
    kit::WDialogSelect(9100);
    kit::WGridGetCellDouble(9030, 4, 1, kmin);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(kmin, c.kmin);
  }
}

TEST(Typing, AValueTheProgramPutsIntoTheCellTypedInIsTheOneCommitted) {
  // A key message does not commit: the program answers it by putting a
  // value into the cell still typed in, and that value stays.
  ScriptedKit session("typecell 9030 1 4 3.5\nkey 65\nbutton 9016\n");
  ShowEngineDialog();
  // Key-down messages are enabled so that the script's `key 65` line reaches the program.
  kit::WMessageEnable(kit::kKeyDown, 1);
  // The callback answers the key by writing 7.25 into the cell still being typed in.
  const std::vector<Message> messages = MessagesOfTheScript([](const Message& m) {
    if (m.type != kit::kKeyDown) return;
    kit::WDialogSelect(9100);
    kit::WGridPutCellDouble(9030, 4, 1, 7.25);
  });
  // The key message comes first; the commit follows only with the button, as messages[1], and the
  // cell ends with the program's 7.25 instead of the typed 3.5.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], (Message{10, 9030, 9030, kCell14, kCell14}));
  double kmin = 0.0;
  kit::WDialogSelect(9100);
  kit::WGridGetCellDouble(9030, 4, 1, kmin);
  EXPECT_EQ(kmin, 7.25);
}

TEST(Typing, AFieldOfTheSameIdOnAnotherPageIsNoFieldLeftForIt) {
  // Text typed on page one's field 9031; the program shows page two, and
  // the user types into its own field 9031: the first is committed as
  // left for no field of this page.
  ScriptedKit session("", true);
  ShowEngineDialog();
  QWidget* window = WidgetOf(9000, 9005)->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QWidget* first = kit::engine::FindField(kit::engine::Find(9100), 9031)->widget;
  TypeInto(first, "first");
  Drain();  // the focus moving into page one's field
  kit::WDialogSelect(9000);
  // The program, not the user, switches to page 9200; the typing on page one is still held
  // afterwards.
  kit::WDialogSetTab(9020, 9200);
  QWidget* second = kit::engine::FindField(kit::engine::Find(9200), 9031)->widget;
  TypeInto(second, "second");
  QApplication::processEvents();
  const std::vector<Message> messages = Drain();
  ASSERT_FALSE(messages.empty());
  // The commit of page one's 9031 comes first with 0 as value2: the field of the same id on page
  // two is not taken as the one that followed it.
  EXPECT_EQ(messages.front(), (Message{10, 9031, 0, 0, 0}));
  std::string text;
  kit::WDialogSelect(9100);
  kit::WDialogGetString(9031, text);
  EXPECT_EQ(text, "first");
}

TEST(Typing, ACellTheProgramRemovedMeanwhileIsNotCommitted) {
  // Typed into row 9 or 10 of grid 9030; the program, answering a key,
  // cuts the grid to 9 rows; then a button.
  struct Case {
    int row;
    bool committed;
  };
  // Row 9 survives the cut to 9 rows and is committed; row 10 goes with it and its typing is
  // dropped, leaving only the button's message.
  for (const Case& c : {Case{9, true}, Case{10, false}}) {
    SCOPED_TRACE(c.row);
    ScriptedKit session("typecell 9030 " + std::to_string(c.row) + " 4 3.5\nkey 65\nbutton 9016\n");
    ShowEngineDialog();
    kit::WMessageEnable(kit::kKeyDown, 1);
    const std::vector<Message> messages = MessagesOfTheScript([](const Message& m) {
      if (m.type != kit::kKeyDown) return;
      kit::WDialogSelect(9100);
      // Answering the key, the program cuts the grid to 9 rows while the typed cell is still held.
      kit::WGridRows(9030, 9);
    });
    const int cell = c.row * 256 + 4;
    std::vector<Message> expected = {{3, 9016, 9030, 0, 0}};
    if (c.committed) expected.insert(expected.begin(), Message{10, 9030, 9030, cell, cell});
    ASSERT_FALSE(messages.empty());
    // The first message is the key's, skipped here.
    EXPECT_EQ(std::vector<Message>(messages.begin() + 1, messages.end()), expected);
  }
}
