// The help page viewer: one browser window, reused, brought to the front
// at the topic asked for.
#include "kit/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "kit/kit_internal.h"
#include "kit/session.h"

namespace kit {
namespace {

QTextBrowser*& viewer() {
  static QTextBrowser* browser = nullptr;
  return browser;
}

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
  // In front of the window that asked, which keeps waiting behind it.
  browser->show();
  browser->raise();
  browser->activateWindow();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ShowTopic(browser, found ? internal::ToQt(place) : QString());
}

namespace internal {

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
