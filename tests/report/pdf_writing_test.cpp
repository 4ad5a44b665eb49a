/*
 * Tests how a report layout becomes PDF bytes. `pdfPageRuns` splits the pages into consecutive
 * runs, one per writer. `writeReportPdf` joins those runs into a document that must read page for
 * page like one `QPdfWriter` painting the whole layout. `PdfDeflateTuning` changes zlib's output
 * only for streams opened on its own thread while the object lives. `layoutOf` gives the layouts
 * these tests share, and `deflated` and `inflated` wrap zlib's one-shot calls to compare
 * compressed bytes.
 */
#include "services/report/pdf_deflate.h"
#include "services/report/report_document.h"
#include "services/report/report_layout.h"
#include "services/report/report_service.h"
#include "tests/report/report_fixtures.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

namespace tavolune {
namespace {

using namespace testing;

// Lays out the demo room with the given number of supports at a fixed report date, so the page
// count depends only on `supports` and the text is the same from run to run.
std::shared_ptr<const report::ReportLayout> layoutOf(int supports)
{
    ReportService service;
    service.setReportDate(QDate(2025, 3, 5));
    return service.layoutNow(SurfacePalette(), PipeRouteMode::ninety, demoProject(), demoRoom(),
                             manySupports(demoRoom(), supports));
}

TEST(PdfPageRuns, ConsecutiveNonEmptyRunsCoverEveryPageOnce)
{
    const auto blank = std::make_shared<report::ReportLayout>();
    const auto few = std::make_shared<report::ReportLayout>();
    few->pages.resize(40);
    const auto longReport = std::make_shared<report::ReportLayout>();
    longReport->pages.resize(400);
    const auto many = layoutOf(300);
    // The dense-first check at the end needs a layout long enough to be split, which the 80-page
    // floor guarantees for the cases below.
    ASSERT_GE(many->pages.size(), 80);
    struct Case
    {
        std::shared_ptr<const report::ReportLayout> layout;
        int threads;
        qsizetype runs;
    };
    // Expected run counts: 400 pages give one run per thread up to 3 and only 4 runs for 8
    // threads, zero threads still give one run, and the figure-heavy layout stays at 2 runs even
    // with 8 threads.
    const Case cases[] = {
        {blank, 8, 1}, // no page yet still one writer, which writes the empty document
        {few, 8, 1},   // a short report is not worth a second writer
        {longReport, 1, 1}, {longReport, 2, 2}, {longReport, 3, 3}, {longReport, 8, 4},
        {longReport, 0, 1}, {many, 2, 2},       {many, 8, 2},
    };
    for (const Case &c : cases) {
        const auto runs = report::pdfPageRuns(*c.layout, c.threads);
        const qsizetype pages = c.layout->pages.size();
        EXPECT_EQ(runs.size(), c.runs) << pages << " pages, " << c.threads << " threads";
        qsizetype next = 0;
        // Each run is a half-open range [first, last): it must start where the previous one ended,
        // so no page is written twice or skipped.
        for (const auto &[first, last] : runs) {
            EXPECT_EQ(first, next);
            // An empty run is allowed only for the page-less layout, whose single run writes the
            // empty document.
            EXPECT_TRUE(last > first || pages == 0) << first << " " << last;
            next = last;
        }
        // The last run must end at the page count, so the runs cover the whole report.
        EXPECT_EQ(next, pages);
    }
    // The figures' dense pages come first: the runs share out the work, not the page count.
    const auto runs = report::pdfPageRuns(*many, 2);
    EXPECT_LT(runs[0].second - runs[0].first, runs[1].second - runs[1].first);
}

TEST(ReportPdfRuns, ReadPageForPageLikeTheReportPaintedInOneGo)
{
    const auto layout = layoutOf(300);
    // With a single run there is nothing joined to compare against the one-pass document.
    if (report::pdfPageRuns(*layout, QThread::idealThreadCount()).size() < 2)
        GTEST_SKIP() << "one processor: the report is written in one run";
    const QByteArray joined = report::writeReportPdf(*layout);

    QByteArray single;
    {
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // A4 portrait with zero margins in points, so the painter's coordinates match the layout's
        // own page geometry.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        report::paintReport(*layout, writer);
    }
    ASSERT_EQ(pdfPageCount(joined), layout->pages.size());
    // pdftotext separates pages by form feeds: the same text in the same order, page by page.
    EXPECT_EQ(pdfText(joined), pdfText(single));
    // Every page an A4 sheet, whichever writer painted it and wherever its size is said.
    const QString sizes
        = popplerOutput(QStringLiteral("pdfinfo"),
                        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                         QString::number(layout->pages.size())},
                        joined);
    // Multiline mode lets `^` and `$` match each line of pdfinfo's output, so the count is one per
    // page reported as A4.
    static const QRegularExpression a4(QStringLiteral("^Page +\\d+ size: +595 x 842 pts \\(A4\\)$"),
                                       QRegularExpression::MultilineOption);
    EXPECT_EQ(sizes.count(a4), layout->pages.size()) << qPrintable(sizes);
}

// Lines of numbers and operators like a page's content, varied enough that how far zlib
// searches for earlier matches changes its output.
QByteArray pageLikeContent()
{
    QByteArray content;
    // A fixed seed makes the text identical on every run, so compressed outputs can be compared
    // byte for byte.
    quint32 seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Two pseudo-random numbers per line, ending in " m" on every third line (i divisible by
        // 3) and " l" otherwise.
        content += QByteArray::number(seed % 9000) + ' ' + QByteArray::number((seed >> 8) % 9000)
                   + (i % 3 ? " l\n" : " m\n");
    }
    return content;
}

// Compresses in a single `deflate` call at `Z_DEFAULT_COMPRESSION`. Any tuning active on the
// calling thread therefore shows up in the output. `EXPECT` is used instead of `ASSERT` because
// gtest's fatal assertions need a void function.
QByteArray deflated(const QByteArray &in)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    // `deflateBound` sizes the buffer so that `Z_FINISH` can complete in one call.
    QByteArray out(int(deflateBound(&stream, uLong(in.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = uInt(in.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The bound is an upper limit, so the output is cut to the bytes actually produced.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// `size` must be at least the uncompressed length, since `uncompress` writes into a buffer of
// exactly that capacity.
QByteArray inflated(const QByteArray &in, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    uLongf length = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                         reinterpret_cast<const Bytef *>(in.constData()), uLong(in.size())),
              Z_OK);
    out.truncate(qsizetype(length));
    return out;
}

TEST(PdfDeflateTuning, OnlyStreamsOpenedInsideTheScopeOnItsThreadAreTuned)
{
    const QByteArray content = pageLikeContent();
    // Reference bytes from `compress2` at explicit level 6, which is what zlib's default
    // compression level means.
    QByteArray reference(int(compressBound(uLong(content.size()))), Qt::Uninitialized);
    uLongf referenceSize = uLongf(reference.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(reference.data()), &referenceSize,
                        reinterpret_cast<const Bytef *>(content.constData()), uLong(content.size()),
                        6),
              Z_OK);
    reference.truncate(qsizetype(referenceSize));

    EXPECT_FALSE(report::PdfDeflateTuning::active());
    // Before any scope exists, default deflate must match level 6 exactly.
    EXPECT_EQ(deflated(content), reference) << "zlib's own level 6 outside any scope";

    QByteArray tuned;
    QByteArray besideScope;
    {
        // The tuning lasts as long as this object, so it must be a named local rather than a
        // temporary.
        const report::PdfDeflateTuning scope;
        EXPECT_TRUE(report::PdfDeflateTuning::active());
        tuned = deflated(content);
        // The thread is joined inside the scope, so its stream is opened while the tuning is
        // active on the main thread.
        std::thread([&] { besideScope = deflated(content); }).join();
    }
    EXPECT_FALSE(report::PdfDeflateTuning::active());
    // Tuned output must differ from the reference yet still inflate back to the original content.
    EXPECT_NE(tuned, reference);
    EXPECT_EQ(inflated(tuned, content.size()), content);
    EXPECT_EQ(besideScope, reference) << "another thread's streams are left alone";
    EXPECT_EQ(deflated(content), reference) << "and the scope ends with its object";
}

} // namespace
} // namespace tavolune
