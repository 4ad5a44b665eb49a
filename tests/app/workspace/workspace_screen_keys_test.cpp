/*
 * Screen-level tests built on the fixture. They cover the error panel of a closed store, the
 * report menu's layout with its progress and failure notice, the keyboard shortcut table, undo and
 * redo buttons that name their step, desktop keys for selection, deletion, duplication and
 * auto-repeat, and Escape inside a PageStack. They also cover accessible names and actions, a
 * 5000-support list that creates no widget per row, and when the room editor keeps the undo
 * history. Most tests call open(), act through keys, clicks or accessibility actions, then call
 * settle() before reading back from the store. Report tests register a held chooser in the shared
 * registry and clear it at the end.
 */
#include "tests/app/workspace/workspace_screen_fixture.h"

#include "app/editors/room_editor.h"
#include "app/widgets/floating_label_field.h"
#include "tests/app/form_test_support.h"

#include <QPointer>

#include <functional>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

TEST_F(WorkspaceScreenTest, UnreadableSupportsShowTheErrorPanelWithRetry)
{
    // The store is closed before the screen exists, so the screen's first load of the supports
    // fails.
    await(store->close());
    window = std::make_unique<QWidget>();
    window->resize(1280, 860);
    // Built by hand instead of with open(), and the test waits for loadFailed rather than calling
    // settle().
    screen = new WorkspaceScreen(inputs(), 1280, window.get());
    screen->setGeometry(window->rect());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->loadFailed(); }, 5000));
    QApplication::processEvents();
    auto *retry = screen->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    // With nothing loaded, adding a support and the report menu are both unavailable.
    EXPECT_FALSE(screen->addButton()->isEnabled());
    EXPECT_FALSE(screen->titleBar()->reportButton()->isEnabled());
    // The store is still closed, so the retry fails again and the panel must stay up.
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state()->pendingOperations() == 0; }, 5000));
    EXPECT_TRUE(retry->isVisible());
}

// A save dialog that answers when the test says so.
class HeldChooser final : public FileChooserService
{
public:
    // Null until saveFile is first called. The test resets it to notice the next call.
    std::unique_ptr<QPromise<std::optional<QString>>> pending;

    QFuture<std::optional<QString>> openFile(const QString &, const QList<FileTypeGroup> &) override
    {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> saveFile(const QString &, const QString &,
                                             const QList<FileTypeGroup> &) override
    {
        pending = std::make_unique<QPromise<std::optional<QString>>>();
        pending->start();
        return pending->future();
    }
};

TEST_F(WorkspaceScreenTest, ReportMenuShowsItsProgressAndTheFailureNotice)
{
    auto chooser = std::make_shared<HeldChooser>();
    PlatformRegistry::instance().registerFileChooser(chooser);
    open();
    auto *notices = new NoticeBar(window.get());
    WorkspaceTitleBar *bar = screen->titleBar();
    ASSERT_TRUE(bar->reportButton()->isEnabled());
    // Save, share, print; a separator; preview, coordinates (CSV), plan (DXF); a separator; the
    // photo appendix on or off; a separator; the whole project's report; a separator; the
    // report's language.
    QStringList entries;
    for (QAction *action : bar->reportMenu()->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // 13 entries in all: 0 to 2 are save, share and print, 3 to 6 are checked by mid(3, 4), and 7
    // to 12 by mid(7). That puts "Rapport du projet" at index 10, which is triggered further down.
    EXPECT_EQ(entries.size(), 13);
    EXPECT_EQ(entries.mid(3, 4),
              (QStringList{QStringLiteral("-"), QStringLiteral("Aperçu avant impression"),
                           QStringLiteral("Exporter les coordonnées (CSV)"),
                           QStringLiteral("Exporter le plan (DXF)")}));
    EXPECT_EQ(entries.mid(7),
              (QStringList{QStringLiteral("-"), QStringLiteral("Avec photos"), QStringLiteral("-"),
                           QStringLiteral("Rapport du projet"), QStringLiteral("-"),
                           QStringLiteral("Langue du rapport")}));
    EXPECT_FALSE(bar->reportProgress()->isVisible());

    bar->reportMenu()->actions().at(0)->trigger(); // save
    // A non-null pending shows that saveFile was reached, so the report is now busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->pending != nullptr; }, 5000));
    EXPECT_TRUE(bar->reportProgress()->isVisible());
    EXPECT_FALSE(bar->reportButton()->isEnabled());
    EXPECT_EQ(bar->reportProgress()->toolTip(), QStringLiteral("Génération du PDF…"));

    // An exception on the promise stands for a failed save dialog. It must end in the
    // "pdfSaveError" notice and bring the button back.
    chooser->pending->setException(
        std::make_exception_ptr(StateError(QStringLiteral("no dialog"))));
    chooser->pending->finish();
    settle();
    EXPECT_FALSE(bar->reportProgress()->isVisible());
    EXPECT_TRUE(bar->reportButton()->isEnabled());
    EXPECT_EQ(notices->text(), Strings::load(QStringLiteral("fr"))(QStringLiteral("pdfSaveError")));

    // The project's report shows the same progress and the same failure notice.
    notices->showNotice(QStringLiteral("-"));
    // Cleared so the wait below only succeeds on the project report's own saveFile call.
    chooser->pending.reset();
    bar->reportMenu()->actions().at(10)->trigger(); // the project's report
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->pending != nullptr; }, 5000));
    EXPECT_TRUE(bar->reportProgress()->isVisible());
    EXPECT_FALSE(bar->reportButton()->isEnabled());
    chooser->pending->setException(
        std::make_exception_ptr(StateError(QStringLiteral("no dialog"))));
    chooser->pending->finish();
    settle();
    EXPECT_FALSE(bar->reportProgress()->isVisible());
    EXPECT_TRUE(bar->reportButton()->isEnabled());
    EXPECT_EQ(notices->text(), Strings::load(QStringLiteral("fr"))(QStringLiteral("pdfSaveError")));
    PlatformRegistry::instance().clear();
}

