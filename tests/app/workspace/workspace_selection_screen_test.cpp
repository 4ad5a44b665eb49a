#include "tests/app/workspace/workspace_screen_fixture.h"

using namespace tavolune;
using namespace tavolune::testing;

namespace {

QStringList sortedIds(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

const QString kPump = QStringLiteral("demo-support-1");
const QString kTray = QStringLiteral("demo-support-2");
const QString kHanger = QStringLiteral("demo-support-3");

} // namespace

TEST_F(WorkspaceScreenTest, ListKeysPointerAndDrawingShapeOneSelectionOfSeveral)
{
    open();
    QListView *list = screen->supportList()->view();
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    clickRow(0);
    EXPECT_EQ(sortedIds(state()->selectedIds()), QStringList{kPump});

    // Shift+Down extends, Ctrl+Down moves the keyboard alone, Ctrl+Space takes its row in or out.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(sortedIds(state()->selectedIds()), (QStringList{kPump, kTray}));
    EXPECT_EQ(state()->selectedId(), kTray);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(state()->selectedIds().size(), 2);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(sortedIds(state()->selectedIds()), (QStringList{kPump, kTray, kHanger}));
    EXPECT_EQ(list->accessibleDescription(), QStringLiteral("3 supports sélectionnés"));
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(sortedIds(state()->selectedIds()), (QStringList{kPump, kTray}));

    // The inspector shows what the two share; the floor and the north wall differ.
    Inspector *inspector = screen->inspector();
    EXPECT_TRUE(inspector->showsSeveral());
    EXPECT_EQ(inspector->severalTitle()->text(), QStringLiteral("2 supports sélectionnés"));
    EXPECT_EQ(inspector->severalValue(QStringLiteral("surface"))->text(), QStringLiteral("—"));
    EXPECT_FALSE(inspector->severalValue(QStringLiteral("surface"))->accessibleName().isEmpty());

    // A Ctrl-click on a row takes it out and opens nothing.
    const QRect pumpRow = list->visualRect(screen->supportModel()->index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, pumpRow.center());
    EXPECT_EQ(sortedIds(state()->selectedIds()), QStringList{kTray});
    EXPECT_TRUE(inspector->showsSupport());

    // A Ctrl-click in the drawing adds the support under the pointer; a plain tap selects it
    // alone.
    // The top view, where a support stays in place whichever is current (the perspective
    // centres on it).
    state()->setViewMode(TechnicalViewMode::top);
    QApplication::processEvents();
    TechnicalView *drawing = screen->desktopDrawing()->drawing();
    const std::optional<QPoint> hanger = pointPicking(drawing, kHanger);
    ASSERT_TRUE(hanger.has_value());
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, *hanger);
    EXPECT_EQ(sortedIds(state()->selectedIds()), (QStringList{kTray, kHanger}));
    EXPECT_EQ(drawing->painter()->state().selectedIds.size(), 2) << "both outlined";
    EXPECT_EQ(screen->supportModel()->selectedIds().size(), 2);
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::ControlModifier, *hanger);
    EXPECT_EQ(sortedIds(state()->selectedIds()), QStringList{kTray});
    QTest::mouseClick(drawing, Qt::LeftButton, {}, *hanger);
    EXPECT_EQ(sortedIds(state()->selectedIds()), QStringList{kHanger});

    // Ctrl+A, then Delete: one question naming the number, one store write, one undo step.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state()->selectedIds().size(), 3);
    QTest::keyClick(screen, Qt::Key_Delete);
    auto *dialog = waitForChild<QDialog>(QStringLiteral("deleteSupportsDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Supprimer ces 3 supports ?"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton")),
                      Qt::LeftButton);
    settle();
    EXPECT_TRUE(storedSupports().isEmpty());
    EXPECT_EQ(state()->undoSteps(), 1);
    EXPECT_EQ(screen->undoAction()->text(), QStringLiteral("Annuler la suppression de 3 supports"));
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_EQ(screen->supportModel()->rowCount(), 3);
}

