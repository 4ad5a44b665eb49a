#include "services/report/pdf_deflate.h"

#include <dlfcn.h>
#include <zlib.h>

namespace tavolune::report {

namespace {

thread_local int t_scopes = 0;

} // namespace

PdfDeflateTuning::PdfDeflateTuning()
{
    ++t_scopes;
}

PdfDeflateTuning::~PdfDeflateTuning()
{
    --t_scopes;
}

bool PdfDeflateTuning::active()
{
    return t_scopes > 0;
}

} // namespace tavolune::report

// Qt's PDF writer opens each stream with deflateInit() at the default level and has no setting
// for it; this definition in the program comes before the C library's zlib for every caller,
// hands over to zlib's own, and tunes only the streams opened inside a PdfDeflateTuning scope.
extern "C" int deflateInit_(z_streamp stream, int level, const char *version, int size)
{
    using Init = int (*)(z_streamp, int, const char *, int);
    static const Init zlibInit = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibInit)
        return Z_STREAM_ERROR;
    const int result = zlibInit(stream, level, version, size);
    if (result == Z_OK && tavolune::report::PdfDeflateTuning::active()
        && level == Z_DEFAULT_COMPRESSION) {
        // Level 6's lazy matching with a chain of 16 candidates rather than 128: on the pages
        // of a 1,000-support report, half the time of level 6 for 1.9 % more bytes, where level
        // 4, no faster, gave 12 % more.
        deflateTune(stream, 8, 16, 258, 16);
    }
    return result;
}
