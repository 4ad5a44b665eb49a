#include "services/report/report_layout.h"

#include "core/project.h"
#include "core/room.h"
#include "core/support_placement.h"
#include "services/report/perspective_figure.h"
#include "services/report/plan_figure.h"
#include "services/report/report_text.h"

#include <algorithm>
#include <optional>

namespace tavolune::report {

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kSecondary = 0xff455a64;
constexpr QRgb kMetaLabel = 0xff546e7a;
constexpr QRgb kDark = 0xff37474f; // origin sentence, table header background
constexpr QRgb kRoomBox = 0xffeceff1;
constexpr QRgb kHeaderRule = 0xff90a4ae;
constexpr QRgb kRule = 0xffb0bec5; // footer rule, table row lines, card frames

constexpr double kLeft = PageGeometry::kLeft;
constexpr double kRight = PageGeometry::kWidth - PageGeometry::kRight;
constexpr double kContentWidth = PageGeometry::contentWidth();

enum class Align { left, centre, right };

TextStyle style(double size, bool bold = false, QRgb color = kBlack, double spacing = 0)
{
    return TextStyle{size, bold, color, spacing};
}

// A block being built: items relative to its own top, with its height.
struct Fragment
{
    ReportPage items;
    double height = 0;
    double trailing = 0; // space below that belongs to no block and may fall off the page
};

// One line of a block that may run over pages, with the space above it within its block.
struct FlowLine
{
    QString text;
    TextStyle style;
    double gapBefore = 0;
};

constexpr double kCellPadX = 5;
constexpr double kCellPadY = 6;
constexpr double kCardPad = 10;
constexpr double kCardGapBelow = 12;

class LayoutBuilder
{
public:
    LayoutBuilder(const ReportInput &input, const ReportFonts &fonts)
        : m_in(input)
        , m_measure(fonts)
    {
        m_out.fonts = fonts;
        m_out.title = QStringLiteral("Rapport Tavolune+ - ") + input.room->name;
        m_out.author = input.project->author;
    }

    ReportLayout build();

private:
    // Text lines stacked from top; returns the height used.
    double addLines(ReportPage &page, const QStringList &lines, const TextStyle &s, double x,
                    double top, double width, Align align, double gap = 0);
    double addText(ReportPage &page, const QString &text, const TextStyle &s, double x, double top,
                   double width, Align align = Align::left)
    {
        return addLines(page, m_measure.wrap(text, s, width), s, x, top, width, align);
    }
    void fill(ReportPage &page, const QRectF &rect, QRgb color, double radius = 0)
    {
        page.boxes.append(PageBox{rect, QColor::fromRgba(color), QColor(), 0, radius});
    }

    // Flow over the pages.
    ReportPage &page() { return m_out.pages.last(); }
    double remaining() const { return m_bodyBottom - m_y; }
    bool atPageTop() const { return m_y <= m_bodyTop + 1e-6; }
    void newPage();
    void space(double h) { m_y = std::min(m_y + h, m_bodyBottom); }
    void place(const Fragment &fragment, PlacedBlock::Kind kind, int number = 0, int part = 0,
               int partCount = 1);
    void placeWhole(const Fragment &fragment, PlacedBlock::Kind kind, int number = 0);

    void measureFrame();
    void addHeader(ReportPage &page);
    void addFooters();

    // Cuts a stream of lines into pieces: the first fits firstSpace, the others nextSpace; each
    // piece after the first opens with continuation when there is one.
    QList<QList<FlowLine>> cutLines(const QList<FlowLine> &lines, double firstSpace,
                                    double nextSpace, const std::optional<FlowLine> &continuation);

    void titleBlock();
    void metaRow();
    void roomBox();
    Fragment heading(const QString &text);
    void figureBlock(const QString &title, std::shared_ptr<const FigureModel> figure,
                     double boxHeight);

    struct TableColumns
    {
        QList<double> widths;
        QList<Align> cellAlign;
        QList<Align> headerAlign;
    };
    static TableColumns tableColumns();
    // One row as pieces of at most maxLines lines each, every column cut at the same lines.
    QList<Fragment> rowFragments(const TableColumns &table, const QStringList &cells,
                                 const TextStyle &s, const QList<Align> &align, QRgb background,
                                 int maxLines);
    QStringList tableCells(int index) const;
    void placeTable(const Fragment &title, const Fragment &header,
                    const QList<QList<Fragment>> &rows);
    void table();

