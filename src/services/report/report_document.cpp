#include "services/report/report_document.h"

#include "async/async.h"
#include "core/errors.h"
#include "services/report/figure_canvas.h"
#include "services/report/figure_model.h"
#include "services/report/pdf_deflate.h"
#include "services/report/pdf_metadata.h"
#include "services/report/report_layout.h"
#include "services/report/report_photos.h"
#include "services/report/text_painter.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace tavolune::report {

namespace {

void paintPage(QPainter &painter, TextPainter &texts, const ReportLayout &layout,
               const ReportPage &page, const QTransform &toDevice)
{
    {
        FigureCanvas canvas(painter, toDevice);
        for (const PageBox &box : page.boxes) {
            canvas.setStroke(box.stroke, box.strokeWidth, Qt::SquareCap, Qt::BevelJoin);
            canvas.setFill(box.fill);
            canvas.drawRoundedRect(box.rect, box.radius);
        }
        canvas.sync();
        for (const PageImage &image : page.images)
            painter.drawImage(canvas.mapRect(image.rect),
                              pictureForPrint(image.jpeg, image.rect.size()));
    }
    for (const PageFigure &figure : page.figures)
        paintFigure(painter, toDevice, *figure.figure, figure.box, layout.fonts.regularFamily,
                    &texts);
    for (const PageText &text : page.texts)
        texts.draw(toDevice, text.baseline, text.text,
                   text.style.bold ? layout.fonts.boldFamily : layout.fonts.regularFamily,
                   text.style.bold, text.style.size, QColor::fromRgba(text.style.color),
                   text.style.letterSpacing);
}

QString xmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

namespace {

// Paints pages [first, last) of the layout, the first of them on the device's current page.
void paintPages(const ReportLayout &layout, QPagedPaintDevice &device, qsizetype first,
                qsizetype last)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw StateError(QStringLiteral("Cannot paint the report pages"));

    // Once for the whole report: the PDF writer writes the brush again on every change of hint.
    painter.setRenderHint(QPainter::Antialiasing);
    TextPainter texts(painter);
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    const QPageLayout pageLayout = device.pageLayout();
    const QRectF full = pageLayout.fullRectPixels(int(dpiX));
    const QRectF paintable = pageLayout.paintRectPixels(int(dpiX));
    // The painter starts at the printable area's corner unless the device paints the whole sheet
    // (a printer set to full page says so through its page layout's mode).
    QPointF offset = paintable.topLeft() - full.topLeft();
    if (pageLayout.mode() == QPageLayout::FullPageMode)
        offset = QPointF();
    const double sx = dpiX / 72.0;
    const double sy = dpiY / 72.0;
    double fit = 1;
    if (full.width() > 0 && full.height() > 0)
        fit = std::min({1.0, full.width() / (PageGeometry::kWidth * sx),
                        full.height() / (PageGeometry::kHeight * sy)});

    for (qsizetype i = first; i < last; ++i) {
        if (i > first && !device.newPage()) {
            painter.end();
            throw StateError(QStringLiteral("Cannot start page %1 of the report").arg(i + 1));
        }
        QTransform toDevice = QTransform::fromTranslate(-offset.x(), -offset.y());
        toDevice.scale(sx * fit, sy * fit);
        paintPage(painter, texts, layout, layout.pages[i], toDevice);
    }
    if (!painter.end())
        throw StateError(QStringLiteral("Cannot finish the report pages"));
}

// More writers add a copy of the faces each to the file, and take processor time from whatever
// else the machine does.
constexpr int kMaxRuns = 4;

// A rough measure of the work a page costs the writer: Qt writes an operator for every glyph
// and every shape.
qsizetype pageWeight(const ReportPage &page)
{
    qsizetype weight = 16 + page.boxes.size() + 64 * page.images.size();
    for (const PageText &text : page.texts)
        weight += 4 + text.text.size();
    for (const PageFigure &figure : page.figures)
        weight += 8 * figure.figure->items.size();
    return weight;
}

QByteArray writePdfPages(const ReportLayout &layout, qsizetype first, qsizetype last,
                         bool described)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        const PdfDeflateTuning tuning;
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        if (described) {
            writer.setTitle(layout.title);
            writer.setCreator(QStringLiteral("Tavolune+"));
            writer.setDocumentXmpMetadata(reportXmp(layout));
        }
        paintPages(layout, writer, first, last);
    }
    buffer.close();
    if (bytes.isEmpty())
        throw StateError(QStringLiteral("The report document is empty"));
    return bytes;
}

// The writers' threads outlive a report: each keeps the fonts it has loaded and laid glyphs
// out with, which a fresh thread would load and measure again for every report.
QThreadPool *writerPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(kMaxRuns - 1);
        // An idle writer thread goes after a few minutes without reports.
        pool.setExpiryTimeout(5 * 60 * 1000);
        // The program's end waits for them, and they let their fonts go, while the application
        // and its font database are still there.
        registerWorkerPool(&pool);
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

} // namespace

