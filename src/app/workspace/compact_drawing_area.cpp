/*
 * Lays out the drawing for a narrow window: view chips, a wall chooser shown only in the side
 * view, a framed TechnicalView with a reset button and a hint over it, and a legend below. Chip
 * clicks and the wall menu only write to WorkspaceState; refreshView reads the state back into the
 * chips, menu, hint and drawing. When the view mode, or the observed wall in side view, changes,
 * it grabs the old drawing and crossfades it into the new one through a temporary TransitionLayer.
 * Overlays are placed by hand whenever the box or the wall button is resized.
 */
#include "app/workspace/compact_drawing_area.h"

#include "app/widgets/ui_fonts.h"
#include "app/workspace/drawing_area.h"
#include "app/workspace/drawing_gestures.h"
#include "app/workspace/flow_layout.h"
#include "app/workspace/photo_strip.h"
#include "app/workspace/workspace_icons.h"
#include "app/workspace/workspace_state.h"
#include "app/workspace/workspace_style.h"
#include "technical_view/technical_view.h"

#include <QButtonGroup>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavolune {

namespace {

// The hint stands on the drawing, in the colour of its other readings.
QColor hintColor(const TavolTheme &theme)
{
    return (theme.dark ? TechnicalColors::dark() : TechnicalColors::light()).dimensionText;
}

// Paints the two pictures of a running transition over the drawing.
class TransitionLayer final : public QWidget
{
public:
    // The animation is not owned here; the layer reads its value on every paint and is deleted by
    // the area when the animation finishes.
    TransitionLayer(const QPixmap &before, const QPixmap &after, QVariantAnimation *animation,
                    const QColor &background, QWidget *parent)
        : QWidget(parent)
        , m_before(before)
        , m_after(after)
        , m_animation(animation)
        , m_background(background)
    {
        // Clicks and drags go through to the view underneath while the transition runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double t = m_animation->currentValue().toDouble();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), m_background);
        // The old picture fades slowly at first (InCubic) and the new one quickly at first
        // (OutCubic), so they overlap mid-way: at t = 0.5 the old opacity is 1 - 0.125 = 0.875 and
        // the new one is also 0.875.
        const double out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
        painter.setOpacity(1 - out);
        painter.drawPixmap(0, 0, m_before);
        const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        painter.setOpacity(in);
        // The new picture turns and grows about the centre into place: at in = 0 it is rotated by
        // -0.012 × 360 = -4.32 degrees and scaled to 96%.
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(-0.012 * 360 * (1 - in));
        painter.scale(0.96 + 0.04 * in, 0.96 + 0.04 * in);
        painter.translate(-centre);
        painter.drawPixmap(0, 0, m_after);
    }

private:
    QPixmap m_before;
    QPixmap m_after;
    QVariantAnimation *m_animation;
    QColor m_background;
};

} // namespace

// A fixed 470 px from a width of 600 up; below that, width minus 32 kept within 280 to 390, so 400
// gives 368 and 300 gives 280.
int CompactDrawingArea::boxHeight(int windowWidth)
{
    return windowWidth >= 600 ? 470 : qBound(280, windowWidth - 32, 390);
}

