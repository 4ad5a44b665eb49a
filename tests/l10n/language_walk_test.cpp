// Walks every screen of the real application in one language and looks for texts of the other
// language's table: an English interface that still says "Enregistré à 10:42" in its status bar,
// or a French one that says "Snap to grid".

#include "app/editors/room_editor.h"
#include "app/editors/support_editor.h"
#include "app/editors/template_editor.h"
#include "app/project/project_editor.h"
#include "app/root/tavolune_app.h"
#include "app/shell/app_shell.h"
#include "app/shell/library/library_section.h"
#include "app/shell/library/template_library_state.h"
#include "app/shell/library/template_list.h"
#include "app/shell/projects/project_grid.h"
#include "app/shell/projects/project_list_state.h"
#include "app/shell/projects/projects_controller.h"
#include "app/shell/projects/projects_section.h"
#include "app/widgets/page_stack.h"
#include "app/workspace/inspector.h"
#include "app/workspace/support_list_model.h"
#include "app/workspace/support_list_panel.h"
#include "app/workspace/workspace_screen.h"
#include "app/workspace/workspace_state.h"
#include "core/database/local_store.h"
#include "core/settings_keys.h"
#include "l10n/strings.h"
#include "tests/app/app_fixture.h"
#include "tests/app/workspace/workspace_state_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace tavolune;
using namespace tavolune::testing;

namespace {

// The texts of `other` that `shown` never uses, as patterns that find them inside a longer text
// ("Undo  Ctrl+Z") or written in capitals; "%1" stands for anything. A single word ("Application",
// "change") is a word of both languages too often, so it counts only as the whole text.
QList<std::pair<QString, QRegularExpression>> foreignPatterns(const Strings &shown,
                                                              const Strings &other)
{
    // Case-folded texts of the shown table. A text that both tables share, such as a word spelled
    // alike in both languages, is never reported.
    QSet<QString> own;
    for (const QString &key : shown.keys())
        own.insert(shown(key).toCaseFolded());
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    static const QRegularExpression letters(QStringLiteral("\\p{L}"));
    QList<std::pair<QString, QRegularExpression>> patterns;
    for (const QString &key : other.keys()) {
        const QString text = other(key);
        if (own.contains(text.toCaseFolded()))
            continue;
        // Only the letters outside %1…%9 are counted, and texts with fewer than 3 of them are
        // dropped. For example, "OK" has 2 letters, and "%1 mm" leaves "mm" with 2.
        const QStringList pieces = text.split(placeholder);
        if (pieces.join(QString()).count(letters) < 3)
            continue;
        // A text counts as one word only when it has no placeholder and no space once trimmed.
        // Such a text must fill the whole shown text, apart from surrounding blanks.
        const bool oneWord = pieces.size() == 1 && !text.trimmed().contains(QLatin1Char(' '));
        // Matching is case-sensitive, so the upper-case form gets its own pattern, for captions
        // shown in capitals.
        for (const QString &written : {text, text.toUpper()}) {
            QStringList escaped = written.split(placeholder);
            for (QString &piece : escaped)
                piece = QRegularExpression::escape(piece);
            // Each piece is escaped and the placeholders become a lazy ".+?". For example,
            // "Enregistré à %1" matches "Enregistré à 10:42". In the other case the lookarounds
            // stop a match from starting or ending next to a word character or '+'. Unicode
            // properties make \w include accented letters.
            const QString body = escaped.join(QStringLiteral(".+?"));
            patterns.append(
                {key,
                 QRegularExpression(
                     oneWord ? QStringLiteral("^\\s*") + body + QStringLiteral("\\s*$")
                             : QStringLiteral("(?<![\\w+])") + body + QStringLiteral("(?![\\w+])"),
                     QRegularExpression::UseUnicodePropertiesOption)});
        }
    }
    return patterns;
}

// The object and the chain of its parents, so that a fault says where it sits.
QString describe(const QObject *object)
{
    // Walks from the object up through its parents, giving class#name links joined with " < ". For
    // example: "QLabel#startMessage < StartScreen".
    QStringList chain;
    for (; object; object = object->parent()) {
        chain.append(QString::fromLatin1(object->metaObject()->className())
                     + (object->objectName().isEmpty() ? QString()
                                                       : QLatin1Char('#') + object->objectName()));
    }
    return chain.join(QStringLiteral(" < "));
}

// Every text a person can see or hear: captions, button texts, placeholders, tooltips, accessible
// names and descriptions, menu entries and the rows of lists, and what the accessibility tree says
// of painted items.
QList<std::pair<QString, QString>> shownTexts()
{
    // Pairs of where each text sits and the text itself. Tags are stripped so rich-text captions
    // compare on their words, and blank texts are dropped.
    QList<std::pair<QString, QString>> texts;
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    const auto add = [&texts](const QObject *where, QString text) {
        text.remove(markup);
        if (!text.trimmed().isEmpty())
            texts.append({describe(where), text});
    };
    for (QWidget *widget : QApplication::allWidgets()) {
        // isVisible is false when any ancestor is hidden, so pages not on screen are not read.
        if (!widget->isVisible())
            continue;
        add(widget, widget->toolTip());
        add(widget, widget->accessibleName());
        add(widget, widget->accessibleDescription());
        if (widget->isWindow())
            add(widget, widget->windowTitle());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button, button->text());
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            add(field, field->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo, combo->itemText(i));
        }
        for (const QAction *action : widget->actions()) {
            add(action, action->text());
            add(action, action->toolTip());
        }
        // Only column 0 of each top-level row is read, in the four roles listed.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole),
                                 int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                    add(view, index.data(role).toString());
            }
        }
    }
    // Painted controls (project cards, template cards, the drawing's choices) exist only there.
    const std::function<void(QAccessibleInterface *, int)> walk
        = [&](QAccessibleInterface *node, int depth) {
              // Invisible nodes are skipped, and depth is capped at 40 to bound the recursion.
              if (!node || !node->isValid() || node->state().invisible || depth > 40)
                  return;
              // Painted items that have no QObject are attributed to the application object.
              const QObject *where = node->object() ? node->object() : qApp;
              add(where, node->text(QAccessible::Name));
              add(where, node->text(QAccessible::Description));
              for (int i = 0; i < node->childCount(); ++i)
                  walk(node->child(i), depth + 1);
          };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            walk(QAccessible::queryAccessibleInterface(top), 0);
    }
    return texts;
}

