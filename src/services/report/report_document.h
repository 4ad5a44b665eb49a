#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

class QPagedPaintDevice;

namespace tavolune::report {

struct ReportLayout;

// Paints every page of the report onto a paged device (the PDF writer or a printer), calling
// newPage() between pages. The layout is in points; the device may have any resolution, and a
// printer page smaller than A4 gets the pages shrunk to fit. Throws StateError when the device
// cannot be painted on.
void paintReport(const ReportLayout &layout, QPagedPaintDevice &device);

// The finished PDF: A4 portrait, both faces embedded; title, author, subject (the project's
// reference and site) and keywords both in the document information, where viewers read them,
// and in the XMP metadata. Qt's writer has no author, subject or keywords entries, so they are
// added to the finished file (withDocumentInfo).
QByteArray writeReportPdf(const ReportLayout &layout);

// How writeReportPdf shares the pages out among at most threads writers: runs of consecutive
// pages [first, last) of about the same work, in order, none empty, covering every page. A
// short report is one run.
QList<std::pair<qsizetype, qsizetype>> pdfPageRuns(const ReportLayout &layout, int threads);

// The XMP packet written into the PDF.
QByteArray reportXmp(const ReportLayout &layout);

} // namespace tavolune::report
