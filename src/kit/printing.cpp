// Printing the current drawing through Qt's print dialog, or into a PDF
// file in a scripted session.
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "kit/graphics.h"
#include "kit/graphics_internal.h"
#include "kit/kit_internal.h"
#include "kit/session.h"

namespace kit {
namespace {

// A single printer is made on first use and kept for the whole run, so settings chosen in the
// page-setup or print dialog carry over to later prints; the application object is ensured before
// the QPrinter is built.
QPrinter& printer() {
  static QPrinter* shared = [] {
    internal::EnsureApplication();
    return new QPrinter(QPrinter::HighResolution);
  }();
  return *shared;
}

// The drawing as large as the page allows, centred, its shape kept; a wide
// drawing on an upright page is turned to landscape first.
bool PrintDrawing(QPrinter& target, const QImage& image) {
  // The orientation is set before begin() because the viewport read next comes from the page; a
  // square or tall image leaves the orientation as it was.
  if (image.width() > image.height()) target.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&target)) return false;
  const QRect page = painter.viewport();
  QSize size = image.size();
  // Example: a 1000 x 500 image on a 6000 x 4000 landscape viewport scales to 6000 x 3000, so its
  // top sits (4000 - 3000) / 2 = 500 below the viewport's top.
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
    // In a script the next line must be "print" with a PDF file name or "cancel"; anything else is
    // reported as a mismatch.
    if (line.keyword != "print" || answer.empty()) internal::ScriptMismatch("print FILE.pdf|cancel", line);
    if (answer == "cancel") {
      TranscriptLine("print: cancel");
      return;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(internal::ToQt(answer));
    // The PDF uses the page layout last chosen for the shared printer, so page setup also shapes
    // scripted output.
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
  // A cancelled dialog prints nothing and sets no error.
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintDrawing(printer(), image)) internal::g_graphics_error = internal::kGraphicsWriteError;
}

void WHardcopyOptions(int) {
  // A script never opens page setup; the shared printer keeps the layout it has.
  if (internal::ScriptMode()) return;
  const internal::EventLoopFrame frame;
  QPageSetupDialog dialog(&printer());
  dialog.exec();
}

}  // namespace kit