TEST_F(WorkspaceScreenTest, EveryShortcutOfTheTableRunsItsAction)
{
    // Each action is listed with both its Command (Meta) and its Control form, and redo has three
    // key forms.
    enum class Action { undo, redo, add };
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Action action;
    } cases[] = {
        {"Command+Z", Qt::Key_Z, Qt::MetaModifier, Action::undo},
        {"Control+Z", Qt::Key_Z, Qt::ControlModifier, Action::undo},
        {"Shift+Command+Z", Qt::Key_Z, Qt::ShiftModifier | Qt::MetaModifier, Action::redo},
        {"Control+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, Action::redo},
        {"Control+Y", Qt::Key_Y, Qt::ControlModifier, Action::redo},
        {"Command+N", Qt::Key_N, Qt::MetaModifier, Action::add},
        {"Control+N", Qt::Key_N, Qt::ControlModifier, Action::add},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One step to undo, or one undone step to redo.
        state()->duplicate(state()->supports().first());
        settle();
        if (c.action == Action::redo) {
            state()->undo();
            settle();
        }
        const int before = int(storedSupports().size());
        screen->setFocus();
        QTest::keyClick(screen, c.key, c.modifiers);
        // Add only opens the editor without storing anything, so the editor is rejected and the
        // test waits for it to be gone. Otherwise the next case's waitForChild would find it.
        if (c.action == Action::add) {
            auto *editor = waitForChild<SupportEditorDialog>();
            ASSERT_NE(editor, nullptr);
            editor->reject();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !screen->findChild<SupportEditorDialog *>(); }, 2000));
            settle();
            continue;
        }
        settle();
        // Undo removes the duplicate, so the count is before - 1. Redo puts it back, so it is
        // before + 1.
        EXPECT_EQ(storedSupports().size(), c.action == Action::undo ? before - 1 : before + 1);
    }
}