    void cards();
    QStringList cardBody(const SupportPlacement &s) const;
    QList<FlowLine> cardLines(int index);
    Fragment cardPiece(const QList<FlowLine> &lines);
    void card(int index);

    const ReportInput &m_in;
    TextMeasurer m_measure;
    ReportLayout m_out;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
};

double LayoutBuilder::addLines(ReportPage &page, const QStringList &lines, const TextStyle &s,
                               double x, double top, double width, Align align, double gap)
{
    const double ascent = m_measure.ascent(s);
    const double lineHeight = m_measure.lineHeight(s);
    double y = top;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            y += gap;
        double left = x;
        if (align != Align::left) {
            const double w = m_measure.width(lines[i], s);
            left = align == Align::centre ? x + (width - w) / 2 : x + width - w;
        }
        if (!lines[i].isEmpty())
            page.texts.append(PageText{QPointF(left, y + ascent), lines[i], s});
        y += lineHeight;
    }
    return y - top;
}

void LayoutBuilder::measureFrame()
{
    const double headerLine = std::max(m_measure.lineHeight(style(18, true)),
                                       m_measure.lineHeight(style(9, false, kSecondary, 1.2)));
    m_bodyTop = PageGeometry::kTop + headerLine + 12 + 1;
    const double footerHeight = 1 + 8 + m_measure.lineHeight(style(8));
    m_bodyBottom = PageGeometry::kHeight - PageGeometry::kBottom - footerHeight;
    m_out.bodyTop = m_bodyTop;
    m_out.bodyBottom = m_bodyBottom;
}

void LayoutBuilder::addHeader(ReportPage &p)
{
    const TextStyle brand = style(18, true);
    const TextStyle kind = style(9, false, kSecondary, 1.2);
    const double baseline = PageGeometry::kTop + m_measure.ascent(brand);
    p.texts.append(PageText{QPointF(kLeft, baseline), QStringLiteral("Tavolune+"), brand});
    const QString right = QStringLiteral("RAPPORT D'IMPLANTATION");
    // Letter spacing also follows the last letter; the right edge is the letter's own.
    const double w = m_measure.width(right, kind) - kind.letterSpacing;
    p.texts.append(PageText{QPointF(kRight - w, baseline), right, kind});
    const double ruleTop = m_bodyTop - 1;
    fill(p, QRectF(kLeft, ruleTop, kContentWidth, 1), kHeaderRule);
}

void LayoutBuilder::addFooters()
{
    const TextStyle s = style(8);
    const int count = int(m_out.pages.size());
    for (int i = 0; i < count; ++i) {
        ReportPage &p = m_out.pages[i];
        fill(p, QRectF(kLeft, m_bodyBottom, kContentWidth, 1), kRule);
        const double baseline = m_bodyBottom + 1 + 8 + m_measure.ascent(s);
        p.texts.append(
            PageText{QPointF(kLeft, baseline), QStringLiteral("Tavolune+ · Rapport technique"), s});
        const QString number = QStringLiteral("Page %1 / %2").arg(i + 1).arg(count);
        p.texts.append(PageText{QPointF(kRight - m_measure.width(number, s), baseline), number, s});
    }
}

void LayoutBuilder::newPage()
{
    m_out.pages.append(ReportPage());
    addHeader(page());
    m_y = m_bodyTop;
}

void LayoutBuilder::place(const Fragment &fragment, PlacedBlock::Kind kind, int number, int part,
                          int partCount)
{
    ReportPage items = fragment.items;
    items.translate(m_y);
    items.blocks.append(
        PlacedBlock{kind, number, part, partCount,
                    QRectF(kLeft, m_y, kContentWidth, fragment.height - fragment.trailing)});
    page().append(items);
    m_y += fragment.height;
}

void LayoutBuilder::placeWhole(const Fragment &fragment, PlacedBlock::Kind kind, int number)
{
    if (fragment.height > remaining() && !atPageTop())
        newPage();
    place(fragment, kind, number);
}

