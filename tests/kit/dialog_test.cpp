// Dialogs of the resource table shown modal or served by WMessage.
#include "kit/dialogs/dialog.h"

#include <gtest/gtest.h>

#include "kit/session/message.h"
#include "scripted.h"

// Each case runs its script through a modal show of dialog 126, then reads the button that ended
// the show with WInfoDialog(1) and the group's selected number with WDialogGetRadioButton. In the
// closed case, the close line yields button 2 and the group keeps its default 1.
TEST(ModalDialog, ClosingButtonAndRadioChoiceAreReadAfterTheShow) {
  struct Case {
    const char* what;
    const char* script;
    int button;
    int radio;
  };
  const Case cases[] = {
      {"Proceed with the default", "button 1\n", 1, 1},
      {"Proceed after choosing", "radio 1183\nbutton 1\n", 1, 3},
      {"Cancel", "radio 1182\nbutton 2\n", 2, 2},
      {"closed", "close\n", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    kit::WDialogLoad(126);
    // With the last argument 1, the show itself consumes the script's lines up to the closing
    // button or close, so no WMessage call follows.
    kit::WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(kit::WInfoDialog(1), c.button);
    int selected = 0;
    // The number read is not the member's id: choosing 1183 reads back as 3, and choosing 1182 as
    // 2.
    kit::WDialogGetRadioButton(1182, selected);  // any member of the group
    EXPECT_EQ(selected, c.radio);
    kit::WDialogUnload();
    // Only the show and the unload reach the transcript; the radio and button lines leave no line
    // of their own.
    EXPECT_EQ(session.transcript(), "dialog 126: shown\ndialog 126: unloaded\n");
  }
}

TEST(ModalDialog, GroupReadThroughItsLastMemberGivesTheSelectedNumber) {
  ScriptedKit session("radio 1185\nbutton 1\n");
  kit::WDialogLoad(127);
  int selected = 0;
  // Before the show the script's radio line has not been applied, so the group still reads its
  // default 1; the show consumes the line and the same read then gives 2.
  kit::WDialogGetRadioButton(1185, selected);
  EXPECT_EQ(selected, 1);
  kit::WDialogShow(-1, -1, 0, 1);
  kit::WDialogGetRadioButton(1185, selected);
  EXPECT_EQ(selected, 2);
}

TEST(ModalDialog, EventLinesOtherThanTheDialogsDoNotFit) {
  ScriptedKit session("menu 9\n");
  kit::WDialogLoad(126);
  // A menu line while the modal dialog waits ends the process with status 4, the status each
  // refused script line gives in these tests, and the transcript names the dialog that was
  // expected.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::WDialogShow(-1, -1, 0, 1); }), 4);
  EXPECT_NE(session.transcript().find("expected a line for the modal dialog 126"), std::string::npos);
}

TEST(OwnLoopDialog, ButtonsArriveAsMessagesWithTheFocusField) {
  ScriptedKit session("button 1229\nclose\n");
  kit::WDialogLoad(135);
  // The third argument, 1228, is the field holding the focus: it comes back as value2 of the
  // button message. With the last argument 3 the lines are left to WMessage instead of being
  // consumed by the show.
  kit::WDialogShow(-1, -1, 1228, 3);
  // The put is recorded before any script line is read, since lines are only taken when WMessage
  // asks; hence the order of the transcript checked below.
  kit::WDialogPutString(1222, "/home/u/DATA/");
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kPushButton);
  EXPECT_EQ(record.win, 135);
  EXPECT_EQ(record.value1, 1229);
  EXPECT_EQ(record.value2, 1228);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kCloseRequest);
  EXPECT_EQ(record.win, 135);
  std::string shown;
  kit::WDialogGetString(1222, shown);
  EXPECT_EQ(shown, "/home/u/DATA/");
  EXPECT_EQ(session.transcript(), "dialog 135: shown\ndialog 135 field 1222 = /home/u/DATA/\n");
}

// ---- The engine on its test dialog (every field kind, tab pages, grids).

#include "engine_dialogs.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/dialogs/grid.h"

namespace {

// One script line and the message it must yield: the type, value1 and value2, and for grid lines
// the cells in x and y.
struct Expected {
  const char* line;
  int type, value1, value2, x, y;
};

}  // namespace