TEST_F(WorkspaceScreenTest, FilterFieldFindsCountsDimsAndEmptiesWithEscape)
{
    open();
    QLineEdit *field = screen->supportList()->filterField();
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Filtrer les supports"));
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClicks(field, QStringLiteral("POMPE"));
    EXPECT_EQ(screen->supportModel()->rowCount(), 1);
    QLabel *count = screen->supportList()->filterCountText();
    EXPECT_TRUE(count->isVisibleTo(screen));
    EXPECT_EQ(count->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(field->accessibleDescription(), QStringLiteral("Supports affichés : 1 sur 3"));
    EXPECT_EQ(screen->supportList()->countText()->text(), QStringLiteral("3"));
    EXPECT_EQ(screen->desktopDrawing()->drawing()->painter()->state().dimmedIds.size(), 2);
    // Ctrl+A in the field is the text's own.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("POMPE"));
    EXPECT_TRUE(state()->selectedIds().isEmpty());

    // A filter matching nothing leaves an empty list, not the empty room's text.
    field->setText(QStringLiteral("introuvable"));
    EXPECT_EQ(screen->supportModel()->rowCount(), 0);
    EXPECT_FALSE(screen->supportList()->emptyText()->isVisibleTo(screen));
    EXPECT_EQ(count->text(), QStringLiteral("0 / 3"));

    // The filter is kept when the window narrows and the list is built again.
    field->setText(QStringLiteral("pompe"));
    window->resize(900, 860);
    screen->setGeometry(window->rect());
    QApplication::processEvents();
    ASSERT_FALSE(screen->isWide());
    field = screen->supportList()->filterField();
    EXPECT_EQ(field->text(), QStringLiteral("pompe"));
    EXPECT_EQ(screen->supportModel()->rowCount(), 1);

    // Escape empties the field, everything is shown again and nothing is faded.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(screen->supportModel()->rowCount(), 3);
    EXPECT_FALSE(screen->supportList()->filterCountText()->isVisibleTo(screen));
    EXPECT_TRUE(state()->dimmedIds().isEmpty());
}

TEST_F(WorkspaceScreenTest, AShiftRubberBandInTheTopViewSelectsWhatItEncloses)
{
    open();
    state()->setViewMode(TechnicalViewMode::top);
    QApplication::processEvents();
    TechnicalView *drawing = screen->desktopDrawing()->drawing();
    const std::optional<QPoint> pump = pointPicking(drawing, kPump);
    ASSERT_TRUE(pump.has_value());
    const QPoint corner(3, drawing->height() - 3);
    ASSERT_EQ(drawing->supportAt(corner), nullptr);
    const auto band = [&] {
        return drawing->findChild<QFrame *>(QStringLiteral("selectionBand"));
    };

    // Escape during the drag drops the band and selects nothing.
    QTest::mousePress(drawing, Qt::LeftButton, Qt::ShiftModifier, corner);
    QTest::mouseMove(drawing, *pump + QPoint(30, -30));
    ASSERT_NE(band(), nullptr);
    EXPECT_TRUE(band()->isVisible());
    QTest::keyClick(drawing, Qt::Key_Escape);
    EXPECT_FALSE(band()->isVisible());
    QTest::mouseRelease(drawing, Qt::LeftButton, Qt::ShiftModifier, *pump + QPoint(30, -30));
    EXPECT_TRUE(state()->selectedIds().isEmpty());

    // From the corner past the pump: the pump alone, and the view did not pan.
    const QPointF pan = state()->orthographicPan();
    QTest::mousePress(drawing, Qt::LeftButton, Qt::ShiftModifier, corner);
    QTest::mouseMove(drawing, *pump + QPoint(30, -30));
    QTest::mouseRelease(drawing, Qt::LeftButton, Qt::ShiftModifier, *pump + QPoint(30, -30));
    EXPECT_EQ(sortedIds(state()->selectedIds()), QStringList{kPump});
    EXPECT_EQ(state()->orthographicPan(), pan);

    // With Ctrl as well, a band over the whole drawing adds the others.
    const QPoint far(drawing->width() - 3, 3);
    QTest::mousePress(drawing, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, corner);
    QTest::mouseMove(drawing, far);
    QTest::mouseRelease(drawing, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, far);
    EXPECT_EQ(state()->selectedIds().size(), 3);
    EXPECT_EQ(state()->selectedId(), kPump) << "the current support stays";
}
