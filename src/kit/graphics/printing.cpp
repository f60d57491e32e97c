// Printing the current drawing through Qt's print dialog, or into a PDF
// file in a scripted session.
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <optional>

#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace {

QPrinter& printer() {
  static QPrinter* shared = [] {
    internal::EnsureApplication();
    return new QPrinter(QPrinter::HighResolution);
  }();
  return *shared;
}

// The orientation chosen in the page set-up, none until the user has
// chosen one there.
std::optional<QPageLayout::Orientation>& chosen_orientation() {
  static std::optional<QPageLayout::Orientation> chosen;
  return chosen;
}

// The drawing as large as the page allows, centred, its shape kept; on
// the page as the user set it up, or, while no orientation was chosen, a
// wide drawing on a landscape page.
bool PrintDrawing(QPrinter& target, const QImage& image) {
  if (chosen_orientation()) {
    target.setPageOrientation(*chosen_orientation());
  } else if (image.width() > image.height()) {
    target.setPageOrientation(QPageLayout::Landscape);
  }
  QPainter painter;
  if (!painter.begin(&target)) return false;
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  const QRect place(page.x() + (page.width() - size.width()) / 2, page.y() + (page.height() - size.height()) / 2,
                    size.width(), size.height());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(place, image);
  return painter.end();
}

}  // namespace

void IGrPrintImage() {
  const internal::EventLoopFrame frame;
  const QImage image = internal::CurrentTarget().image;
  if (internal::ScriptMode()) {
    const internal::ScriptLine line = internal::NextScriptLine();
    const std::string answer = internal::WithoutComment(line.rest);
    if (line.keyword != "print" || answer.empty()) internal::ScriptMismatch("print FILE.pdf|cancel", line);
    if (answer == "cancel") {
      TranscriptLine("print: cancel");
      return;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(internal::ToQt(answer));
    pdf.setPageLayout(printer().pageLayout());
    if (!PrintDrawing(pdf, image)) {
      internal::g_graphics_error = internal::kGraphicsWriteError;
      TranscriptLine("print: " + answer + " not written");
      return;
    }
    TranscriptLine("print: " + answer);
    return;
  }
  QPrintDialog dialog(&printer());
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  // A wide drawing turns its own page only: the set-up stays the user's.
  const QPageLayout::Orientation set_up = printer().pageLayout().orientation();
  if (!PrintDrawing(printer(), image)) internal::g_graphics_error = internal::kGraphicsWriteError;
  printer().setPageOrientation(set_up);
}

void WHardcopyOptions(int) {
  const internal::EventLoopFrame frame;
  if (internal::ScriptMode()) {
    const internal::ScriptLine line = internal::NextScriptLine();
    const std::string answer = internal::WithoutComment(line.rest);
    if (line.keyword != "pagesetup" || (answer != "portrait" && answer != "landscape" && answer != "cancel"))
      internal::ScriptMismatch("pagesetup portrait|landscape|cancel", line);
    TranscriptLine("page setup: " + answer);
    if (answer == "cancel") return;
    chosen_orientation() = answer == "portrait" ? QPageLayout::Portrait : QPageLayout::Landscape;
    printer().setPageOrientation(*chosen_orientation());
    return;
  }
  QPageSetupDialog dialog(&printer());
  if (dialog.exec() == QDialog::Accepted) chosen_orientation() = printer().pageLayout().orientation();
}

}  // namespace kit
