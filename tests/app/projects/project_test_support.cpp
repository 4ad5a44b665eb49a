/*
 * Registers the scope's scripted chooser with the platform registry when built, and registers null
 * when destroyed, so no later test inherits it.
 */
#include "tests/app/projects/project_test_support.h"

#include "platform/platform_registry.h"

namespace tavolune::testing {

ChooserScope::ChooserScope()
    : m_chooser(std::make_shared<ScriptedChooser>())
{
    PlatformRegistry::instance().registerFileChooser(m_chooser);
}

ChooserScope::~ChooserScope()
{
    PlatformRegistry::instance().registerFileChooser(nullptr);
}

} // namespace tavolune::testing
