// A save that waits for another program's save in its folder keeps the
// windows painting.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <string>

#include "kit/session/replace_file.h"
#include "numeric/report.h"
#include "support/folder_holder.h"
#include "support/work_dir.h"

namespace {

// Counts the paints of a window after `started` is set.
class PaintsAfter : public QObject {
 public:
  bool started = false;
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (started && event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// While the save waits, the line that says so is painted in the window
// that shows it, and a window hidden and shown again meanwhile is painted
// again: both before the save ends.
TEST(SaveWait, TheWindowPaintsTheWaitingLineWhileTheSaveWaits) {
  TemporaryWorkDir dirs;
  const std::string file = dirs.work("CU.INI");
  TemporaryWorkDir::write(file, "old");
  QLabel console;
  console.resize(400, 100);
  console.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
  PaintsAfter counter;
  console.installEventFilter(&counter);
  for (const bool hidden_again : {false, true}) {
    SCOPED_TRACE(hidden_again ? "hidden and shown again" : "the line shown");
    counter.started = false;
    counter.paints = 0;
    const numeric::Reporter saved = numeric::reporter();
    std::string shown;
    numeric::reporter().console_line = [&](const std::string& line) {
      shown = line;
      console.setText(QString::fromStdString(line));
      if (hidden_again) {
        console.hide();
        console.show();
      }
      counter.started = true;
    };
    const FolderHolder holder(dirs.work(""), 1800);
    ASSERT_TRUE(holder.holding);
    kit::set_save_lock_bound(std::chrono::milliseconds(4000));
    EXPECT_TRUE(kit::replace_file(file, {}));
    const int painted_while_waiting = counter.paints;
    kit::set_save_lock_bound({});
    numeric::reporter() = saved;
    EXPECT_TRUE(shown.ends_with("; waiting...")) << shown;
    EXPECT_GT(painted_while_waiting, 0);
  }
  console.removeEventFilter(&counter);
}

}  // namespace
