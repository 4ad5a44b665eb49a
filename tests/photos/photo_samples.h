#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

namespace tavolune::testing {

// A picture with a gradient and a marked top-left corner, so orientation and scaling show.
QImage samplePicture(QSize size);
// The picture encoded in format ("jpeg", "png", "webp"), optionally with an EXIF orientation.
QByteArray encodedPicture(const QImage &image, const char *format,
                          QImageIOHandler::Transformations transformation
                          = QImageIOHandler::TransformationNone);
// A JPEG whose APP1 segment carries DateTimeOriginal (and OffsetTimeOriginal when offset is not
// empty), as a camera writes them.
QByteArray jpegWithExifTime(const QImage &image, const QByteArray &dateTimeOriginal,
                            const QByteArray &offset = QByteArray());
// The JPEG with the size in its frame header replaced, the data left as it was.
QByteArray jpegClaimingSize(const QByteArray &jpeg, int width, int height);
// A PNG signature and header claiming the size, followed by no image data.
QByteArray pngHeaderClaimingSize(int width, int height);

} // namespace tavolune::testing
