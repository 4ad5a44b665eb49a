#pragma once

#include "core/project.h"
#include "l10n/strings.h"

#include <QString>

namespace tavolune {

// Reference and site, the empty ones left out, joined by " · ".
QString projectSubtitle(const Project &project);
// "demo" for a demonstration project, "in_progress" for every other one.
QString projectStatusTag(const Project &project, const Strings &strings);
// "revisionShort", a space, and the revision.
QString projectRevisionTag(const Project &project, const Strings &strings);

// The names of a card's two buttons, shown as their tooltips.
QString projectSaveText(const Strings &strings);
QString projectActionsText(const Strings &strings);

// Cards per row for the list's available width: 3 from 1180, 2 from 760, else 1.
int projectGridColumns(int availableWidth);
inline constexpr int kProjectGridGap = 16;

} // namespace tavolune
