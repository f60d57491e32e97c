// Dialogs of the resource table shown modal or served by WMessage.
#include "kit/dialog.h"

#include <gtest/gtest.h>

#include "kit/message.h"
#include "scripted.h"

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
    kit::WDialogShow(-1, -1, 0, 1);
    EXPECT_EQ(kit::WInfoDialog(1), c.button);
    int selected = 0;
    kit::WDialogGetRadioButton(1182, selected);  // any member of the group
    EXPECT_EQ(selected, c.radio);
    kit::WDialogUnload();
    EXPECT_EQ(session.transcript(), "dialog 126: shown\ndialog 126: unloaded\n");
  }
}

TEST(ModalDialog, GroupReadThroughItsLastMemberGivesTheSelectedNumber) {
  ScriptedKit session("radio 1185\nbutton 1\n");
  kit::WDialogLoad(127);
  int selected = 0;
  kit::WDialogGetRadioButton(1185, selected);
  EXPECT_EQ(selected, 1);
  kit::WDialogShow(-1, -1, 0, 1);
  kit::WDialogGetRadioButton(1185, selected);
  EXPECT_EQ(selected, 2);
}

TEST(ModalDialog, EventLinesOtherThanTheDialogsDoNotFit) {
  ScriptedKit session("menu 9\n");
  kit::WDialogLoad(126);
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::WDialogShow(-1, -1, 0, 1); }), 4);
  EXPECT_NE(session.transcript().find("expected a line for the modal dialog 126"), std::string::npos);
}

TEST(OwnLoopDialog, ButtonsArriveAsMessagesWithTheFocusField) {
  ScriptedKit session("button 1229\nclose\n");
  kit::WDialogLoad(135);
  kit::WDialogShow(-1, -1, 1228, 3);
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
