#include "services/report/pdf_metadata.h"

#include "core/errors.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace tavolune::report {

QByteArray withDocumentInfo(const QByteArray &pdf, const DocumentInfo &info)
{
    try {
        QPDF document;
        // Its warnings would go to the standard error of the application; a report it cannot
        // repair throws instead.
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle trailer = document.getTrailer();
        QPDFObjectHandle dictionary = trailer.getKey("/Info");
        if (!dictionary.isDictionary()) {
            dictionary = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", dictionary);
        }
        const auto set = [&dictionary](const char *key, const QString &value) {
            if (value.isEmpty())
                dictionary.removeKey(key);
            else // a text string: PDFDocEncoding when it fits, else UTF-16 with its mark
                dictionary.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
        };
        set("/Author", info.author);
        set("/Subject", info.subject);
        set("/Keywords", info.keywords);
        if (!info.language.isEmpty())
            document.getRoot().replaceKey(
                "/Lang", QPDFObjectHandle::newUnicodeString(info.language.toStdString()));

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Qt's streams are already compressed: copied as they are, not decoded and packed again.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()),
                          qsizetype(out->getSize()));
    } catch (const std::exception &error) {
        throw StateError(QStringLiteral("Cannot write the report's document information: %1")
                             .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace tavolune::report
