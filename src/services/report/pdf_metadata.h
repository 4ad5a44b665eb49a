#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavolune::report {

// What a PDF says about itself in its document information, the entries viewers show under
// Properties and search tools index.
struct DocumentInfo
{
    QString author;
    QString subject;
    QString keywords;
    // The document's natural language ("fr", "en"), from which screen readers choose their voice.
    QString language;
};

// The same PDF with Author, Subject and Keywords set in its document information dictionary
// (entries left empty are not written) and its language in its catalogue, everything else as it
// was: Qt's PDF writer has no way
// to set them. The file is read and written again by qpdf, so the result is a well-formed PDF
// with a fresh cross-reference table. Throws StateError when the PDF cannot be read or written.
QByteArray withDocumentInfo(const QByteArray &pdf, const DocumentInfo &info);
// The same for a document written in parts: the pages of the later parts follow the first
// part's, which gives the document its catalogue, metadata and information.
QByteArray withDocumentInfo(const QList<QByteArray> &parts, const DocumentInfo &info);

} // namespace tavolune::report
