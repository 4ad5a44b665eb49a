// The controls whose look the themes' style sheets decide: drop-down lists and check boxes, shown
// offscreen under each theme as the application sets it.

#include "app/theme/tavol_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tavolune;

namespace {

// The theme applied the way the application does, undone at the end of a test.
class AppliedTheme
{
public:
    explicit AppliedTheme(const TavolTheme &theme)
    {
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
    }
    ~AppliedTheme()
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    Q_DISABLE_COPY_MOVE(AppliedTheme)
};

QList<std::pair<const char *, TavolTheme>> themes()
{
    return {{"anthracite", TavolTheme::anthracite()}, {"beige", TavolTheme::beige()}};
}

} // namespace

TEST(ThemeControlsTest, DropDownListsShowUpToTwelveWholeRows)
{
    for (const auto &[name, theme] : themes()) {
        const AppliedTheme applied(theme);
        for (const int count : {2, 6, 12, 13, 40}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(count) + " entries");
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *combo = new QComboBox(&window);
            for (int i = 0; i < count; ++i)
                combo->addItem(QStringLiteral("Entry %1").arg(i + 1));
            combo->setCurrentIndex(count - 1);
            layout->addWidget(combo);
            layout->addStretch();
            window.resize(320, 120);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_EQ(combo->maxVisibleItems(), 12);

            combo->showPopup();
            QAbstractItemView *view = combo->view();
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
            const int shown = std::min(count, 12);
            const int viewportHeight = view->viewport()->height();
            // The first rows whole from the top, and the last of them not cut by the frame.
            view->scrollToTop();
            const QRect last = view->visualRect(combo->model()->index(shown - 1, 0));
            EXPECT_GE(last.top(), 0);
            EXPECT_LE(last.bottom(), viewportHeight - 1) << "the last shown row is cut";
            if (count > shown) {
                const QRect next = view->visualRect(combo->model()->index(shown, 0));
                EXPECT_GE(next.top(), viewportHeight - 2) << "more than twelve rows shown";
                EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
            } else {
                EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << "a short list scrolls";
            }
            combo->hidePopup();
        }
    }
}

TEST(ThemeControlsTest, CheckBoxesAreAtLeastEighteenPixelsWithAFrameThatShows)
{
    for (const auto &[name, theme] : themes()) {
        SCOPED_TRACE(name);
        const AppliedTheme applied(theme);
        QWidget window;
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QCheckBox(&window);
        box->setAccessibleName(QStringLiteral("Swap"));
        layout->addWidget(box);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator
            = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_GE(indicator.width(), 18);
        EXPECT_GE(indicator.height(), 18);

        const QImage unchecked = box->grab().toImage();
        // The frame's left side, half-way down, against the page around the box.
        const QColor frame = unchecked.pixelColor(indicator.left() + 1, indicator.center().y());
        EXPECT_GE(contrastRatio(frame, theme.pageBackground), kGraphicContrast)
            << qPrintable(frame.name()) << " on " << qPrintable(theme.pageBackground.name());

        box->setChecked(true);
        const QImage checked = box->grab().toImage();
        const QColor fill = checked.pixelColor(indicator.left() + 4, indicator.top() + 4);
        EXPECT_EQ(fill.rgb(), theme.primary.rgb()) << qPrintable(fill.name());
        EXPECT_NE(checked, unchecked);
    }
}

// A text button that cannot be pressed must look it: the role's own colour used to win over the
// disabled one, so the photo viewer's "Suivante" looked pressable with one photo.
TEST(ThemeControlsTest, ADisabledTextButtonLooksDisabled)
{
    for (const auto &[name, theme] : themes()) {
        SCOPED_TRACE(name);
        const AppliedTheme applied(theme);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("Suivante"), &window);
        button->setProperty("tavRole", QStringLiteral("text"));
        layout->addWidget(button);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        button->style()->unpolish(button);
        button->style()->polish(button);

        // Pixels of the text in the role's colour (its anti-aliased edges aside).
        const auto inPrimary = [&] {
            const QImage image = button->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - theme.primary.red())
                            + std::abs(c.green() - theme.primary.green())
                            + std::abs(c.blue() - theme.primary.blue())
                        < 24)
                        ++count;
                }
            }
            return count;
        };
        EXPECT_GT(inPrimary(), 10);
        button->setEnabled(false);
        EXPECT_EQ(inPrimary(), 0);
    }
}
