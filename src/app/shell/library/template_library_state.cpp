/*
 * Keeps the support templates last read from a LocalStore together with a pending, failed or
 * loaded status, and sends saves and deletes to the store. After a successful write it reads the
 * whole list again, and each reading ends by emitting changed, so the section always redraws from
 * one source. A generation counter drops readings overtaken by newer ones. Two static helpers
 * serve the grid: the column count for a width and the description lines of a template.
 */
#include "app/shell/library/template_library_state.h"

#include "async/async.h"
#include "core/database/local_store.h"
#include "core/measure_unit.h"
#include "l10n/strings.h"

namespace tavolune {

TemplateLibraryState::TemplateLibraryState(std::shared_ptr<LocalStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{}

void TemplateLibraryState::refreshTemplates()
{
    // Without a store the status becomes failed at once and changed is emitted synchronously, so
    // the error page shows.
    if (!m_store) {
        m_load = Load::failed;
        emit changed();
        return;
    }
    // Only the newest reading counts: an older answer that arrives late must not win.
    const quint64 generation = ++m_generation;
    onResultReady(
        m_store->supportTemplates(), this,
        [this, generation](const QList<SupportTemplate> &templates) {
            if (generation != m_generation)
                return;
            // The list and status are replaced only on success. A failed reading sets failed but
            // keeps the previous list in m_templates.
            m_templates = templates;
            m_load = Load::loaded;
            emit changed();
        },
        [this, generation](const std::exception_ptr &) {
            if (generation != m_generation)
                return;
            m_load = Load::failed;
            emit changed();
        });
}

void TemplateLibraryState::saveTemplate(const SupportTemplate &supportTemplate)
{
    // The store is re-read on success rather than patching the list, so ids or fields the store
    // assigns appear as stored.
    onResultReady(
        m_store->saveSupportTemplate(supportTemplate), this, [this] { refreshTemplates(); },
        [this](const std::exception_ptr &) { emit notice(QStringLiteral("templateSaveError")); });
}

void TemplateLibraryState::deleteTemplate(const QString &id)
{
    // Delete errors are dropped without a notice; the list is re-read only on success.
    onResultReady(
        m_store->deleteSupportTemplate(id), this, [this] { refreshTemplates(); },
        [](const std::exception_ptr &) {});
}

// Width breakpoints: 1050 and wider gives 3 columns, 680 to 1049 gives 2, and anything narrower,
// zero included, gives 1.
int TemplateLibraryState::columnsFor(int width)
{
    if (width >= 1050)
        return 3;
    return width >= 680 ? 2 : 1;
}

QStringList TemplateLibraryState::describe(const SupportTemplate &t, MeasureUnit unit,
                                           const Strings &strings)
{
    const QString u = symbol(unit);
    // Every length is shown in the chosen unit after conversion from the stored millimetres.
    const auto len = [unit](double mm) {
        return formatFromMillimeters(unit, mm);
    };
    QStringList lines;
    // Only pipe saddles get the extra first line, with support height and pipe diameter. Every
    // kind gets the plate line.
    if (t.kind == SupportKind::pipeSaddle) {
        lines.append(strings(QStringLiteral("templateSaddleLine"))
                         .arg(len(t.supportHeightMm), u, len(t.pipeDiameterMm)));
    }
    // The four-argument arg fills the four lowest placeholders: length, width, thickness and unit
    // symbol. The two chained arg calls then fill the next two with hole count and hole diameter.
    lines.append(strings(QStringLiteral("templatePlateLine"))
                     .arg(len(t.lengthMm), len(t.widthMm), len(t.thicknessMm), u)
                     .arg(t.holeCount)
                     .arg(len(t.holeDiameterMm)));
    return lines;
}

} // namespace tavolune
