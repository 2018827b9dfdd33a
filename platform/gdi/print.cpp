// Printer device contexts: a document written as a PDF file, page by page, through Qt's PDF writer.
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/dc.h"
#include "platform/kernel/paths.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>

namespace telva::gdi {

namespace {

constexpr int kPrinterDpi = 96;  // one printer unit is one screen pixel: the fonts measure alike

// Null both for an unknown handle and for a DC that is not a printer's, so the calls below answer
// SP_ERROR for either.
PrintJob* JobOf(HDC hdc) {
  Dc* dc = FindDc(hdc);
  return dc ? dc->job.get() : nullptr;
}

// The job holds its writer as a plain QPaintDevice. The cast holds because StartDoc puts nothing
// but a QPdfWriter there; call it only while a writer exists.
QPdfWriter* Writer(PrintJob* job) { return static_cast<QPdfWriter*>(job->writer.get()); }

}  // namespace

QPainter* PagePainter(Dc* dc) { return dc && dc->job && dc->job->inPage ? dc->job->painter.get() : nullptr; }

}  // namespace telva::gdi

using namespace telva::gdi;

HDC CreateDC(LPCSTR, LPCSTR, LPCSTR output, const void*) {
  // Every printer of the session writes PDF; the output is its file.
  if (!output || !*output) return 0;
  // A printer DC starts as a memory DC without a window; the job attached to it is what makes it a
  // printer.
  HDC hdc = NewDc(0);
  Dc* dc = FindDc(hdc);
  dc->job = std::make_shared<PrintJob>();
  dc->job->output = MapDosPath(output);
  return hdc;
}

int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  bool printer = dc->job != nullptr;
  QSize page = QPageSize(QPageSize::A4).sizePixels(kPrinterDpi);
  switch (index) {
    // A DC without a job reports a fixed 1280 x 1024, whatever the real screen or window size.
    case HORZRES: return printer ? page.width() : 1280;
    case VERTRES: return printer ? page.height() : 1024;
    case LOGPIXELSX:
    case LOGPIXELSY: return kPrinterDpi;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    default: return 0;
  }
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  PrintJob* job = JobOf(hdc);
  // A writer that is already there means a document is open, and a second one is refused.
  if (!job || job->writer) return SP_ERROR;
  if (info && info->lpszOutput && *info->lpszOutput) job->output = MapDosPath(info->lpszOutput);
  auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(job->output));
  // Resolution and layout are set before any painter begins on the writer. With no margins,
  // drawing coordinates start at the paper's corner.
  writer->setResolution(kPrinterDpi);
  writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (info && info->lpszDocName) writer->setTitle(QString::fromUtf8(info->lpszDocName));
  job->writer = std::move(writer);
  job->pages = 0;
  return 1;
}

int StartPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (!job || !job->writer || job->inPage) return SP_ERROR;
  // Beginning the painter opens the first page by itself, so newPage is called only from the
  // second page on; otherwise the document would start with a blank page.
  if (job->pages == 0) {
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(Writer(job))) {
      job->painter.reset();
      return SP_ERROR;  // the file cannot be written
    }
  } else if (!Writer(job)->newPage()) {
    return SP_ERROR;
  }
  job->inPage = true;
  ++job->pages;
  return 1;
}

int EndPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (!job || !job->inPage) return SP_ERROR;
  // Only closes the page to drawing, as PagePainter now answers null. The painter itself lives on
  // for the next page.
  job->inPage = false;
  return 1;
}

int EndDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (!job || !job->writer) return SP_ERROR;
  job->inPage = false;
  bool ok = true;
  // Ending the painter completes the file. It must come before the writer is released, because the
  // painter draws on it.
  if (job->painter) ok = job->painter->end();
  job->painter.reset();
  job->writer.reset();
  // A document without a single page counts as a failure.
  return ok && job->pages > 0 ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (!job) return SP_ERROR;
  // The painter ends and goes before the writer it draws on, and the file is removed only after
  // both have let go of it.
  if (job->painter) job->painter->end();
  job->painter.reset();
  job->writer.reset();
  job->inPage = false;
  std::remove(job->output.c_str());
  return 1;
}