TEST(DialogEngine, FocusMovesGridMovesAndInPlaceChangesGiveTheirFieldChangedValues) {
  // A grid cell travels as row*256+column, so row 1, column 5 is 261; WGridPos below splits it
  // back.
  const int cell_1_4 = 1 * 256 + 4, cell_1_5 = 1 * 256 + 5, cell_2_5 = 2 * 256 + 5;
  // Type 10 carries the field left in value1 and the field reached in value2. Typing in 9005 and
  // leaving moves on to 9006, while option, radio, check and spinner lines change in place with
  // both values equal. An edited cell moves on to the next column (x is 1,4 and y is 1,5). A tab
  // line gives type 11 with the page id in value2.
  const Expected expected[] = {
      {"focus 9005", 10, 9003, 9005, 0, 0},
      {"field 9005 2.25", 10, 9005, 9006, 0, 0},  // typed and left for the next field
      {"option 9015 3", 10, 9015, 9015, 0, 0},
      {"radio 9011", 10, 9011, 9011, 0, 0},
      {"field 9014 1", 10, 9014, 9014, 0, 0},
      {"field 9007 2", 10, 9007, 9007, 0, 0},  // a spinner changes in place
      {"cell 9030 1 4 3.5", 10, 9030, 9030, cell_1_4, cell_1_5},
      {"check 9030 2 5 1", 10, 9030, 9030, cell_2_5, cell_2_5},
      {"tab 9020 2", 11, 9020, 9200, 0, 0},
      {"button 9016", 3, 9016, 9006, 0, 0},  // the focus stayed on 9006
  };
  std::string script;
  // Joining the lines makes one script in which each WMessage call takes exactly one line, in the
  // order of the table.
  for (const Expected& e : expected) script += std::string(e.line) + "\n";
  ScriptedKit session(script);
  ShowEngineDialog();
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.line);
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(record.win, 9000);
    EXPECT_EQ(record.value1, e.value1);
    EXPECT_EQ(record.value2, e.value2);
    EXPECT_EQ(record.x, e.x);
    EXPECT_EQ(record.y, e.y);
  }
  double real = 0.0;
  int option = 0, radio = 0, tick = 0, spin = 0, page = 0;
  kit::WDialogGetDouble(9005, real);
  kit::WDialogGetMenu(9015, option);
  // 9009 is read as a member of the group where radio 9011 was chosen; 9013 lies in another group
  // and keeps its default.
  kit::WDialogGetRadioButton(9009, radio);
  kit::WDialogGetCheckBox(9014, tick);
  kit::WDialogGetInteger(9007, spin);
  kit::WDialogGetTab(9020, page);
  EXPECT_EQ(real, 2.25);
  EXPECT_EQ(option, 3);
  EXPECT_EQ(radio, 3);
  EXPECT_EQ(tick, 1);
  EXPECT_EQ(spin, 2);
  EXPECT_EQ(page, 9200);
  kit::WDialogGetRadioButton(9013, radio);  // the second group is untouched
  EXPECT_EQ(radio, 1);
  int column = 0, row = 0;
  kit::WGridPos(cell_1_5, column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 1);
}

TEST(DialogEngine, DisabledFieldChangedMessagesAreDropped) {
  ScriptedKit session("focus 9005\nfield 9014 1\nbutton 1\n");
  ShowEngineDialog();
  // With field-changed messages disabled, the focus and field lines are consumed silently, and the
  // first message returned is the button's.
  kit::WMessageEnable(kit::kFieldChanged, 0);
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kPushButton);
  int tick = 0;
  kit::WDialogGetCheckBox(9014, tick);
  EXPECT_EQ(tick, 1);  // the change itself happened
}

TEST(DialogEngine, NumberFieldsKeepTheFullValueAndShowItFormatted) {
  ScriptedKit session("field 9006 2.5\n");
  ShowEngineDialog();
  // Each put keeps the exact value and writes formatted text to the transcript: 9006 and 9005 show
  // theirs in the field's own format, and 9003 uses the format passed here.
  kit::WDialogPutDouble(9006, 1.234567890123);
  kit::WDialogPutReal(9005, 1.23456f);
  kit::WDialogPutDouble(9003, 0.1, "(F7.4)");
  double full = 0.0;
  float single = 0.0f;
  kit::WDialogGetDouble(9006, full);
  kit::WDialogGetReal(9005, single);
  EXPECT_EQ(full, 1.234567890123);
  EXPECT_EQ(single, 1.23456f);
  EXPECT_EQ(session.transcript(), "dialog 9000: shown\n"
                                  "dialog 9000 field 9006 = 0.1235E+01\n"
                                  "dialog 9000 field 9005 = 1.23\n"
                                  "dialog 9000 field 9003 = 0.1000\n");
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);  // the user types: now the text is the value
  kit::WDialogGetDouble(9006, full);
  EXPECT_EQ(full, 2.5);
}