// The parameter is the language code of the interface under test; the other table is the one
// searched for.
class LanguageWalkTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The other language is fr when the shown one is en, and en otherwise. An empty pattern
        // list would make the walk pass vacuously, so it stops the test.
        language = QString::fromLatin1(GetParam());
        const QString otherLanguage
            = language == QLatin1String("en") ? QStringLiteral("fr") : QStringLiteral("en");
        shown = Strings::load(language);
        foreign = foreignPatterns(shown, Strings::load(otherLanguage));
        ASSERT_FALSE(foreign.isEmpty());
        // The language is preset and the saddle added before start(), so the application opens in
        // that language and the workspace loads the saddle with the demo room.
        f.presetSettings({{settingKeys::language.key(), language}});
        addSaddleToTheDemoRoom();
        ASSERT_TRUE(f.start());
    }

    // The demonstration room has plates only; a pipe saddle brings its own rows and captions.
    void addSaddleToTheDemoRoom()
    {
        // Each demo project gets the saddle in its first room; rooms(...).first() requires that
        // room to exist. await makes each store call complete before the next, and the store is
        // closed before the application opens it.
        std::shared_ptr<LocalStore> store = f.databases().openStore();
        for (const Project &project : await(store->projects())) {
            if (!project.isDemo)
                continue;
            SupportPlacement s = saddle(QStringLiteral("walk-saddle"), QStringLiteral("S-90"), 1);
            s.roomId = await(store->rooms(project.id)).first().id;
            await(store->saveSupport(s));
        }
        await(store->close());
    }

    // Looks at everything built so far; `where` names the screen in the failure message.
    void look(const QString &where)
    {
        // Pending events are processed first, so texts changed by the last action are already
        // shown when they are read.
        QApplication::processEvents();
        for (const auto &[widget, text] : shownTexts()) {
            for (const auto &[key, pattern] : foreign) {
                if (pattern.match(text).hasMatch()) {
                    const QString fault = where + QStringLiteral(": ") + widget
                                          + QStringLiteral(" shows \"") + text
                                          + QStringLiteral("\" (the other table's \"") + key
                                          + QStringLiteral("\")");
                    // The same text can match both the written and the upper-case pattern of a
                    // key, or be seen again on a later screen; each fault line is kept once.
                    if (!faults.contains(fault))
                        faults.append(fault);
                }
            }
        }
    }

    // Switches the shell to a section by index. The result is null when the section now shown is
    // not a T.
    template<typename T>
    T *section(int index)
    {
        AppShell *shell = f.app().shell();
        shell->setSection(index);
        return qobject_cast<T *>(shell->currentSection());
    }

    // Pops the top page and waits until the stack is shallower than before.
    void popPage()
    {
        PageStack *pages = f.app().pageStack();
        const int depth = pages->depth();
        pages->pop();
        ASSERT_TRUE(f.settle([&] { return pages->depth() < depth; }));
    }

    // The result of settle is ignored on purpose: on timeout this returns null, and callers assert
    // on it.
    template<typename T>
    T *waitFor()
    {
        T *found = nullptr;
        (void)f.settle([&] { return (found = f.window().findChild<T *>()) != nullptr; });
        return found;
    }

    QString language;
    Strings shown;
    QList<std::pair<QString, QRegularExpression>> foreign;
    AppFixture f;
    QStringList faults;
};

