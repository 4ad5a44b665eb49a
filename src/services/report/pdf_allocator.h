#pragma once

namespace tavolune::report {

// Qt's PDF writer compresses every page through buffers of 16 MiB that it allocates and frees
// page after page. With the C library's defaults each one is a fresh memory map, faulted in and
// unmapped again, and the heap's top is handed back to the system after every page: half the
// time of a report of a few hundred pages went there. This keeps blocks of that size on the heap
// and lets up to 64 MiB of free heap stay mapped. Called once, at the start of the program and of
// the tool, before other threads run; a no-op where the C library is not glibc.
void keepPdfBuffersOnHeap();

} // namespace tavolune::report