// The title bar's buttons follow the history's actions: enabled by them, the step named in the
// tooltip and description, and an accessible name that never changes, so it is always found.
TEST_F(WorkspaceScreenTest, UndoAndRedoNameTheirStepAndKeepTheirAccessibleNames)
{
    open();
    QToolButton *undo = screen->titleBar()->undoButton();
    QToolButton *redo = screen->titleBar()->redoButton();
    // The fixed accessible names include the shortcut hints, set off by two spaces.
    const QString undoName = QStringLiteral("Annuler  Ctrl+Z");
    const QString redoName = QStringLiteral("Rétablir  Ctrl+Shift+Z / Ctrl+Y");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->toolTip(), undoName);

    const SupportPlacement pump = state()->supports().first();
    // Moving x to 2600 records one step, named "le déplacement de" followed by the support's
    // label.
    state()->moveSupportCoordinate(pump, WorkspaceState::CoordinateAxis::x, QStringLiteral("2600"));
    settle();
    const QString step = QStringLiteral("le déplacement de ") + pump.label;
    EXPECT_EQ(screen->undoAction()->text(), QStringLiteral("Annuler ") + step);
    EXPECT_TRUE(undo->isEnabled());
    // The accessible name stays fixed while the description carries the step.
    EXPECT_EQ(undo->accessibleName(), undoName);
    EXPECT_EQ(undo->accessibleDescription(), QStringLiteral("Annuler ") + step);
    EXPECT_TRUE(undo->toolTip().startsWith(QStringLiteral("Annuler ") + step));

    // A click does what the key does.
    QTest::mouseClick(undo, Qt::LeftButton);
    settle();
    // Undo brings back the stored x the support had before the move.
    EXPECT_EQ(storedSupport(pump.id)->xMm, pump.xMm);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(screen->redoAction()->text(), QStringLiteral("Rétablir ") + step);
    EXPECT_EQ(redo->accessibleName(), redoName);
    QTest::mouseClick(redo, Qt::LeftButton);
    settle();
    // Redo stores the moved x of 2600 again.
    EXPECT_EQ(storedSupport(pump.id)->xMm, 2600);
}

TEST_F(WorkspaceScreenTest, DesktopKeysDeleteDuplicateAndMoveTheSelection)
{
    open();
    screen->setFocus();
    // The first Down, with nothing selected yet, selects demo-support-1.
    QTest::keyClick(screen, Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-1"));
    QTest::keyClick(screen, Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));
    QTest::keyClick(screen, Qt::Key_Up);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-1"));
    // The list's own keys do the same.
    screen->supportList()->view()->setFocus();
    QTest::keyClick(screen->supportList()->view(), Qt::Key_Down);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));

    // Delete asks; cancelling changes nothing and adds no undo step.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_Delete);
    auto *cancel = waitForChild<QPushButton>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    expectPlatformDialogActions(
        cancel->window()->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton")), cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    // Still the three demo supports.
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(state()->canUndo());

    // Ctrl+D duplicates the selection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->findChild<QDialog *>(); }, 2000));
    settle();
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_D, Qt::ControlModifier);
    settle();
    // The next step relies on the duplicate becoming the selection, because it deletes whatever is
    // selected.
    EXPECT_EQ(storedSupports().size(), 4);

    // Delete, confirmed, deletes the selected copy.
    const QString copy = state()->selectedId();
    QTest::keyClick(screen, Qt::Key_Delete);
    auto *confirm = waitForChild<QPushButton>(QStringLiteral("confirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_FALSE(storedSupport(copy).has_value());

    // Held keys repeat: two auto-repeated Ctrl+Z undo two steps.
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    settle();
    // The last argument marks both events as auto-repeated. The ShortcutOverride goes first, and
    // the key press is only sent when nobody accepted the override. Either path must count as one
    // undo.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    QKeyEvent shortcutOverride(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, QString(),
                               true);
    QApplication::sendEvent(screen, &shortcutOverride);
    if (!shortcutOverride.isAccepted())
        QApplication::sendEvent(screen, &repeat);
    settle();
    EXPECT_EQ(storedSupports().size(), 3);
    EXPECT_FALSE(state()->canUndo());
}