TEST(DialogEngine, TypedValuesThatAreNoNumberOrOutOfRangeAreRefused) {
  struct Case {
    const char* value;
    int field;
    double kept;
  };
  // A refused value leaves the earlier value (5.0 for 9004, 1.5 for 9005) and writes a refused
  // line. The integer field 9004 takes none of 11, 0, abc or 2.5, and a comma or a bare trailing e
  // is no number for 9005.
  const Case cases[] = {
      {"11", 9004, 5.0},  {"0", 9004, 5.0},   {"abc", 9004, 5.0},
      {"2.5", 9004, 5.0}, {"1,5", 9005, 1.5}, {"1.5e", 9005, 1.5},
  };
  for (const Case& c : cases) {
    const std::string field = std::to_string(c.field);
    SCOPED_TRACE(field + " " + c.value);
    ScriptedKit session("field " + field + " " + c.value + "\n");
    ShowEngineDialog();
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    EXPECT_EQ(record.value1, c.field);  // the focus still moved on
    double value = 0.0;
    kit::WDialogGetDouble(c.field, value);
    EXPECT_EQ(value, c.kept);
    EXPECT_NE(session.transcript().find("dialog 9000 field " + field + " refused " + c.value + "\n"),
              std::string::npos);
  }
}

TEST(DialogEngine, AcceptedTypedNumbersIncludeFortranExponents) {
  // The D exponent counts like E, so 1.5D2 reads as 150, and a leading plus sign is accepted on
  // the integer field.
  ScriptedKit session("field 9005 1.5D2\nfield 9004 +7\n");
  ShowEngineDialog();
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  kit::WMessage(type, record);
  float real = 0.0f;
  int integer = 0;
  kit::WDialogGetReal(9005, real);
  kit::WDialogGetInteger(9004, integer);
  EXPECT_EQ(real, 150.0f);
  EXPECT_EQ(integer, 7);
}

// Each line names something the user could not reach at that moment. The before step, run after
// the show, sets the program's own restrictions, and WMessage then exits with status 4 on the
// line.
TEST(DialogEngine, ScriptCannotTouchWhatTheUserCannot) {
  struct Case {
    const char* what;
    const char* line;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"disabled field", "field 9021 x", [] {}},
      {"button disabled by the program", "button 9016", [] { kit::WDialogFieldState(9016, kit::kFieldDisabled); }},
      {"read-only field", "field 9003 x", [] { kit::WDialogFieldState(9003, kit::kFieldReadOnly); }},
      {"unknown field", "focus 4711", [] {}},
      {"label is no button", "button 9001", [] {}},
      {"option beyond the list", "option 9015 4", [] {}},
      {"page beyond the tab control", "tab 9020 3", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(std::string(c.line) + "\n");
    ShowEngineDialog();
    c.before();
    int type = 0;
    kit::MessageRecord record;
    EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 4);
  }
}

TEST(DialogEngine, DialogLinesNeedADialogOnTheScreen) {
  ScriptedKit session("button 1\n");
  RegisterEngineTestDialogs();
  kit::WDialogLoad(9000);  // loaded, not shown
  int type = 0;
  kit::MessageRecord record;
  // With no dialog shown, the button line fits nothing and the process exits with status 4.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 4);
  EXPECT_NE(session.transcript().find("expected a dialog on the screen"), std::string::npos);
}

