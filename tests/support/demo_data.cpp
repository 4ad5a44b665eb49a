/*
 * Forwards each demo record accessor to its demo:: counterpart in core/demo_records.
 */
#include "tests/support/demo_data.h"

#include "core/demo_records.h"

namespace tavolune::testing {

Project demoProject()
{
    return demo::project();
}

Room demoRoom()
{
    return demo::room();
}

QList<SupportPlacement> demoSupports()
{
    return demo::supports();
}

} // namespace tavolune::testing
