// The help page viewer: one browser window, reused, brought to the front
// at the topic asked for.
#include "kit/windows/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "kit/session/kit_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace {

QTextBrowser*& viewer() {
  static QTextBrowser* browser = nullptr;
  return browser;
}

std::string& dialog_help_page() {
  static std::string page;
  return page;
}

// Help, Contents: the command of the windows' Help menus and of F1.
constexpr int kHelpCommand = 9;

// A dialog waits: one served by WMessage, or a modal one (a dialog, a
// message box, a chooser) on the desktop.
bool DialogWaits() {
  return QApplication::activeModalWidget() != nullptr || qobject_cast<QDialog*>(internal::WaitingWindow()) != nullptr;
}

// F1 anywhere but in the help viewer becomes the key message of F1, from
// the program window it was pressed in (0 elsewhere), before any widget
// takes it.
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (viewer() && widget->window() == viewer())) return false;
    MessageRecord record;
    record.win = std::max(0, internal::WindowHandleOf(widget->window()));
    record.value1 = internal::kHelpKey;
    internal::PostEvent(kKeyDown, record);
    return true;
  }
};

// The viewer's first size; cut to the screen.
constexpr int kViewerWidth = 700, kViewerHeight = 600;

QTextBrowser* MakeViewer() {
  auto* browser = new QTextBrowser();
  browser->setWindowTitle("VORN Help");
  browser->setOpenExternalLinks(true);
  const QSize frame = internal::FrameRoom();
  const ScreenRect place =
      PlaceDialog(internal::FreeArea(), kViewerWidth + frame.width(), kViewerHeight + frame.height(), -1, -1);
  browser->resize(place.width - frame.width(), place.height - frame.height());
  browser->move(place.x, place.y);
  return browser;
}

// Scrolls the page so that `topic` stands at the top: an anchor of that
// name, else the first place the word stands. The page must be laid out
// in the shown window first, or there is nothing to scroll.
void ShowTopic(QTextBrowser* browser, const QString& topic) {
  browser->moveCursor(QTextCursor::Start);
  browser->verticalScrollBar()->setValue(0);
  if (topic.isEmpty()) return;
  if (browser->document()->toHtml().contains("name=\"" + topic + "\"")) {
    browser->scrollToAnchor(topic);
    return;
  }
  if (!browser->find(topic)) return;
  const QRect at = browser->cursorRect();
  browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->value() + at.top());
}

}  // namespace

void WHelpFile(const std::string& path, const std::string& topic) {
  const std::string place = internal::TrimRight(topic);
  TranscriptLine("help: " + internal::TrimRight(path) + (place.empty() ? "" : ", topic " + place));
  internal::EnsureApplication();
  if (!viewer()) viewer() = MakeViewer();
  QTextBrowser* browser = viewer();
  const QString file = QString::fromLocal8Bit(internal::TrimRight(path));
  const bool found = QFileInfo(file).isFile();
  if (found) {
    browser->setSource(QUrl::fromLocalFile(file));
  } else {
    browser->setHtml("<p>The help page <b>" + file.toHtmlEscaped() + "</b> was not found.</p>");
  }
  // In front of the window that asked, which keeps waiting behind it. A
  // modal dialog blocks every window but itself and those it carries:
  // it carries the viewer while it waits.
  browser->winId();
  QWidget* modal = QApplication::activeModalWidget();
  browser->windowHandle()->setTransientParent(modal && modal != browser ? modal->windowHandle() : nullptr);
  browser->show();
  browser->raise();
  browser->activateWindow();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ShowTopic(browser, found ? internal::ToQt(place) : QString());
}

void SetDialogHelpPage(const std::string& path) { dialog_help_page() = path; }

namespace internal {

void InstallHelpKey() {
  static QPointer<HelpKeyFilter> filter;
  if (filter || !qApp) return;
  filter = new HelpKeyFilter(qApp);
  qApp->installEventFilter(filter);
}

void OpenDialogHelp() { WHelpFile(dialog_help_page()); }

bool ServeHelpRequest(int type, const MessageRecord& record) {
  const bool key = type == kKeyDown && record.value1 == kHelpKey;
  const bool command = type == kMenuSelect && record.value1 == kHelpCommand;
  if (!key && !command) return false;
  if (DialogWaits()) {
    OpenDialogHelp();
    return true;
  }
  if (command) return false;  // the waiting window's loop opens the page
  // The accelerator of every window: F1 is Help, Contents.
  MessageRecord menu = record;
  menu.value1 = kHelpCommand;
  PostEvent(kMenuSelect, menu);
  return true;
}

QWidget* HelpWindow() { return viewer() && viewer()->isVisible() ? viewer() : nullptr; }

void TranscribeHelpWindow() {
  QTextBrowser* browser = viewer();
  if (!browser || !browser->isVisible()) return;
  // The first line the page shows at the top of the window.
  QTextCursor top = browser->cursorForPosition(QPoint(0, 0));
  top.movePosition(QTextCursor::StartOfLine);
  top.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
  TranscriptLine("help window: " + WindowPlace(browser) +
                 (QApplication::activeWindow() == browser ? ", in front" : ", behind") + ", top line " +
                 FromQt(top.selectedText().trimmed()));
}

}  // namespace internal
}  // namespace kit
