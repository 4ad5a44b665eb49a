/*
 * Builds the shell's library section, in the wide or narrow layout as asked.
 */
#include "app/shell/library/library_section.h"

namespace tavolune {

// The caller takes ownership of the returned section, since it is created with no parent.
ShellSection *makeLibrarySection(const ShellInputs &inputs, bool wide)
{
    return new LibrarySection(inputs, wide);
}

} // namespace tavolune