void LayoutBuilder::titleBlock()
{
    constexpr double kAbove = 18;
    constexpr double kBelow = 18;
    const TextStyle roomStyle = style(24, true);
    const TextStyle projectStyle = style(13, false, kSecondary);
    const QStringList roomLines = m_measure.wrap(m_in.room->name, roomStyle, kContentWidth);
    const QStringList projectLines
        = m_measure.wrap(m_in.project->name, projectStyle, kContentWidth);
    Fragment f;
    double y = kAbove;
    y += addLines(f.items, roomLines, roomStyle, kLeft, y, kContentWidth, Align::left);
    y += 5;
    y += addLines(f.items, projectLines, projectStyle, kLeft, y, kContentWidth, Align::left);
    f.height = y + kBelow;
    const double bodyHeight = m_bodyBottom - m_bodyTop;
    if (f.height <= bodyHeight) {
        placeWhole(f, PlacedBlock::Kind::title);
        return;
    }

    // A name longer than a page (a pasted document, a megabyte of text) goes on over the next
    // pages, cut between its lines, rather than running off the first one.
    QList<FlowLine> lines;
    for (const QString &t : roomLines)
        lines.append({t, roomStyle, 0});
    for (int i = 0; i < projectLines.size(); ++i)
        lines.append({projectLines[i], projectStyle, i == 0 ? 5.0 : 0.0});
    const QList<QList<FlowLine>> pieces
        = cutLines(lines, remaining() - kAbove, bodyHeight, std::nullopt);
    for (int part = 0; part < pieces.size(); ++part) {
        if (part > 0)
            newPage();
        Fragment piece;
        double top = part == 0 ? kAbove : 0;
        for (int i = 0; i < pieces[part].size(); ++i) {
            const FlowLine &line = pieces[part][i];
            top += i == 0 ? 0 : line.gapBefore;
            top += addLines(piece.items, {line.text}, line.style, kLeft, top, kContentWidth,
                            Align::left);
        }
        const bool last = part + 1 == pieces.size();
        piece.trailing = last ? kBelow : 0;
        piece.height = top + piece.trailing;
        place(piece, PlacedBlock::Kind::title, 0, part, int(pieces.size()));
        m_y = std::min(m_y, m_bodyBottom);
    }
}

void LayoutBuilder::metaRow()
{
    const Project &project = *m_in.project;
    auto orDash = [](const QString &value) {
        return value.isEmpty() ? QStringLiteral("-") : value;
    };
    const QList<std::pair<QString, QString>> cells = {
        {QStringLiteral("Référence"), orDash(project.reference)},
        {QStringLiteral("Site / zone"), orDash(project.site)},
        {QStringLiteral("Auteur"), orDash(project.author)},
        {QStringLiteral("Révision"), project.revision},
        {QStringLiteral("Date"), dateText(m_in.today)},
    };
    constexpr double kCell = 115;
    constexpr double kGap = 24;
    const int perLine = std::max(1, int((kContentWidth + kGap) / (kCell + kGap)));
    const TextStyle label = style(7, false, kMetaLabel, 0.6);
    const TextStyle value = style(10);

    Fragment f;
    double top = 0;
    for (int start = 0; start < cells.size(); start += perLine) {
        if (start > 0)
            top += 8;
        double rowHeight = 0;
        for (int i = start; i < std::min<int>(start + perLine, cells.size()); ++i) {
            const double x = kLeft + (i - start) * (kCell + kGap);
            double h = addText(f.items, cells[i].first.toUpper(), label, x, top, kCell);
            h += 3;
            h += addText(f.items, cells[i].second, value, x, top + h, kCell);
            rowHeight = std::max(rowHeight, h);
        }
        top += rowHeight;
    }
    f.height = top;
    placeWhole(f, PlacedBlock::Kind::meta);
}

