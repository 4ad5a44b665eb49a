#include "services/report/pdf_allocator.h"

#include <cstdlib> // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavolune::report {

void keepPdfBuffersOnHeap()
{
#if defined(__GLIBC__)
    // The largest threshold glibc accepts on 64-bit systems: above the writer's 16 MiB buffers.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Two such buffers, and what a page's content holds besides, stay mapped between pages.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace tavolune::report