CompactDrawingArea::CompactDrawingArea(WorkspaceState *state, const TavolTheme &theme,
                                       QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
    , m_chips(new QButtonGroup(this))
    , m_wallRow(new QWidget(this))
    , m_wall(new QToolButton(m_wallRow))
    , m_wallMenu(new QMenu(this))
    , m_box(new QFrame(this))
    , m_view(new TechnicalView(m_box))
    , m_gestures(new DrawingGestures(m_view, state, false))
    , m_reset(new QToolButton(m_box))
    , m_hint(new QLabel(m_box))
    , m_transitionLayer(nullptr)
    , m_transition(new QVariantAnimation(this))
    , m_wallFade(new QVariantAnimation(this))
    , m_shownMode(state->viewMode())
    , m_shownWall(state->observedWall())
{
    setObjectName(QStringLiteral("compactDrawing"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addLayout(buildViewChips());
    buildWallChooser();
    column->addWidget(m_wallRow);
    column->addSpacing(14);
    buildDrawingBox();
    acceptPhotoDropsOnDrawing(m_view, state);
    column->addWidget(m_box);
    column->addSpacing(12);
    column->addWidget(legendRow(*state, theme, this), 0, Qt::AlignHCenter);
    buildTransition();

    connect(m_view, &TechnicalView::supportTapped, this,
            [this](const SupportPlacement &support) { emit supportTapped(support.id); });
    // Touch taps come from the gesture handler and are hit-tested here; a tap on empty drawing
    // emits nothing.
    connect(m_gestures, &DrawingGestures::touchTapped, this, [this](QPointF point) {
        if (const SupportPlacement *support = m_view->supportAt(point))
            emit supportTapped(support->id);
    });
    // A photo added or deleted changes the support's mark at once.
    connect(state, &WorkspaceState::photosChanged, this, &CompactDrawingArea::refreshDrawing);
    // Without a parent an 800 px window is assumed, which gives the 470 px box.
    setWindowWidth(parent ? parent->window()->width() : 800);
    // Runs only after the chips, chooser and box exist, since refreshView touches all of them.
    refresh();
}

QLayout *CompactDrawingArea::buildViewChips()
{
    const Strings &strings = m_state->strings();
    // The chips wrap onto a second line when the window is very narrow.
    auto *chipsBox = new QWidget(this);
    auto *chipsRow = new FlowLayout(chipsBox, 8);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    // Non-exclusive, so each chip's check can be set on its own; a click may toggle it, and
    // refreshView puts every check back to match the state.
    m_chips->setExclusive(false);
    const struct
    {
        TechnicalViewMode mode;
        const char *key;
    } views[] = {{TechnicalViewMode::top, "topView"},
                 {TechnicalViewMode::side, "sideView"},
                 {TechnicalViewMode::perspective, "perspectiveView"}};
    for (const auto &view : views) {
        auto *chip = new QToolButton(this);
        chip->setText(strings(QLatin1String(view.key)));
        chip->setAccessibleName(chip->text());
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::StrongFocus);
        setStyleRole(chip, "chip");
        // The chip's id is the view mode as an integer, mapped back in idClicked and refreshView.
        m_chips->addButton(chip, int(view.mode));
        chipsRow->addWidget(chip, 8);
    }
    connect(m_chips, &QButtonGroup::idClicked, this, [this](int id) {
        // The shown choice follows the state, not the click.
        refreshView();
        if (TechnicalViewMode(id) != m_state->viewMode())
            m_state->setViewMode(TechnicalViewMode(id));
    });
    auto *location = new QLabel(this);
    location->setPixmap(
        workspaceIcon(WorkspaceIcon::location, hintColor(m_theme), 20).pixmap(20, 20));
    location->setToolTip(strings(QStringLiteral("plateCenterCoordinates")));
    location->setAccessibleName(location->toolTip());
    auto *topRow = new QHBoxLayout;
    topRow->addWidget(chipsBox, 1);
    topRow->addWidget(location, 0, Qt::AlignTop);
    return topRow;
}

void CompactDrawingArea::buildWallChooser()
{
    auto *wallLayout = new QVBoxLayout(m_wallRow);
    wallLayout->setContentsMargins(0, 12, 0, 0);
    m_wall->setObjectName(QStringLiteral("compactWallChooser"));
    // The chooser's own colours follow the theme: the shared rule draws it dark on any page.
    const QColor text = m_theme.onSurface;
    const QColor fill = m_theme.dark ? QColor(0x1B, 0x22, 0x28) : m_theme.surface;
    const QColor border = m_theme.dark ? m_theme.outline : m_theme.controlFrame();
    m_wall->setIcon(workspaceIcon(WorkspaceIcon::layers, text, 18));
    m_wall->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_wall->setToolTip(m_state->strings()(QStringLiteral("selectObservedWall")));
    popUpMenuOnClick(m_wall, m_wallMenu);
    m_wall->setCursor(Qt::PointingHandCursor);
    m_wall->setFocusPolicy(Qt::StrongFocus);
    m_wall->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleRole(m_wall, "wallButton");
    // The right padding leaves room for the expand arrow laid over the button; the focused border
    // is one pixel wider, so the padding drops by one and the text stays put.
    m_wall->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; color: %3;"
                       " padding-right: 34px; text-align: left; }"
                       " QToolButton:focus { border: 2px solid %4; padding-right: 33px; }")
            .arg(fill.name(), border.name(), text.name(), m_theme.focusRing().name()));
    auto *expand = new QLabel(m_wall);
    expand->setPixmap(workspaceIcon(WorkspaceIcon::expand, text, 18).pixmap(18, 18));
    // The arrow lets clicks through to the button beneath it.
    expand->setAttribute(Qt::WA_TransparentForMouseEvents);
    expand->setObjectName(QStringLiteral("expandIcon"));
    // Watched for resizes so placeOverlays keeps the arrow at the right edge.
    m_wall->installEventFilter(this);
    for (MountSurface wall :
         {MountSurface::xMin, MountSurface::xMax, MountSurface::yMin, MountSurface::yMax}) {
        QAction *action = m_wallMenu->addAction(m_state->surfaceName(wall));
        action->setCheckable(true);
        // The wall as an integer, compared in refreshView to tick the observed wall.
        action->setData(int(wall));
        connect(action, &QAction::triggered, this,
                [this, wall] { m_state->setObservedWall(wall); });
    }
    wallLayout->addWidget(m_wall);
    // The row fades in and out with the side view.
    auto *fade = new QGraphicsOpacityEffect(m_wallRow);
    m_wallRow->setGraphicsEffect(fade);
    m_wallFade->setDuration(180);
    connect(m_wallFade, &QVariantAnimation::valueChanged, this,
            [fade](const QVariant &value) { fade->setOpacity(value.toDouble()); });
    connect(m_wallFade, &QVariantAnimation::finished, this, [this, fade] {
        // Hides the row only after a fade out, so it stops taking room in the column; after a fade
        // in the opacity is near 1.
        if (fade->opacity() <= 0.01)
            m_wallRow->hide();
    });
    // The first state is set without a fade; showWallChooser then returns early until the wanted
    // state differs from this one.
    m_wallShown = m_state->viewMode() == TechnicalViewMode::side;
    m_wallRow->setVisible(m_wallShown);
}

