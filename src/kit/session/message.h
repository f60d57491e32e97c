// The kit's event source: the one blocking call through which the program
// learns what the user did, and the enables of the sixteen message types.
#pragma once
#include <array>

namespace kit {

// Message types returned by WMessage.
enum MessageType : int {
  kKeyDown = 1,          // value1 = key code
  kMenuSelect = 2,       // value1 = command id
  kPushButton = 3,       // value1 = button id, value2 = field that had the focus
  kMouseButtonDown = 4,  // value1 = button (1 left), value3/value4 see RUBBND users
  kMouseButtonUp = 5,
  kMouseMove = 6,
  kExpose = 7,
  kResize = 8,
  kCloseRequest = 9,
  kFieldChanged = 10,    // see "Field-changed messages" below
  kTabChanged = 11,      // value1 = tab control id, value2 = page dialog id
  kCommandLine = 14,     // a line entered in the console's command entry
  kPictureRightPress = 16,  // the right button pressed in a picture field,
                            // in place of type 4 while type 16 is enabled
                            // (record as for type 4, value1 = 2)
};
constexpr int kMessageTypes = 16;

// What came with a message. `win` is the window handle (0 the root window)
// or, for a dialog message, the dialog id.
//
// Field-changed messages (type 10):
//  - the focus moves from field A to field B: value1 = A, value2 = B;
//  - the focus moves between cells of one grid: value1 = value2 = the grid
//    id, x = the cell left, y = the cell entered (decode with WGridPos);
//  - a value changed in place without a focus move (a drop-down list, a
//    check box, a radio button, a spinner, a check-box cell): value1 =
//    value2 = that field's id (for a grid cell x = y = that cell);
//  - a field typed into and not yet left when a push button is pressed,
//    a tab shown, the dialog closed or a menu command chosen: first
//    value1 = that field, value2 = the button or tab control (0 for a
//    close or a menu), or for a grid cell value1 = value2 = the grid and
//    x = y = that cell; then the message of the button, tab, close or
//    menu.
// A push-button message (type 3) carries in value2 the field that had the
// focus when the button was pressed. Mouse messages carry the position in
// graphics units in gx, gy and in pixels in x, y.
struct MessageRecord {
  int win = 0;
  int value1 = 0, value2 = 0, value3 = 0, value4 = 0;
  int x = 0, y = 0;
  float gx = 0.0f, gy = 0.0f;
};

// Waits for the next event of an enabled type (serving the windows and
// dialogs meanwhile) and returns its type and record. Events of disabled
// types are dropped, not kept for later. In a scripted session the event
// comes from the script; when the script has run out the program ends
// ("exit: script exhausted", status 3).
void WMessage(int& type, MessageRecord& record);

// Enables (state 1) or disables (0) message type 1..16. At start types 5, 6,
// 10 and 11 are disabled and all others enabled.
void WMessageEnable(int type, int state);

// 1 when message type 1..16 is enabled, else 0.
int WInfoMessage(int type);

// Keeps the enables of all message types while a dialog with its own
// loop changes them, and gives them back when it ends.
class KeptMessageEnables {
 public:
  KeptMessageEnables();
  ~KeptMessageEnables();
  KeptMessageEnables(const KeptMessageEnables&) = delete;
  KeptMessageEnables& operator=(const KeptMessageEnables&) = delete;

 private:
  std::array<int, kMessageTypes> saved_{};
};

}  // namespace kit
