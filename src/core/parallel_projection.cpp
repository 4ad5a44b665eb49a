/*
 * Passes each axis of a mount surface's frame through projection.along, normal first, then u and
 * v.
 */
#include "core/parallel_projection.h"

namespace tavolune {

SurfaceBasis surfaceBasis(const ParallelProjection &projection, MountSurface surface)
{
    const SurfaceFrame frame = surfaceFrame(surface);
    return {projection.along(frame.normal), projection.along(frame.u), projection.along(frame.v)};
}

} // namespace tavolune