TEST_F(WorkspaceScreenTest, WindowTitleNamesTheRoomAndEscapeClosesTheSheetBeforeThePage)
{
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(QStringLiteral("Tavolune+"));
    host->resize(900, 800);
    auto *stack = new PageStack(host.get());
    stack->setGeometry(host->rect());
    stack->setBasePage(new QWidget);
    host->show();
    QApplication::setActiveWindow(host.get());
    // The screen has no parent until it is pushed onto the stack. It is assigned to screen so that
    // the fixture's settle() and state() work.
    auto *page = new WorkspaceScreen(inputs(), 900);
    screen = page;
    stack->push(page);
    settle();
    // The window shows "project — room" while the page is on the stack, and gets back its own
    // title once the page is popped.
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Atelier A — Local 01"));

    // At a width of 900 a row click opens the details sheet. Escape must close the sheet while the
    // page stays, with a depth of 1.
    clickRow(2);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->detailsSheet() == nullptr; }, 2000));

    // From the keyboard: Up in the list, then Enter, opens the sheet of that row.
    QListView *list = screen->supportList()->view();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"));
    EXPECT_EQ(screen->detailsSheet(), nullptr);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(screen->detailsSheet(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->detailsSheet() == nullptr; }, 2000));

    // Nothing left to cancel: Escape lets go of the selection, and however often it is pressed
    // the room stays open; only the back button leaves it.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(state()->selectedIds().isEmpty());
    EXPECT_EQ(stack->depth(), 1);
    screen->titleBar()->backButton()->click();
    EXPECT_EQ(stack->depth(), 0);
    // Cleared so that nothing later reaches the popped page through the fixture.
    screen = nullptr;
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Tavolune+"));
}

// Escape ends what is under way; a second one, with nothing left, must not leave the room.
TEST_F(WorkspaceScreenTest, EscapeAfterEndingSomethingStaysInTheRoom)
{
    // start begins something on the screen and returns the widget that gets the first Escape.
    // ended tells whether that Escape ended it.
    struct Case
    {
        const char *what;
        std::function<QWidget *(WorkspaceScreen &)> start;
        std::function<bool(WorkspaceScreen &)> ended;
    };
    const Case cases[] = {
        {"measure",
         [](WorkspaceScreen &s) {
             s.state()->setMeasuring(true);
             return s.desktopDrawing()->drawing();
         },
         [](WorkspaceScreen &s) {
             return !s.state()->measuring();
         }},
        {"find field",
         [](WorkspaceScreen &s) {
             QLineEdit *field = s.supportList()->filterField();
             field->setFocus();
             QTest::keyClicks(field, QStringLiteral("pompe"));
             return field;
         },
         [](WorkspaceScreen &s) {
             return s.supportList()->filterField()->text().isEmpty();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto host = std::make_unique<QWidget>();
        host->resize(1280, 860);
        auto *stack = new PageStack(host.get());
        stack->setGeometry(host->rect());
        stack->setBasePage(new QWidget);
        host->show();
        QApplication::setActiveWindow(host.get());
        screen = new WorkspaceScreen(inputs(), 1280);
        stack->push(screen);
        settle();
        QWidget *target = c.start(*screen);
        QApplication::processEvents();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(c.ended(*screen));
        // The second Escape goes to the focused widget, or back to the target if nothing has
        // focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                        Qt::Key_Escape);
        EXPECT_EQ(stack->depth(), 1);
        screen = nullptr;
    }
}

TEST_F(WorkspaceScreenTest, ControlsAndRowsHaveAccessibleNamesAndActions)
{
    open();
    // The row's accessible text is the label, a comma, then the surface.
    EXPECT_EQ(screen->supportModel()->index(0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Console pompe, Sol"));
    EXPECT_EQ(screen->desktopDrawing()->drawing()->accessibleName(),
              QStringLiteral("Perspective — Local 01, 3 supports"));
    clickRow(0);
    // Every visible button needs an accessible name. Enabled buttons also need at least one action
    // and must take Tab focus.
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(screen))
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        if (!button->isEnabled())
            continue; // a disabled button offers no action, as it takes no click
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_FALSE(accessible->actionInterface()->actionNames().isEmpty());
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    }
    // A row selected through the accessibility interface selects its support.
    QAccessibleInterface *list
        = QAccessible::queryAccessibleInterface(screen->supportList()->view());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    // Cell (1, 0) is the second row, demo-support-2.
    QAccessibleInterface *cell = list->tableInterface()->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name),
              QStringLiteral("Support chemin de câbles, Mur nord · Y = 6000"));
    ASSERT_NE(cell->actionInterface(), nullptr);
    const QStringList actions = cell->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    // The press action is used when the cell offers it, otherwise its first action.
    cell->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::pressAction())
                                          ? QAccessibleActionInterface::pressAction()
                                          : actions.first());
    EXPECT_EQ(state()->selectedId(), QStringLiteral("demo-support-2"))
        << actions.join(',').toStdString();

    // The room button opens the project-and-room dialog, also when pressed through the
    // accessibility interface.
    QToolButton *roomButton = screen->titleBar()->roomButton();
    EXPECT_TRUE(roomButton->isEnabled());
    EXPECT_EQ(roomButton->toolTip(), QStringLiteral("Projet et local"));
    QAccessible::queryAccessibleInterface(roomButton)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    RoomEditorDialog *roomEditor = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (roomEditor = screen->findChild<RoomEditorDialog *>()); }));
    roomEditor->reject();

    // A view chosen through the accessibility interface is chosen as by a click.
    QToolButton *top
        = screen->desktopDrawing()->toolbar()->viewSelector()->segment(int(TechnicalViewMode::top));
    QAccessible::queryAccessibleInterface(top)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(state()->viewMode(), TechnicalViewMode::top);
    // The drawing's accessible name follows the view mode, with the same room and support count.
    EXPECT_EQ(screen->desktopDrawing()->drawing()->accessibleName(),
              QStringLiteral("Vue de dessus — Local 01, 3 supports"));
}