void LayoutBuilder::roomBox()
{
    const Room &room = *m_in.room;
    constexpr double kPad = 12;
    const double inner = kContentWidth - 2 * kPad;
    const double first = room.swapXY ? room.widthMm : room.lengthMm;
    const double second = room.swapXY ? room.lengthMm : room.widthMm;
    QString sentence = QStringLiteral("Origine O : ") + originCornerText(room.originCorner)
                       + QStringLiteral(" au sol");
    if (room.swapXY)
        sentence += QStringLiteral(" · axes X et Y inversés");
    sentence += QStringLiteral(". Coordonnées en millimètres, mesurées au centre des platines.");

    Fragment f;
    double y = kPad;
    y += addText(f.items, QStringLiteral("Dimensions du local"), style(12, true), kLeft + kPad, y,
                 inner);
    y += 5;
    y += addText(f.items,
                 QStringLiteral("X ") + shortNumber(first) + QStringLiteral(" × Y ")
                     + shortNumber(second) + QStringLiteral(" × Z ") + shortNumber(room.heightMm)
                     + QStringLiteral(" mm"),
                 style(12), kLeft + kPad, y, inner);
    y += 5;
    y += addText(f.items, sentence, style(9, false, kDark), kLeft + kPad, y, inner);
    f.height = y + kPad;
    f.items.boxes.prepend(PageBox{QRectF(kLeft, 0, kContentWidth, f.height),
                                  QColor::fromRgba(kRoomBox), QColor(), 0, 0});
    placeWhole(f, PlacedBlock::Kind::roomBox);
}

Fragment LayoutBuilder::heading(const QString &text)
{
    Fragment f;
    f.height = addText(f.items, text, style(15, true), kLeft, 0, kContentWidth) + 10;
    return f;
}

void LayoutBuilder::figureBlock(const QString &title, std::shared_ptr<const FigureModel> figure,
                                double boxHeight)
{
    Fragment f = heading(title);
    double y = f.height;

    // Legend bar: one swatch per surface colour, the support count at the right end.
    const TextStyle label = style(8);
    const TextStyle count = style(9, false, kSecondary);
    const double barHeight
        = std::max({9.0, m_measure.lineHeight(label), m_measure.lineHeight(count)});
    const QList<std::pair<quint32, QString>> swatches = {
        {m_in.palette.floor, QStringLiteral("Sol")},
        {m_in.palette.wall, QStringLiteral("Voile")},
        {m_in.palette.ceiling, QStringLiteral("Plafond")},
    };
    double x = kLeft;
    for (int i = 0; i < swatches.size(); ++i) {
        if (i > 0)
            x += 18;
        fill(f.items, QRectF(x, y + (barHeight - 9) / 2, 9, 9), swatches[i].first, 2);
        x += 9 + 5;
        const double labelTop = y + (barHeight - m_measure.lineHeight(label)) / 2;
        addLines(f.items, {swatches[i].second}, label, x, labelTop, 0, Align::left);
        x += m_measure.width(swatches[i].second, label);
    }
    const int n = int(m_in.supports->size());
    const QString countText = QString::number(n) + QStringLiteral(" support")
                              + (n >= 2 ? QStringLiteral("s") : QString());
    addLines(f.items, {countText}, count, kLeft, y + (barHeight - m_measure.lineHeight(count)) / 2,
             kContentWidth, Align::right);
    y += barHeight + 12;

    const double boxWidth = 500;
    const QRectF box(kLeft + (kContentWidth - boxWidth) / 2, y, boxWidth, boxHeight);
    f.items.figures.append(PageFigure{box, std::move(figure)});
    y += boxHeight + 8;
    y += addText(f.items,
                 QStringLiteral("Repères numérotés : voir le tableau et les fiches supports. "
                                "Vue schématique, non à l’échelle."),
                 style(8, false, kSecondary), kLeft, y, kContentWidth);
    f.height = y;
    // A figure block has a fixed height well under a page; it only ever moves whole.
    placeWhole(f, PlacedBlock::Kind::figure);
}

LayoutBuilder::TableColumns LayoutBuilder::tableColumns()
{
    TableColumns columns;
    const double shares[] = {2.5, 1.4, 0.85, 0.85, 0.85, 0.95};
    double shareSum = 0;
    for (double s : shares)
        shareSum += s;
    columns.widths = {25};
    for (double s : shares)
        columns.widths.append((kContentWidth - 25) * s / shareSum);
    columns.cellAlign = {Align::centre, Align::left,  Align::left, Align::right,
                         Align::right,  Align::right, Align::right};
    columns.headerAlign = {Align::centre, Align::centre, Align::centre, Align::right,
                           Align::right,  Align::right,  Align::right};
    return columns;
}

