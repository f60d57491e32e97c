// The window that waits for the user: brought to the front at every wait,
// with the keyboard focus; the console's command line takes input only
// while the console waits, so that nothing typed vanishes unseen.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "kit/session/kit_internal.h"

namespace kit::internal {
namespace {

struct Front {
  std::vector<QPointer<QWidget>> order;  // least recent first
  QPointer<QWidget> presented;           // raised and activated last
};

Front& front() {
  static Front f;
  return f;
}

void Prune() {
  auto& order = front().order;
  order.erase(std::remove_if(order.begin(), order.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
              order.end());
}

}  // namespace

void NoteFront(QWidget* window) {
  if (!window) return;
  Prune();
  auto& order = front().order;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  order.emplace_back(window);
}

void NoteAnswered(QWidget* window) {
  if (!window) return;
  Prune();
  // Only the window that waits can be answered: a key or a close in any
  // other window leaves the wait where it is.
  if (window != WaitingWindow()) return;
  auto& order = front().order;
  const auto at = std::find(order.begin(), order.end(), window);
  if (at == order.end()) return;
  // The newest dialog still shown that was noted before the window.
  auto dialog = std::find_if(std::make_reverse_iterator(at), order.rend(), [](const QPointer<QWidget>& w) {
    return qobject_cast<QDialog*>(w.data()) && w->isVisible();
  });
  if (dialog == order.rend()) return;
  QPointer<QWidget> kept = *dialog;
  order.erase(std::find(order.begin(), order.end(), kept));
  order.emplace_back(kept);
}

QWidget* WaitingWindow() {
  Prune();
  const auto& order = front().order;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->isVisible()) return *it;
  }
  return nullptr;
}

void PresentWaitingWindow() {
  QWidget* waiting = WaitingWindow();
  QWidget* console = ConsoleWindow();
  // Without a console window (tests of the dialogue alone) nothing closes it.
  OpenCommandLine(!console || !waiting || waiting == console);
  if (!waiting) return;
  // Help asked for while this window waits stays in front of it.
  const bool help_over = front().presented == waiting && HelpWindow() && QApplication::activeWindow() == HelpWindow();
  if (!help_over && (front().presented != waiting || QApplication::activeWindow() != waiting)) {
    waiting->raise();
    waiting->activateWindow();
    front().presented = waiting;
    // The activation arrives as an event of the window system.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  if (waiting == console) FocusCommandLine();
}

void ForgetFront() {
  front().order.clear();
  front().presented = nullptr;
  if (QWidget* help = HelpWindow()) help->hide();
}

}  // namespace kit::internal
