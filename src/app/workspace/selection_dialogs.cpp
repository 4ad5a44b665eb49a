#include "app/workspace/selection_dialogs.h"

#include "app/widgets/dialogs.h"
#include "app/widgets/ui_fonts.h"
#include "app/workspace/workspace_state.h"
#include "async/async.h"
#include "technical_view/technical_view.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolune {

namespace {

// The labels to read before saying yes; a long list ends with its count rather than run off the
// screen.
QString labelsText(const QList<SupportPlacement> &supports)
{
    constexpr int kShown = 12;
    QStringList labels;
    for (qsizetype i = 0; i < supports.size() && i < kShown; ++i)
        labels.append(supports[i].label);
    QString text = labels.join(QStringLiteral(", "));
    if (supports.size() > kShown)
        text += QStringLiteral(", … (+%1)").arg(supports.size() - kShown);
    return text;
}

} // namespace

void confirmDeleteSeveral(QWidget *parent, WorkspaceState *state,
                          const QList<SupportPlacement> &supports)
{
    const Strings &strings = state->strings();
    const QString titleText = strings(QStringLiteral("deleteSupportsTitle")).arg(supports.size());
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("deleteSupportsDialog"));
    dialog->setWindowTitle(titleText);
    dialog->setMinimumWidth(340);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    auto *title = new QLabel(titleText, dialog);
    setUiFont(title, 18, QFont::DemiBold);
    column->addWidget(title);
    auto *labels = new QLabel(labelsText(supports), dialog);
    labels->setObjectName(QStringLiteral("deleteSupportsLabels"));
    labels->setWordWrap(true);
    column->addWidget(labels);
    const DialogActions actions = addDialogActions(dialog, strings(QStringLiteral("delete")),
                                                   strings(QStringLiteral("cancel")));
    actions.cancel->setObjectName(QStringLiteral("cancelButton"));
    actions.confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    column->addWidget(actions.box);
    QObject::connect(actions.confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    const QPointer<WorkspaceState> target(state);
    onResultReady(
        openDialog(dialog), state,
        [target, supports](int answer) {
            if (target && answer == QDialog::Accepted)
                target->deleteSupports(supports);
        },
        [](std::exception_ptr) {});
}

QStringList supportIdsInRect(const TechnicalView &view, const QRectF &rect)
{
    QStringList ids;
    const TechnicalPainter *painter = view.painter();
    if (!painter)
        return ids;
    const ViewGeometry geometry = painter->viewGeometry(QSizeF(view.size()));
    const QRectF band = rect.normalized();
    for (const SupportPlacement &s : painter->supports()) {
        if (geometry.mode == TechnicalViewMode::side
            && !visibleInSideView(s.surface, geometry.observedWall))
            continue;
        if (band.contains(geometry.supportPoint(s)))
            ids.append(s.id);
    }
    return ids;
}

} // namespace tavolune
