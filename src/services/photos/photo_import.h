#pragma once

#include "core/support_photo.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class QThreadPool;

namespace tavolune {

// Why a picture was not taken in. The screens choose their notice by the reason; what() says it
// in English with the details, for logs and the command-line tool.
class PhotoImportError : public std::runtime_error
{
public:
    enum class Reason {
        unreadable, // the file could not be opened or read
        empty,      // zero bytes
        notAnImage, // no picture format this program reads (or its content is unrecognisable)
        wrongType,  // the content is another format than the file's extension says
        tooLarge,   // more pixels or bytes than the limits below
        damaged,    // a recognised format whose data is cut short or broken
    };

    PhotoImportError(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Turns a picture file, its bytes or a pasted image into a SupportPhoto ready for the store:
// orientation applied, at most SupportPhoto::kMaxLongSide pixels on the long side, JPEG at
// SupportPhoto::kJpegQuality, a thumbnail, and the time taken from the EXIF data when the file
// has it. id and supportId are left empty (the store gives them). Everything here is synchronous
// and safe on any thread; the *InBackground forms run it on the pool so the interface never
// waits on a decode.
class PhotoImport final
{
public:
    // Refused from the header, before anything is decoded: a 30,000 × 30,000 picture claims
    // 3.6 GB once decoded.
    static constexpr qint64 kMaxPixels = 100'000'000;
    // A JPEG is decoded already shrunk (libjpeg scales while it decodes), so its memory follows
    // the stored size, not the header's: a 108- or 200-megapixel phone photo is taken in.
    static constexpr qint64 kMaxJpegPixels = 250'000'000;
    // A JPEG over kMaxPixels must carry at least one byte per this many pixels: even a plain grey
    // picture needs a few bits per 8 × 8 block, so less is a header with no picture behind it.
    static constexpr qint64 kMinJpegPixelsPerByte = 1024;
    // Files above this are refused unread (a 100-megapixel JPEG is about 40 MB).
    static constexpr qint64 kMaxFileBytes = 128 * 1024 * 1024;
    // Qt's own ceiling on one decoded image, in megabytes: kMaxPixels at 4 bytes each fits.
    static constexpr int kAllocationLimitMb = 512;

    // The formats read here, as Qt names them: jpeg, png and webp, and heic or heif where an
    // image plugin of the system reads them.
    static QStringList readableFormats();
    // Extensions a file chooser offers ("*.jpg *.jpeg *.png *.webp …").
    static QStringList fileNameFilters();

    static SupportPhoto fromFile(const QString &path);
    // name, when given, is the file's name: its extension is checked against the content and it
    // is quoted in the messages.
    static SupportPhoto fromBytes(const QByteArray &bytes, const QString &name = QString());
    // A pasted image: no file, no time taken.
    static SupportPhoto fromImage(const QImage &image);

    static QFuture<SupportPhoto> fromFileInBackground(const QString &path);
    // The pool the *InBackground forms run on.
    static QThreadPool *pool();
    static QFuture<SupportPhoto> fromImageInBackground(const QImage &image);

    // The thumbnail of a stored JPEG (the project file carries no thumbnails). Throws
    // PhotoImportError when the bytes are not a readable JPEG within the limits.
    static QByteArray thumbnailOfJpeg(const QByteArray &jpeg);

    // The EXIF DateTimeOriginal of JPEG bytes, with its zone when OffsetTimeOriginal is there.
    static std::optional<QDateTime> exifTakenAt(const QByteArray &bytes);

    // The decoding and resizing alone (orientation applied, long side at most maxLongSide), with
    // the same checks: what the benchmark measures the whole import against.
    static QImage decodeScaled(const QByteArray &bytes, const QString &name, int maxLongSide);
};

} // namespace tavolune