void CompactDrawingArea::buildDrawingBox()
{
    const Strings &strings = m_state->strings();
    m_box->setObjectName(QStringLiteral("drawingBox"));
    setStyleRole(m_box, "drawingBox");
    // The view, reset button, hint and transition layer are children of the box placed by hand, so
    // its resizes are watched.
    m_box->installEventFilter(this);
    m_view->setObjectName(QStringLiteral("technicalView"));
    m_reset->setObjectName(QStringLiteral("resetViewButton"));
    m_reset->setIcon(workspaceIcon(WorkspaceIcon::centreFocus, m_theme.onSurface, 20));
    m_reset->setIconSize(QSize(20, 20));
    m_reset->setToolTip(strings(QStringLiteral("resetView")));
    m_reset->setAccessibleName(m_reset->toolTip());
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setFocusPolicy(Qt::StrongFocus);
    setStyleRole(m_reset, "tonal");
    connect(m_reset, &QToolButton::clicked, this, [this] { m_state->resetDrawingView(); });
    m_hint->setText(strings(QStringLiteral("compactDrawingHint")));
    setUiFont(m_hint, 10);
    m_hint->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(hintColor(m_theme).name()));
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CompactDrawingArea::buildTransition()
{
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(kTransitionMs);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this] {
        if (m_transitionLayer)
            m_transitionLayer->update();
    });
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        // The layer exists only while the animation runs; deleting it shows the live view again.
        delete m_transitionLayer;
        m_transitionLayer = nullptr;
    });
}

QToolButton *CompactDrawingArea::viewChip(TechnicalViewMode mode) const
{
    return qobject_cast<QToolButton *>(m_chips->button(int(mode)));
}

bool CompactDrawingArea::transitionRunning() const
{
    return m_transition->state() == QAbstractAnimation::Running;
}

void CompactDrawingArea::setWindowWidth(int width)
{
    const int height = boxHeight(width);
    if (m_box->height() != height)
        m_box->setFixedHeight(height);
}

bool CompactDrawingArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_box || watched == m_wall))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void CompactDrawingArea::placeOverlays()
{
    // A one-pixel inset keeps the frame's border visible around the view.
    const QRect inner = m_box->rect().adjusted(1, 1, -1, -1);
    m_view->setGeometry(inner);
    // The frame's rounded corners clip the drawing.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, inner.width(), inner.height()), 9, 9);
    // The mask is in the view's own coordinates, hence the rounded rect from 0,0 rather than
    // inner.
    m_view->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    const QSize resetSize = m_reset->sizeHint();
    // Top right, 8 px in; the +1 makes up for QRect::right() being left + width - 1.
    m_reset->setGeometry(inner.right() - 8 - resetSize.width() + 1, inner.top() + 8,
                         resetSize.width(), resetSize.height());
    m_reset->raise();
    m_hint->adjustSize();
    // Bottom left, 10 px in, with the same +1 for QRect::bottom().
    m_hint->move(inner.left() + 10, inner.bottom() - 10 - m_hint->height() + 1);
    m_hint->raise();
    // A running layer follows the view's new size; its two pictures keep the size they were
    // grabbed at.
    if (m_transitionLayer)
        m_transitionLayer->setGeometry(m_view->geometry());
    if (auto *expand = m_wall->findChild<QLabel *>(QStringLiteral("expandIcon")))
        expand->move(m_wall->width() - 12 - 18, (m_wall->height() - 18) / 2);
}

