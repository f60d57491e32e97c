// Test-only resources that put every kind of field of the dialog engine
// into one dialog: dialog 9000 with a tab control whose two pages hold a
// grid and a text field under the same ids.
#pragma once
#include "kit/dialogs/dialog.h"
#include "kit/session/message.h"
#include "kit/resources/resources.h"

inline void RegisterEngineTestDialogs() {
  using namespace kit;
  RegisterDialog({9300, "row template", 0, 0,
                  {TextField(1).caption("Name"), IntegerField(2).range(0, 100).caption("Count"),
                   RealField(3).fmt("F10.2").caption("Edge"), DoubleField(4).fmt("F8.2").caption("Kmin"),
                   CheckBox(5, "Plot"), DropDown(6, {"chi", "FT"}).caption("Kind")}});
  RegisterDialog({9400, "row template", 0, 0, {CheckBox(1, "Use")}});
  RegisterDialog({9100, "First", 0, 0, {Grid(9030, 9300, 10), TextField(9031, "page one")}});
  RegisterDialog({9200, "Second", 0, 0, {Grid(9030, 9400, 3), TextField(9031, "page two")}});
  RegisterDialog({9000, "Engine test", 0, 0,
                  {Label(9001, "Label"), GroupBox(9002, "Group"), TextField(9003, "start text"),
                   IntegerField(9004, "5").range(1, 10), RealField(9005, "1.5").fmt("F6.2"),
                   DoubleField(9006).fmt("E12.4"), Spinner(9007, "3").range(0, 3),
                   RealSpinner(9008, "0.5").fmt("F8.2"), RadioButton(9009, "a").group(),
                   RadioButton(9010, "b", true), RadioButton(9011, "c"), RadioButton(9012, "x", true).group(),
                   RadioButton(9013, "y"), CheckBox(9014, "Tick"), DropDown(9015, {"one", "two", "three"}, 2),
                   TextField(9021, "off").off(), PushButton(9016, "Apply"), Picture(9017),
                   TabControl(9020, {9100, 9200}), PushButton(1, "OK"), PushButton(2, "Cancel")}});
}

// Loads and shows the engine's test dialog with its own loop, field and
// tab changes enabled, the focus on the first text field.
inline void ShowEngineDialog() {
  RegisterEngineTestDialogs();
  kit::WDialogLoad(9000);
  kit::WDialogShow(-1, -1, 9003, 3);
  kit::WMessageEnable(kit::kFieldChanged, 1);
  kit::WMessageEnable(kit::kTabChanged, 1);
}