void paintReport(const ReportLayout &layout, QPagedPaintDevice &device)
{
    paintPages(layout, device, 0, layout.pages.size());
}

QList<std::pair<qsizetype, qsizetype>> pdfPageRuns(const ReportLayout &layout, int threads)
{
    // Below that a writer's own copy of the faces, and the joining, cost more than it saves: a
    // 32-page report of 100 supports took longer and weighed 10 % more in two runs than in one.
    constexpr qsizetype kMinPagesPerRun = 40;
    const qsizetype pages = layout.pages.size();
    const int runs = int(
        std::clamp<qsizetype>(std::min<qsizetype>(threads, pages / kMinPagesPerRun), 1, kMaxRuns));
    if (runs == 1)
        return {{0, pages}};
    QList<qsizetype> weights;
    weights.reserve(pages);
    qsizetype total = 0;
    for (const ReportPage &page : layout.pages) {
        weights.append(pageWeight(page));
        total += weights.last();
    }
    QList<std::pair<qsizetype, qsizetype>> result;
    qsizetype start = 0;
    qsizetype sum = 0;
    for (qsizetype i = 0; i < pages; ++i) {
        sum += weights[i];
        const qsizetype left = runs - result.size() - 1;
        if (left > 0 && sum * runs >= total * (result.size() + 1) && pages - i - 1 >= left) {
            result.append({start, i + 1});
            start = i + 1;
        }
    }
    result.append({start, pages});
    return result;
}

QByteArray reportXmp(const ReportLayout &layout)
{
    const QDateTime local = QDateTime::currentDateTime();
    const QString now = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    // The same entries as the document information, as XMP names them: Author is dc:creator,
    // Subject dc:description, Keywords pdf:Keywords (and each keyword in dc:subject).
    QString described;
    if (!layout.author.isEmpty())
        described += QStringLiteral(
                         "   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                         .arg(xmlText(layout.author));
    if (!layout.subject.isEmpty())
        described += QStringLiteral("   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1"
                                    "</rdf:li></rdf:Alt></dc:description>\n")
                         .arg(xmlText(layout.subject));
    if (!layout.keywords.isEmpty()) {
        QString bag;
        for (const QString &k : layout.keywords.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            bag += QStringLiteral("<rdf:li>%1</rdf:li>").arg(xmlText(k));
        described += QStringLiteral("   <dc:subject><rdf:Bag>%1</rdf:Bag></dc:subject>\n"
                                    "   <pdf:Keywords>%2</pdf:Keywords>\n")
                         .arg(bag, xmlText(layout.keywords));
    }
    const QString xmp
        = QStringLiteral(
              "<?xpacket begin=\"%4\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
              " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
              "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
              "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
              "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
              "   <dc:format>application/pdf</dc:format>\n"
              "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
              "</dc:title>\n"
              "%2"
              "   <xmp:CreatorTool>Tavolune+</xmp:CreatorTool>\n"
              "   <xmp:CreateDate>%3</xmp:CreateDate>\n"
              "   <pdf:Producer>%5</pdf:Producer>\n"
              "  </rdf:Description>\n"
              " </rdf:RDF>\n"
              "</x:xmpmeta>\n"
              "<?xpacket end=\"w\"?>")
              .arg(xmlText(layout.title), described, now, QString(QChar(0xFEFF)),
                   // The same producer as the document information that Qt writes.
                   QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    return xmp.toUtf8();
}

QByteArray writeReportPdf(const ReportLayout &layout)
{
    // A long report is written as a few runs of pages, each by its own writer on its own thread,
    // and the runs are then joined: Qt's writer compresses every page as it ends, on the thread
    // that paints, and that compression was most of a long report's time.
    const QList<std::pair<qsizetype, qsizetype>> runs
        = pdfPageRuns(layout, QThread::idealThreadCount());
    // One element each thread writes, never resized meanwhile.
    std::vector<QByteArray> parts(runs.size());
    std::vector<std::exception_ptr> failures(runs.size());
    QList<QFuture<void>> helpers;
    for (qsizetype i = 1; i < runs.size(); ++i)
        helpers.append(QtConcurrent::run(writerPool(), [&, i] {
            try {
                parts[i] = writePdfPages(layout, runs[i].first, runs[i].second, false);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }));
    try {
        parts[0] = writePdfPages(layout, runs[0].first, runs[0].second, true);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (QFuture<void> &helper : helpers)
        helper.waitForFinished();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return withDocumentInfo(QList<QByteArray>(std::make_move_iterator(parts.begin()),
                                              std::make_move_iterator(parts.end())),
                            {layout.author, layout.subject, layout.keywords, layout.language});
}

} // namespace tavolune::report