QList<Fragment> LayoutBuilder::rowFragments(const TableColumns &table, const QStringList &cells,
                                            const TextStyle &s, const QList<Align> &align,
                                            QRgb background, int maxLines)
{
    QList<QStringList> columns;
    int lines = 1;
    for (int c = 0; c < cells.size(); ++c) {
        // The number column stays on one line: a three-digit number is a little wider than the
        // column less its margins, and breaking it would make it unreadable. Centred, it spreads
        // into the margins.
        columns.append(c == 0 ? QStringList{cells[c]}
                              : m_measure.wrap(cells[c], s, table.widths[c] - 2 * kCellPadX));
        lines = std::max(lines, int(columns.last().size()));
    }
    QList<Fragment> pieces;
    for (int first = 0; first < lines; first += maxLines) {
        Fragment f;
        double h = 0;
        double x = kLeft;
        for (int c = 0; c < cells.size(); ++c) {
            const QStringList part = columns[c].mid(first, maxLines);
            h = std::max(h, addLines(f.items, part, s, x + kCellPadX, kCellPadY,
                                     table.widths[c] - 2 * kCellPadX, align[c]));
            x += table.widths[c];
        }
        h = std::max(h, m_measure.lineHeight(s));
        f.height = h + 2 * kCellPadY;
        if (background)
            f.items.boxes.prepend(PageBox{QRectF(kLeft, 0, kContentWidth, f.height),
                                          QColor::fromRgba(background), QColor(), 0, 0});
        pieces.append(f);
    }
    return pieces;
}

QStringList LayoutBuilder::tableCells(int index) const
{
    const SupportPlacement &s = (*m_in.supports)[index];
    const QPointF survey = m_in.room->toSurvey(s.xMm, s.yMm);
    return {QString::number(index + 1),
            s.label,
            surfaceName(s.surface),
            shortNumber(survey.x()),
            shortNumber(survey.y()),
            shortNumber(s.zMm),
            shortNumber(s.rotationDeg) + QStringLiteral("°")};
}

void LayoutBuilder::placeTable(const Fragment &title, const Fragment &header,
                               const QList<QList<Fragment>> &rows)
{
    // The heading stays with the header row and the first row.
    const double opening
        = title.height + header.height + (rows.isEmpty() ? 0 : rows.first().first().height);
    if (opening > remaining() && !atPageTop())
        newPage();
    place(title, PlacedBlock::Kind::heading);
    place(header, PlacedBlock::Kind::tableHeader);
    for (int i = 0; i < rows.size(); ++i) {
        const QList<Fragment> &pieces = rows[i];
        for (int part = 0; part < pieces.size(); ++part) {
            if (pieces[part].height > remaining()) {
                newPage();
                place(header, PlacedBlock::Kind::tableHeader);
            }
            fill(page(), QRectF(kLeft, m_y - 0.5, kContentWidth, 1), kRule);
            place(pieces[part], PlacedBlock::Kind::tableRow, i + 1, part, int(pieces.size()));
        }
    }
}

void LayoutBuilder::table()
{
    const TableColumns columns = tableColumns();
    const TextStyle headerStyle = style(8, true, kWhite);
    const TextStyle cellStyle = style(8);
    const QStringList headers
        = {QStringLiteral("ID"),      QStringLiteral("Support"), QStringLiteral("Surface"),
           QStringLiteral("X"),       QStringLiteral("Y"),       QStringLiteral("Z"),
           QStringLiteral("Rotation")};
    const Fragment header
        = rowFragments(columns, headers, headerStyle, columns.headerAlign, kDark, 1 << 20).first();
    const double lineHeight = m_measure.lineHeight(cellStyle);
    const double bodyHeight = m_bodyBottom - m_bodyTop;
    // Rows that cannot fit on a page below the header are cut into pieces that can.
    const int maxLines
        = std::max(1, int((bodyHeight - header.height - 2 * kCellPadY) / lineHeight));

    const Fragment title = heading(QStringLiteral("Coordonnées des supports (mm)"));
    QList<QList<Fragment>> rows;
    for (int i = 0; i < m_in.supports->size(); ++i)
        rows.append(
            rowFragments(columns, tableCells(i), cellStyle, columns.cellAlign, 0, maxLines));
    placeTable(title, header, rows);
}