TEST_F(WorkspaceScreenTest, FiveThousandSupportsMakeNoWidgetPerRow)
{
    QList<SupportPlacement> many;
    for (int i = 0; i < 5000; ++i) {
        SupportPlacement s;
        s.id = QStringLiteral("many-%1").arg(i);
        s.roomId = room.id;
        s.label = QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0'));
        s.xMm = 100 + i % 70 * 100;
        s.yMm = 100 + i / 70 * 80;
        s.plateLengthMm = 80;
        s.plateWidthMm = 60;
        many.append(s);
    }
    await(store->replaceSupports(room.id, many));
    // The widgets a bare QWidget already holds are added to the 400 allowance.
    const int before = int(QWidget().findChildren<QWidget *>().size());
    open();
    EXPECT_EQ(screen->supportModel()->rowCount(), 5000);
    // With 5000 rows and fewer than 400 widgets more than the baseline, the rows cannot each be a
    // widget.
    EXPECT_LT(screen->findChildren<QWidget *>().size(), 400 + before);
    QListView *view = screen->supportList()->view();
    view->scrollToBottom();
    QApplication::processEvents();
    // After scrolling to the bottom, the middle of the viewport still hits a valid row, so the far
    // end of the model is reachable.
    EXPECT_EQ(view->indexAt(view->viewport()->rect().center()).isValid(), true);
}

} // namespace

TEST_F(WorkspaceScreenTest, TheRoomEditorStoresTheRoomAndForgetsTheHistoryOnlyForANewSize)
{
    open();
    // One change in the history, so that keeping or forgetting it shows.
    state()->duplicate(state()->supports().first());
    settle();
    ASSERT_TRUE(state()->canUndo());

    // An ASSERT inside the lambda returns only from the lambda, not from the test. The final wait
    // ends once the state holds both the new name and the new length.
    const auto edit = [&](const QString &name, const QString &length) {
        screen->requestEditRoom();
        auto *dialog = waitForChild<RoomEditorDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->roomNameField()->lineEdit()->setText(name);
        dialog->lengthField()->lineEdit()->setText(length);
        dialog->saveButton()->click();
        QPointer<RoomEditorDialog> closing = dialog;
        ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
        settle();
        const double lengthMm = length.toDouble();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state()->room().name == name && state()->room().lengthMm == lengthMm; }));
    };

    edit(QStringLiteral("Local renommé"), QStringLiteral("8000"));
    // A length of 8000 with a new name keeps the history.
    EXPECT_TRUE(state()->canUndo()); // a new name alone keeps the history
    EXPECT_TRUE(screen->titleBar()->subtitleText()->accessibleName().startsWith(
        QStringLiteral("Local renommé")));

    // Only the length changes, from 8000 to 8001, and that alone clears the history.
    edit(QStringLiteral("Local renommé"), QStringLiteral("8001"));
    EXPECT_FALSE(state()->canUndo());
    const QList<Room> rooms = await(store->rooms(project.id));
    ASSERT_FALSE(rooms.isEmpty());
    // The new length and the earlier name are both in the store.
    EXPECT_EQ(rooms.first().lengthMm, 8001);
    EXPECT_EQ(rooms.first().name, QStringLiteral("Local renommé"));
}