TEST_P(LanguageWalkTest, EveryScreenSpeaksOnlyItsLanguage)
{
    auto *projects = section<ProjectsSection>(0);
    ASSERT_NE(projects, nullptr);
    ProjectListState *list = f.app().shell()->projects()->state();
    ASSERT_TRUE(
        f.settle([&] { return list->listStatus() == ProjectListState::ListStatus::ready; }));
    look(QStringLiteral("project list"));

    // The new-project editor is rejected, then the test waits until it is gone or hidden before
    // the library is shown.
    QTest::mouseClick(projects->newButton(), Qt::LeftButton);
    auto *projectEditor = waitFor<ProjectEditor>();
    ASSERT_NE(projectEditor, nullptr);
    look(QStringLiteral("new project"));
    QPointer<ProjectEditor> closing = projectEditor;
    projectEditor->reject();
    ASSERT_TRUE(f.settle([&] { return closing.isNull() || !closing->isVisible(); }));

    auto *library = section<LibrarySection>(1);
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(f.settle([&] { return !library->state()->templates().isEmpty(); }));
    look(QStringLiteral("library"));
    // Selecting the first template and pressing Return opens its editor as the top page.
    library->list()->setCurrentIndex(library->list()->model()->index(0, 0));
    QTest::keyClick(library->list(), Qt::Key_Return);
    ASSERT_TRUE(f.settle(
        [&] { return qobject_cast<TemplateEditor *>(f.app().pageStack()->topPage()) != nullptr; }));
    look(QStringLiteral("template editor"));
    popPage();

    ASSERT_NE(f.openSettings(), nullptr);
    look(QStringLiteral("settings"));
    // The legal pages and the licence list, each opened from its link.
    for (int link = 0; link < 4; ++link) {
        auto *entry
            = f.app().shell()->findChild<QPushButton *>(QStringLiteral("settingsLink%1").arg(link));
        ASSERT_NE(entry, nullptr) << link;
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(f.settle([&] { return f.app().pageStack()->depth() == 1; })) << link;
        look(entry->text());
        popPage();
    }

    // The demonstration room, its supports, the inspector and every editor the workspace opens.
    // Sections are built afresh when shown.
    projects = section<ProjectsSection>(0);
    // The earlier section pointer and state no longer apply, so both are fetched again and the
    // list awaited.
    ASSERT_NE(projects, nullptr);
    list = f.app().shell()->projects()->state();
    ASSERT_TRUE(
        f.settle([&] { return list->listStatus() == ProjectListState::ListStatus::ready; }));
    int demo = -1;
    // If several projects are demos, the last one is opened.
    for (int i = 0; i < list->projects().size(); ++i) {
        if (list->projects().at(i).isDemo)
            demo = i;
    }
    ASSERT_GE(demo, 0);
    projects->grid()->activate(demo, ProjectGrid::Part::card);
    WorkspaceScreen *workspace = nullptr;
    ASSERT_TRUE(f.settle([&] {
        workspace = qobject_cast<WorkspaceScreen *>(f.app().pageStack()->topPage());
        return workspace && !workspace->state()->loading()
               && workspace->state()->pendingOperations() == 0;
    }));
    look(QStringLiteral("workspace"));
    // The demo plates plus the added saddle should give at least 4 rows.
    ASSERT_TRUE(workspace->supportModel()->rowCount() >= 4);
    WorkspaceState *state = workspace->state();
    // One plate and one pipe saddle show every row the inspector has.
    bool seenSaddle = false;
    bool seenPlate = false;
    for (const SupportPlacement &support : state->supports()) {
        // seen refers to the flag for this support's kind, so only the first saddle and the first
        // plate are selected and inspected.
        bool &seen = support.isPipeSaddle() ? seenSaddle : seenPlate;
        if (seen)
            continue;
        seen = true;
        state->select(support.id);
        look(QStringLiteral("inspector of ") + support.label);
    }

    // The dialog is looked for as the active modal widget, then as a child of the workspace. After
    // it is rejected and hidden it is deleted, so a later findChild cannot return it; deleting an
    // already-destroyed one is a no-op.
    const auto lookAtDialog = [&](const QString &where, auto request) {
        request();
        QDialog *dialog = nullptr;
        ASSERT_TRUE(f.settle([&] {
            dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                dialog = workspace->findChild<QDialog *>();
            return dialog && dialog->isVisible();
        })) << where.toStdString();
        look(where);
        QPointer<QDialog> closing = dialog;
        dialog->reject();
        ASSERT_TRUE(f.settle([&] { return closing.isNull() || !closing->isVisible(); }));
        delete closing.data();
    };
    lookAtDialog(QStringLiteral("support editor"), [&] { workspace->requestEditSupport(); });
    lookAtDialog(QStringLiteral("new support"), [&] { workspace->requestNewSupport(); });
    lookAtDialog(QStringLiteral("room editor"), [&] { workspace->requestEditRoom(); });

    // The narrow layout has its own drawing area, hints and details sheet.
    f.window().resize(900, 700);
    ASSERT_TRUE(f.settle([&] { return !workspace->isWide(); }));
    state->select(state->supports().first().id);
    look(QStringLiteral("narrow workspace"));

    // Faults are gathered across all screens and reported together, one per line.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Each instance is named after its language code, giving tests suffixed en and fr.
INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageWalkTest, ::testing::Values("en", "fr"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
