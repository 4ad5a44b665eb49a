#pragma once

namespace tavolune::report {

// While one lives on a thread, the deflate streams that Qt's PDF writer opens there search less
// for repeated strings (zlib's deflateTune): a long report's page content is megabytes of glyph
// and path operators, and zlib's default search spent half the report's writing time for the
// last few per cent of the file's size. Streams opened on other threads, or by other libraries
// outside such a scope, keep zlib's defaults.
class PdfDeflateTuning
{
public:
    PdfDeflateTuning();
    ~PdfDeflateTuning();
    PdfDeflateTuning(const PdfDeflateTuning &) = delete;
    PdfDeflateTuning &operator=(const PdfDeflateTuning &) = delete;

    // Whether the streams opened on this thread now get the shorter search.
    static bool active();
};

} // namespace tavolune::report