// Fields 9030 and 9031 exist on both pages 9100 and 9200. Calls resolve them through the page that
// WDialogSelect last chose, or through the page shown when the dialog itself is selected.
TEST(DialogEngine, TabPagesShareFieldIdsResolvedThroughThePageSelectedOrShown) {
  ScriptedKit session("tab 9020 9200\nfield 9031 edited\n");
  ShowEngineDialog();
  std::string text;
  kit::WDialogGetString(9031, text);  // from the dialog: the page shown
  EXPECT_EQ(text, "page one");
  kit::WDialogSelect(9200);
  kit::WDialogGetString(9031, text);
  EXPECT_EQ(text, "page two");
  EXPECT_EQ(kit::WInfoGrid(9030, 1), 1);  // page two's grid has one column
  kit::WDialogSelect(9100);
  EXPECT_EQ(kit::WInfoGrid(9030, 1), 6);
  int type = 0;
  kit::MessageRecord record;
  // The tab line makes 9200 the page shown, so the next field line edits page two's 9031 and
  // leaves page one's text alone.
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kTabChanged);
  kit::WMessage(type, record);  // the user edits the field of the page shown
  kit::WDialogSelect(9200);
  kit::WDialogGetString(9031, text);
  EXPECT_EQ(text, "edited");
  kit::WDialogSelect(9100);
  kit::WDialogGetString(9031, text);
  EXPECT_EQ(text, "page one");
  kit::WDialogPutString(9031, "put");
  // The put goes to page 9100, the one selected last, as the page id in the transcript shows.
  EXPECT_TRUE(session.transcript().ends_with("dialog 9100 field 9031 = put\n"));
}

TEST(DialogEngine, ModalDialogSendsNoMessagesAndKeepsTheUsersValues) {
  ScriptedKit session("field 9005 3\ncheck 9030 1 5 1\nbutton 1\n");
  RegisterEngineTestDialogs();
  // Field-changed messages are enabled, yet the modal show consumes every line without queueing
  // any, so WMessage afterwards finds the script empty and exits with status 3.
  kit::WMessageEnable(kit::kFieldChanged, 1);
  kit::WDialogLoad(9000);
  kit::WDialogShow(-1, -1, 0, 1);
  EXPECT_EQ(kit::WInfoDialog(1), 1);
  float real = 0.0f;
  int tick = 0;
  kit::WDialogGetReal(9005, real);
  // The script's cell lines give row then column, while this call takes column then row: check
  // 9030 1 5 1 is read here as column 5, row 1.
  kit::WGridGetCellCheckBox(9030, 5, 1, tick);
  EXPECT_EQ(real, 3.0f);
  EXPECT_EQ(tick, 1);
  int type = 0;
  kit::MessageRecord record;
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3);  // nothing queued
}

TEST(DialogEngine, EscapeAndCloseOfAnOwnLoopDialog) {
  // Button 2 arrives as an ordinary push-button message, and the close line becomes a close
  // request for window 9000.
  ScriptedKit session("button 2\nclose\n");
  ShowEngineDialog();
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kPushButton);
  EXPECT_EQ(record.value1, 2);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kCloseRequest);
  EXPECT_EQ(record.win, 9000);
}

TEST(DialogEngine, NumberFormatsOfTheDisplay) {
  struct Case {
    double value;
    const char* format;
    const char* shown;
  };
  // Results carry no leading blanks. A value needing more than the width, such as 100000.0 with
  // F8.2 needing nine characters, is shown as the width in asterisks. F3.2 drops the leading zero
  // so that 0.5 fits as .50.
  const Case cases[] = {
      {1.23456, "F6.2", "1.23"},      {-0.5, "(F8.3)", "-0.500"},    {1234.5, "E12.4", "0.1234E+04"},
      {-0.00123, "E10.2", "-0.12E-02"}, {0.0, "E10.3", "0.000E+00"}, {1234.5, "D12.4", "0.1234D+04"},
      {0.5, "G12.5", "0.50000"},      {123.0, "G10.3", "123."},      {0.05, "G10.3", "0.500E-01"},
      {0.0, "G10.3", "0.000E+00"},    {7.6, "I5", "8"},              {0.1, "", "0.1"},
      {0.99996, "E10.4", "0.1000E+01"},
      // The width holds the number, or asterisks fill it.
      {99999.99, "F8.2", "99999.99"}, {100000.0, "F8.2", "********"}, {1e30, "F8.2", "********"},
      {-9999.99, "F8.2", "-9999.99"}, {-10000.0, "F8.2", "********"}, {0.5, "F3.2", ".50"},
      {999.0, "I3", "999"},           {1000.0, "I3", "***"},         {1e30, "I12", "************"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(kit::engine::FormatNumber(c.value, c.format, kit::FieldKind::kDouble), c.shown);
  }
  // A single-precision field without a format: 6 significant digits.
  const Case reals[] = {
      {0.12525976f, "", "0.12526"}, {-191.37598f, "", "-191.376"}, {1.0f, "", "1"}, {1e-5f, "", "1E-05"},
  };
  // Without a format, a real field rounds to six significant digits, drops trailing zeros and
  // turns to an exponent for 1e-5.
  for (const Case& c : reals) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(kit::engine::FormatNumber(c.value, c.format, kit::FieldKind::kReal), c.shown);
  }
}

