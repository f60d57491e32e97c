// The help page viewer: one browser window, reused.
#include "kit/help.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBrowser>
#include <QUrl>

#include "kit/kit_internal.h"
#include "kit/session.h"

namespace kit {

void WHelpFile(const std::string& path, const std::string& topic) {
  const std::string place = internal::TrimRight(topic);
  TranscriptLine("help: " + internal::TrimRight(path) + (place.empty() ? "" : ", topic " + place));
  if (internal::ScriptMode()) return;
  internal::EnsureApplication();
  static QTextBrowser* viewer = nullptr;
  if (!viewer) {
    viewer = new QTextBrowser();
    viewer->setWindowTitle("VORN Help");
    viewer->setOpenExternalLinks(true);
    viewer->resize(700, 600);
  }
  const QString file = QString::fromLocal8Bit(internal::TrimRight(path));
  if (QFileInfo(file).isFile()) {
    viewer->setSource(QUrl::fromLocalFile(file));
    if (!place.empty()) {
      const QString anchor = internal::ToQt(place);
      viewer->moveCursor(QTextCursor::Start);
      if (viewer->document()->toHtml().contains("name=\"" + anchor + "\"")) {
        viewer->scrollToAnchor(anchor);
      } else {
        viewer->find(anchor);
      }
    }
  } else {
    viewer->setHtml("<p>The help page <b>" + file.toHtmlEscaped() + "</b> was not found.</p>");
  }
  viewer->show();
  viewer->raise();
}

}  // namespace kit