QStringList LayoutBuilder::cardBody(const SupportPlacement &s) const
{
    const QPointF survey = m_in.room->toSurvey(s.xMm, s.yMm);
    const QString dot = QStringLiteral(" · ");
    QStringList body;
    body << surfaceName(s.surface) + dot + s.model;
    body << QStringLiteral("Centre X / Y / Z : ") + shortNumber(survey.x()) + QStringLiteral(" / ")
                + shortNumber(survey.y()) + QStringLiteral(" / ") + shortNumber(s.zMm)
                + QStringLiteral(" mm");
    body << QStringLiteral("Platine : ") + shortNumber(s.plateLengthMm) + QStringLiteral(" × ")
                + shortNumber(s.plateWidthMm) + QStringLiteral(" × ")
                + shortNumber(s.plateThicknessMm) + QStringLiteral(" mm");
    body << QStringLiteral("Rotation sur axe : ") + shortNumber(s.rotationDeg)
                + QStringLiteral("°");
    if (s.isPipeSaddle())
        body << QStringLiteral("Tuyauterie : hauteur ") + shortNumber(s.supportHeightMm)
                    + QStringLiteral(" mm · Ø ") + shortNumber(s.pipeDiameterMm)
                    + QStringLiteral(" mm · ordre ") + QString::number(s.routeOrder);
    body << QString::number(s.holeCount) + QStringLiteral(" trous Ø ")
                + shortNumber(s.holeDiameterMm) + QStringLiteral(" mm · Entraxes H / V : ")
                + shortNumber(s.spacingXmm) + QStringLiteral(" / ") + shortNumber(s.spacingYmm)
                + QStringLiteral(" mm");
    if (!s.notes.isEmpty())
        body << QStringLiteral("Commentaire : ") + s.notes;
    return body;
}

QList<FlowLine> LayoutBuilder::cardLines(int index)
{
    const SupportPlacement &s = (*m_in.supports)[index];
    const TextStyle titleStyle = style(11, true);
    const TextStyle bodyStyle = style(9);
    const double inner = kContentWidth - 2 * kCardPad;
    // The card as a stream of lines: the title's, 5 pt, then the body's 2 pt apart.
    QList<FlowLine> lines;
    const QString titleText = QString::number(index + 1) + QStringLiteral(" · ") + s.label;
    for (const QString &t : m_measure.wrap(titleText, titleStyle, inner))
        lines.append({t, titleStyle, 0});
    bool firstBody = true;
    for (const QString &paragraph : cardBody(s)) {
        for (const QString &t : m_measure.wrap(paragraph, bodyStyle, inner)) {
            lines.append({t, bodyStyle, firstBody ? 5.0 : 2.0});
            firstBody = false;
        }
    }
    return lines;
}

Fragment LayoutBuilder::cardPiece(const QList<FlowLine> &lines)
{
    Fragment f;
    double y = kCardPad;
    for (int i = 0; i < lines.size(); ++i) {
        const FlowLine &line = lines[i];
        y += i == 0 ? 0 : line.gapBefore;
        y += addLines(f.items, {line.text}, line.style, kLeft + kCardPad, y,
                      kContentWidth - 2 * kCardPad, Align::left);
    }
    const double frameHeight = y + kCardPad;
    f.items.boxes.append(PageBox{QRectF(kLeft + 0.5, 0.5, kContentWidth - 1, frameHeight - 1),
                                 QColor(), QColor::fromRgba(kRule), 1, 0});
    f.height = frameHeight + kCardGapBelow;
    f.trailing = kCardGapBelow;
    return f;
}

QList<QList<FlowLine>> LayoutBuilder::cutLines(const QList<FlowLine> &lines, double firstSpace,
                                               double nextSpace,
                                               const std::optional<FlowLine> &continuation)
{
    auto heightOf = [&](const FlowLine &line, bool firstInPiece) {
        return (firstInPiece ? 0 : line.gapBefore) + m_measure.lineHeight(line.style);
    };
    QList<QList<FlowLine>> pieces;
    double space = firstSpace;
    QList<FlowLine> piece;
    double used = 0;
    for (const FlowLine &line : lines) {
        const double h = heightOf(line, piece.isEmpty());
        if (!piece.isEmpty() && used + h > space) {
            pieces.append(piece);
            piece.clear();
            used = 0;
            if (continuation) {
                piece.append(*continuation);
                used = m_measure.lineHeight(continuation->style);
            }
            space = nextSpace;
        }
        FlowLine placedLine = line;
        // The first body line of a continued piece sits 5 pt under its title.
        if (continuation && !pieces.isEmpty() && piece.size() == 1
            && !(line.style == continuation->style))
            placedLine.gapBefore = 5;
        used += heightOf(placedLine, piece.isEmpty());
        piece.append(placedLine);
    }
    pieces.append(piece);
    return pieces;
}