#include <QApplication>
#include <QTest>
#include <QWidget>

// With the second argument set, the user's real Qt events count. WMessage returns normally (status
// -1) with messages made from focus changes, key presses and clicks, the same ones that script
// lines give.
TEST(DialogEngine, UsersClicksTypingAndFocusMovesBecomeTheSameMessages) {
  ScriptedKit session("", true);  // no lines: only the user's own events
  ShowEngineDialog();
  auto widget = [](int id) { return kit::engine::FindField(kit::engine::Find(9000), id)->widget; };
  QWidget* window = widget(9005)->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto next = [&](int expected_type) {
    int type = 0;
    kit::MessageRecord record;
    EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), -1);
    EXPECT_EQ(type, expected_type);
    return record;
  };
  widget(9005)->setFocus();
  kit::MessageRecord record = next(kit::kFieldChanged);
  EXPECT_EQ(record.value1, 9003);
  EXPECT_EQ(record.value2, 9005);
  // Control+A selects the field's text so the typed 7.25 replaces it; the change is reported only
  // when the focus leaves for 9006.
  QTest::keyClick(widget(9005), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(widget(9005), "7.25");
  widget(9006)->setFocus();
  record = next(kit::kFieldChanged);
  EXPECT_EQ(record.value1, 9005);
  EXPECT_EQ(record.value2, 9006);
  float real = 0.0f;
  kit::WDialogGetReal(9005, real);
  EXPECT_EQ(real, 7.25f);
  widget(9014)->setFocus();  // the focus moves, then the box changes
  // Moving the focus and pressing space give two messages in that order: first the move from 9006
  // to 9014, then the box changing in place.
  QTest::keyClick(widget(9014), Qt::Key_Space);
  record = next(kit::kFieldChanged);
  EXPECT_EQ(record.value1, 9006);
  EXPECT_EQ(record.value2, 9014);
  record = next(kit::kFieldChanged);
  EXPECT_EQ(record.value1, 9014);
  EXPECT_EQ(record.value2, 9014);
  QTest::mouseClick(widget(9016), Qt::LeftButton);
  record = next(kit::kPushButton);
  EXPECT_EQ(record.value1, 9016);
  EXPECT_EQ(record.value2, 9014);  // a click on a button leaves the focus where it was
  // Escape on the window arrives as push button 2.
  QTest::keyClick(window, Qt::Key_Escape);
  record = next(kit::kPushButton);
  EXPECT_EQ(record.value1, 2);
}

TEST(DialogEngine, InAScriptTheWidgetsOwnFocusChangesAreNoUsersEvents) {
  ScriptedKit session("");
  ShowEngineDialog();
  // Without the user-event flag, focus set by the program is no event, so WMessage finds nothing
  // and exits with status 3.
  kit::engine::FindField(kit::engine::Find(9000), 9005)->widget->setFocus();
  int type = 0;
  kit::MessageRecord record;
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3);
}

TEST(DialogEngine, ReturnPressesTheDefaultButtonOfTheChoiceDialogs) {
  // Average type, conversion type, list selection, same energy, directories.
  for (const int id : {126, 127, 122, 121, 135}) {
    SCOPED_TRACE(id);
    ScriptedKit session("", true);
    kit::WDialogLoad(id);
    // Each dialog is shown with last argument 2, and Return on its widget must reach WMessage as
    // push button 1; each one is then unloaded by its id.
    kit::WDialogShow(-1, -1, 0, 2);
    QTest::keyClick(kit::engine::Find(id)->widget, Qt::Key_Return);
    int type = 0;
    kit::MessageRecord record;
    ASSERT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), -1);
    EXPECT_EQ(type, kit::kPushButton);
    EXPECT_EQ(record.value1, 1);
    kit::WDialogUnload(id);
  }
}
