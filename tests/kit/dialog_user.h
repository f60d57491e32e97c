// Test helper: the user at the real dialogs of the desktop (file dialogs,
// message boxes, page set-up), acting from a timer while a dialog waits.
#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Each step in turn acts on the modal dialog in front, from a timer (a
// step presses buttons with Press, below); a
// step returns false to be tried again at the next tick (a folder's files
// not yet listed, the next dialog not yet open). A dialog still in front
// 5 s after the start is rejected: the test fails instead of waiting
// for a user.
class DialogUser {
 public:
  using Step = std::function<bool(QDialog&)>;
  explicit DialogUser(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
    timer_.start(20);
  }
  bool done() const { return next_ == steps_.size(); }

 private:
  void Act() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(5)) {
      dialog->reject();
      return;
    }
    if (!done() && steps_[next_](*dialog)) ++next_;
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Presses `button` once the step has returned: what the press opens (a
// box asking to replace a file) runs its own loop, inside which the
// timer of the steps must fire again.
inline void Press(QAbstractButton* button) {
  QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// The names a file dialog lists in the folder it shows.
inline QStringList ListedFiles(QFileDialog& dialog) {
  auto* view = dialog.findChild<QAbstractItemView*>("listView");
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
    names << view->model()->index(row, 0, view->rootIndex()).data().toString();
  return names;
}

// At a file dialog: waits until `count` files are listed, then types
// `text` into the name line key by key and presses its accept button
// (Open or Save).
inline DialogUser::Step TypeAndAccept(int count, const QString& text) {
  return [count, text](QDialog& shown) {
    auto* dialog = qobject_cast<QFileDialog*>(&shown);
    if (dialog == nullptr || ListedFiles(*dialog).size() < count) return false;
    auto* line = dialog->findChild<QLineEdit*>("fileNameEdit");
    // The user types into the line that has the focus (a line without it
    // is rewritten by the dialog as the files it selects meanwhile).
    dialog->activateWindow();
    line->setFocus(Qt::OtherFocusReason);
    if (!line->hasFocus()) return false;
    line->clear();
    QTest::keyClicks(line, text);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    Press(buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                          : QDialogButtonBox::Save));
    return true;
  };
}