void CompactDrawingArea::showWallChooser(bool shown)
{
    if (shown == m_wallShown)
        return;
    m_wallShown = shown;
    // A fade still running is stopped; the new one runs from its full start value, not from the
    // current opacity.
    m_wallFade->stop();
    if (shown) {
        // Shown before fading in; hiding waits until a fade out finishes.
        m_wallRow->show();
        m_wallFade->setStartValue(0.0);
        m_wallFade->setEndValue(1.0);
    } else {
        m_wallFade->setStartValue(1.0);
        m_wallFade->setEndValue(0.0);
    }
    m_wallFade->start();
}

void CompactDrawingArea::startTransition(const QPixmap &before)
{
    // With the area hidden or no old picture grabbed, the drawing simply changes at once.
    if (!isVisible() || before.isNull()) {
        return;
    }
    // A transition still running is cut short and its layer replaced.
    m_transition->stop();
    delete m_transitionLayer;
    // The view already shows the new state here, so this grab is the after picture.
    const QPixmap after = m_view->grab();
    m_transitionLayer = new TransitionLayer(before, after, m_transition,
                                            m_theme.dark ? TechnicalColors::dark().background
                                                         : TechnicalColors::light().background,
                                            m_box);
    m_transitionLayer->setGeometry(m_view->geometry());
    m_transitionLayer->show();
    // The reset button and hint go back above the new layer.
    m_reset->raise();
    m_hint->raise();
    m_transition->start();
}

void CompactDrawingArea::refreshView()
{
    const WorkspaceState &s = *m_state;
    // A wall change outside the side view is not a new drawing; it only updates the chooser's text
    // and menu.
    const bool newDrawing
        = s.viewMode() != m_shownMode
          || (s.viewMode() == TechnicalViewMode::side && s.observedWall() != m_shownWall);
    // Grabbed before showStateInDrawing replaces the drawing, so it is the before picture; a
    // hidden area grabs nothing.
    const QPixmap before = newDrawing && isVisible() ? m_view->grab() : QPixmap();
    m_shownMode = s.viewMode();
    m_shownWall = s.observedWall();
    showStateInDrawing(m_view, s, m_theme);
    if (newDrawing)
        startTransition(before);

    for (QAbstractButton *chip : m_chips->buttons()) {
        const bool on = m_chips->id(chip) == int(s.viewMode());
        // Checks are written only where they differ.
        if (chip->isChecked() != on)
            chip->setChecked(on);
    }
    showWallChooser(s.viewMode() == TechnicalViewMode::side);
    // When the observed surface is not a wall, the chooser asks for one instead of naming it.
    const QString wallText = isWall(s.observedWall()) ? s.surfaceName(s.observedWall())
                                                      : s.strings()(QStringLiteral("selectWall"));
    if (m_wall->text() != wallText) {
        m_wall->setText(wallText);
        m_wall->setAccessibleName(wallText);
        m_wall->setAccessibleDescription(m_wall->toolTip());
    }
    for (QAction *action : m_wallMenu->actions())
        action->setChecked(action->data().toInt() == int(s.observedWall()));
    const bool perspective = s.viewMode() == TechnicalViewMode::perspective;
    // isVisibleTo judges the hint against the box, so the comparison holds even while the area
    // itself is hidden.
    if (m_hint->isVisibleTo(m_box) != perspective)
        m_hint->setVisible(perspective);
}

void CompactDrawingArea::refreshDrawing()
{
    // Redraws for the current state without touching chips, chooser or hint and without a
    // transition, as when only a support's photos changed.
    showStateInDrawing(m_view, *m_state, m_theme);
}

void CompactDrawingArea::refresh()
{
    refreshView();
}

} // namespace tavolune