void LayoutBuilder::card(int index)
{
    const QList<FlowLine> lines = cardLines(index);
    const Fragment whole = cardPiece(lines);
    // The space below the card may fall off the page's end.
    const double wholeHeight = whole.height - kCardGapBelow;
    const double bodyHeight = m_bodyBottom - m_bodyTop;
    if (wholeHeight <= bodyHeight) {
        if (wholeHeight > remaining() && !atPageTop())
            newPage();
        place(whole, PlacedBlock::Kind::card, index + 1);
        m_y = std::min(m_y, m_bodyBottom);
        return;
    }

    // Taller than a whole page (very long notes, or a label of thousands of characters): the
    // card goes on over the next pages, cut between lines, each piece framed and opened by a
    // one-line "(suite)" title.
    const TextStyle titleStyle = style(11, true);
    const double inner = kContentWidth - 2 * kCardPad;
    const QString number = QString::number(index + 1);
    QString more = number + QStringLiteral(" · ") + (*m_in.supports)[index].label
                   + QStringLiteral(" (suite)");
    if (m_measure.wrap(more, titleStyle, inner).size() > 1)
        more = number + QStringLiteral(" · (suite)");
    const double titleLineHeight = m_measure.lineHeight(titleStyle);
    const double bodyLineHeight = m_measure.lineHeight(style(9));
    if (remaining() < 2 * kCardPad + titleLineHeight + 5 + 3 * (bodyLineHeight + 2) && !atPageTop())
        newPage();
    const QList<QList<FlowLine>> pieces
        = cutLines(lines, remaining() - 2 * kCardPad, bodyHeight - 2 * kCardPad,
                   FlowLine{more, titleStyle, 0});
    for (int part = 0; part < pieces.size(); ++part) {
        if (part > 0)
            newPage();
        place(cardPiece(pieces[part]), PlacedBlock::Kind::card, index + 1, part,
              int(pieces.size()));
        m_y = std::min(m_y, m_bodyBottom);
    }
}

void LayoutBuilder::cards()
{
    place(heading(QStringLiteral("Fiches supports")), PlacedBlock::Kind::heading);
    Fragment intro;
    intro.height
        = addText(intro.items, QStringLiteral("Les repères correspondent aux vues et au tableau."),
                  style(9, false, kSecondary), kLeft, 0, kContentWidth)
          + 14;
    placeWhole(intro, PlacedBlock::Kind::heading);
    for (int i = 0; i < m_in.supports->size(); ++i)
        card(i);
}

ReportLayout LayoutBuilder::build()
{
    measureFrame();
    newPage();
    titleBlock();
    metaRow();
    space(18);
    roomBox();
    space(22);
    const Room &room = *m_in.room;
    const QList<SupportPlacement> &supports = *m_in.supports;
    figureBlock(QStringLiteral("Vue du dessus"),
                std::make_shared<FigureModel>(planFigure(room, supports, m_in.palette, m_in.mode)),
                240);
    newPage();
    figureBlock(
        QStringLiteral("Vue en perspective"),
        std::make_shared<FigureModel>(perspectiveFigure(room, supports, m_in.palette, m_in.mode)),
        280);
    space(22);
    if (remaining() < 110)
        newPage();
    table();
    newPage();
    cards();
    addFooters();
    return std::move(m_out);
}

} // namespace

void ReportPage::translate(double dy)
{
    for (PageBox &b : boxes)
        b.rect.translate(0, dy);
    for (PageFigure &f : figures)
        f.box.translate(0, dy);
    for (PageText &t : texts)
        t.baseline.ry() += dy;
    for (PlacedBlock &b : blocks)
        b.rect.translate(0, dy);
}

void ReportPage::append(const ReportPage &other)
{
    boxes += other.boxes;
    figures += other.figures;
    texts += other.texts;
    blocks += other.blocks;
}

ReportLayout layoutReport(const ReportInput &input, const ReportFonts &fonts)
{
    return LayoutBuilder(input, fonts).build();
}

} // namespace tavolune::report
