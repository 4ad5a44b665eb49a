#include "services/report/pdf_metadata.h"

#include "core/errors.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavolune::report {

namespace {

// Qt's writer gives every page its own copy of the same resources and an empty list of
// annotations: a few hundred bytes a page, a tenth of a long report. Pages whose resources read
// the same share one dictionary, and empty lists go.
void shareResources(QPDF &document, QPDFPageDocumentHelper &pages)
{
    std::map<std::string, QPDFObjectHandle> shared;
    std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
    // The same sheet for every page: said once, on the page tree.
    std::string size;
    bool sameSize = true;
    for (QPDFPageObjectHelper &page : all) {
        QPDFObjectHandle box = page.getObjectHandle().getKey("/MediaBox");
        const std::string text = box.isArray() ? box.unparse() : std::string();
        if (text.empty() || (!size.empty() && text != size))
            sameSize = false;
        size = text;
    }
    if (sameSize && !all.empty()) {
        document.getRoot().getKey("/Pages").replaceKey(
            "/MediaBox", all.front().getObjectHandle().getKey("/MediaBox").shallowCopy());
        for (QPDFPageObjectHelper &page : all)
            page.getObjectHandle().removeKey("/MediaBox");
    }
    for (QPDFPageObjectHelper &page : all) {
        QPDFObjectHandle dictionary = page.getObjectHandle();
        QPDFObjectHandle annotations = dictionary.getKey("/Annots");
        if (annotations.isArray() && annotations.getArrayNItems() == 0)
            dictionary.removeKey("/Annots");
        QPDFObjectHandle resources = dictionary.getKey("/Resources");
        if (!resources.isDictionary())
            continue;
        const auto [known, added] = shared.try_emplace(resources.unparseResolved(), resources);
        if (!added)
            dictionary.replaceKey("/Resources", known->second);
    }
}

} // namespace

QByteArray withDocumentInfo(const QByteArray &pdf, const DocumentInfo &info)
{
    return withDocumentInfo(QList<QByteArray>{pdf}, info);
}

QByteArray withDocumentInfo(const QList<QByteArray> &parts, const DocumentInfo &info)
{
    if (parts.isEmpty())
        throw StateError(QStringLiteral("The report document is empty"));
    try {
        // The later parts are read from, while the document is written, for their streams.
        std::vector<std::unique_ptr<QPDF>> later;
        QPDF document;
        // Its warnings would go to the standard error of the application; a report it cannot
        // repair throws instead.
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", parts[0].constData(), size_t(parts[0].size()));
        QPDFPageDocumentHelper pages(document);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            auto &part = later.emplace_back(std::make_unique<QPDF>());
            part->setSuppressWarnings(true);
            part->processMemoryFile("report part", parts[i].constData(), size_t(parts[i].size()));
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*part).getAllPages())
                pages.addPage(page, false);
        }
        shareResources(document, pages);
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
