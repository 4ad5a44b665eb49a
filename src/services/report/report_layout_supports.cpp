// The report's support table and support cards.

#include "core/room.h"
#include "core/support_placement.h"
#include "services/report/layout_builder.h"
#include "services/report/report_text.h"

namespace tavolune::report::layout {

// The number column is a fixed 25 pt; the rest of the width is split by shares that sum to 7.4.
// With 494.28 pt left, the label column gets 494.28 × 2.5 / 7.4 ≈ 167 pt, and each 0.85 column ≈
// 56.8 pt.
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
    // One alignment per column, in the order number, label, surface, X, Y, Z, rotation; the shares
    // above cover the six columns after the number.
    columns.cellAlign = {Align::centre, Align::left,  Align::left, Align::right,
                         Align::right,  Align::right, Align::right};
    columns.headerAlign = {Align::centre, Align::centre, Align::centre, Align::right,
                           Align::right,  Align::right,  Align::right};
    return columns;
}

// Wraps each cell to its column width less both paddings and counts the row's lines by its tallest
// cell. The row is then cut every maxLines lines, and each fragment holds the same slice of every
// column. Example: a 7-line label with maxLines 3 gives pieces of 3, 3 and 1 lines; columns that
// run out of lines stay empty in the later pieces.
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
        // Keeps at least one line of height, so a row whose cells wrap to nothing still shows.
        h = std::max(h, m_measure.lineHeight(s));
        f.height = h + 2 * kCellPadY;
        // A background of 0 means none; the header passes kDark, while body rows pass 0.
        if (background)
            f.items.boxes.prepend(PageBox{QRectF(kLeft, 0, kContentWidth, f.height),
                                          QColor::fromRgba(background), QColor(), 0, 0});
        pieces.append(f);
    }
    return pieces;
}

// X and Y are converted from room coordinates to survey coordinates with toSurvey; Z and rotation
// print as stored. The first cell is the support's number, counted from 1.
QStringList LayoutBuilder::tableCells(int index) const
{
    const SupportPlacement &s = (*m_in.supports)[index];
    const QPointF survey = m_in.room->toSurvey(s.xMm, s.yMm);
    return {QString::number(index + 1),
            s.label,
            m_texts.surfaceName(s.surface),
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
    // At the top of a page the table starts there even if this opening does not fit.
    if (opening > remaining() && !atPageTop())
        newPage();
    place(title, PlacedBlock::Kind::heading);
    place(header, PlacedBlock::Kind::tableHeader);
    for (int i = 0; i < rows.size(); ++i) {
        const QList<Fragment> &pieces = rows[i];
        for (int part = 0; part < pieces.size(); ++part) {
            // A piece that does not fit opens a new page, which repeats the header row. maxLines
            // is chosen so that any piece fits below a header on an empty page.
            if (pieces[part].height > remaining()) {
                newPage();
                place(header, PlacedBlock::Kind::tableHeader);
            }
            // A 1 pt rule centred on each piece's top edge separates it from whatever is above,
            // the header row included.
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
    const QStringList headers = {
        m_texts("columnId"), m_texts("columnSupport"), m_texts("columnSurface"), m_texts("columnX"),
        m_texts("columnY"),  m_texts("columnZ"),       m_texts("columnRotation")};
    const Fragment header
        = rowFragments(columns, headers, headerStyle, columns.headerAlign, kDark, 1 << 20).first();
    const double lineHeight = m_measure.lineHeight(cellStyle);
    // Rows that cannot fit on a page below the header are cut into pieces that can.
    const int maxLines
        = std::max(1, int((pageRoom() - header.height - 2 * kCellPadY) / lineHeight));

    const Fragment title = heading(m_texts("tableTitle"));
    QList<QList<Fragment>> rows;
    for (int i = 0; i < m_in.supports->size(); ++i)
        rows.append(
            rowFragments(columns, tableCells(i), cellStyle, columns.cellAlign, 0, maxLines));
    placeTable(title, header, rows);
}

// One paragraph per entry. The pipe line appears only for pipe saddles, and the notes only when
// they are not empty.
QStringList LayoutBuilder::cardBody(const SupportPlacement &s) const
{
    const QPointF survey = m_in.room->toSurvey(s.xMm, s.yMm);
    const QString dot = QStringLiteral(" · ");
    QStringList body;
    body << m_texts.surfaceName(s.surface) + dot + s.model;
    body << m_texts("cardCentre")
                .arg(shortNumber(survey.x()), shortNumber(survey.y()), shortNumber(s.zMm));
    body << m_texts("cardPlate")
                .arg(shortNumber(s.plateLengthMm), shortNumber(s.plateWidthMm),
                     shortNumber(s.plateThicknessMm));
    body << m_texts("cardRotation").arg(shortNumber(s.rotationDeg));
    if (s.isPipeSaddle())
        body << m_texts("cardPipe")
                    .arg(shortNumber(s.supportHeightMm), shortNumber(s.pipeDiameterMm),
                         QString::number(s.routeOrder));
    body << m_texts("cardHoles")
                .arg(QString::number(s.holeCount), shortNumber(s.holeDiameterMm),
                     shortNumber(s.spacingXmm), shortNumber(s.spacingYmm));
    if (!s.notes.isEmpty())
        body << m_texts("cardNotes").arg(s.notes);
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
            // Only the first wrapped line of the first paragraph gets 5 pt; every later line,
            // whether wrapped or a new paragraph, gets 2 pt.
            lines.append({t, bodyStyle, firstBody ? 5.0 : 2.0});
            firstBody = false;
        }
    }
    return lines;
}

// Stacks the lines from kCardPad, ignoring the first line's gap, and adds the photo row when there
// are thumbnails. The frame encloses all of it plus the padding below. kCardGapBelow is counted in
// the height but marked as trailing, so it stays out of the block rect.
Fragment LayoutBuilder::cardPiece(const QList<FlowLine> &lines, const CardPhotos &photos)
{
    Fragment f;
    double y = kCardPad;
    for (int i = 0; i < lines.size(); ++i) {
        const FlowLine &line = lines[i];
        y += i == 0 ? 0 : line.gapBefore;
        y += addLines(f.items, {line.text}, line.style, kLeft + kCardPad, y,
                      kContentWidth - 2 * kCardPad, Align::left);
    }
    if (!photos.thumbnails.isEmpty())
        y += kCardPhotoGap + cardPhotoRow(f.items, photos, y + kCardPhotoGap);
    const double frameHeight = y + kCardPad;
    // Inset by half the 1 pt stroke, so the stroke, centred on its path, stays inside the card's
    // area.
    f.items.boxes.append(PageBox{QRectF(kLeft + 0.5, 0.5, kContentWidth - 1, frameHeight - 1),
                                 QColor(), QColor::fromRgba(kRule), 1, 0});
    f.height = frameHeight + kCardGapBelow;
    f.trailing = kCardGapBelow;
    return f;
}

// Fills each piece greedily until the next line would pass the space; later pieces get nextSpace.
// Each piece after the first opens with the continuation line when one is given. A piece's first
// line is always accepted, even when it is taller than the space, so no line is lost and the loop
// always moves on.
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

// Each thumbnail is scaled into one kCardPhotoWidth × kCardPhotoHeight slot and stands on the
// slot's bottom. x advances by the picture's fitted width plus the gap, so narrow photos sit
// closer together. Returns the row's fixed height.
double LayoutBuilder::cardPhotoRow(ReportPage &items, const CardPhotos &photos, double top)
{
    double x = kLeft + kCardPad;
    for (const QByteArray &thumbnail : photos.thumbnails) {
        // Each picture keeps its shape within one slot, standing on the row's foot.
        const QSizeF fitted = storedPictureSize(thumbnail).scaled(
            QSizeF(kCardPhotoWidth, kCardPhotoHeight), Qt::KeepAspectRatio);
        const QRectF rect(x, top + kCardPhotoHeight - fitted.height(), fitted.width(),
                          fitted.height());
        items.images.append(PageImage{rect, thumbnail});
        items.boxes.append(PageBox{rect, QColor(), QColor::fromRgba(kRule), 0.5, 0});
        x = rect.right() + kCardPhotoGap;
    }
    // More photos than the card shows: "+2", the rest are in the appendix.
    if (const int more = photos.total - int(photos.thumbnails.size()); more > 0) {
        const TextStyle moreStyle = style(9, true, kSecondary);
        const double lineHeight = m_measure.lineHeight(moreStyle);
        addLines(items, {QStringLiteral("+%1").arg(more)}, moreStyle, x + 2,
                 top + (kCardPhotoHeight - lineHeight) / 2, kCardPhotoWidth, Align::left);
    }
    return kCardPhotoHeight;
}

void LayoutBuilder::card(int index)
{
    const QList<FlowLine> lines = cardLines(index);
    // m_cardPhotos is keyed by the 1-based support number; value() gives an empty CardPhotos for a
    // support without photos.
    const CardPhotos photos = m_cardPhotos.value(index + 1);
    const Fragment whole = cardPiece(lines, photos);
    // The space below the card may fall off the page's end.
    const double wholeHeight = whole.height - kCardGapBelow;
    const double bodyHeight = pageRoom();
    if (wholeHeight <= bodyHeight) {
        if (wholeHeight > remaining() && !atPageTop())
            newPage();
        place(whole, PlacedBlock::Kind::card, index + 1);
        // Lets the card's bottom gap fall off the page without pushing the cursor past the body.
        m_y = std::min(m_y, m_bodyBottom);
        return;
    }

    // Taller than a whole page (very long notes, or a label of thousands of characters): the
    // card goes on over the next pages, cut between lines, each piece framed and opened by a
    // one-line "(suite)" title.
    const TextStyle titleStyle = style(11, true);
    const double inner = kContentWidth - 2 * kCardPad;
    const QString number = QString::number(index + 1);
    QString more = m_texts("cardContinued").arg(number, (*m_in.supports)[index].label);
    // The continuation title must stay on one line, because cutLines sets aside a single line
    // height for it; when the label would wrap, only the number is shown.
    if (m_measure.wrap(more, titleStyle, inner).size() > 1)
        more = m_texts("cardContinuedShort").arg(number);
    const double titleLineHeight = m_measure.lineHeight(titleStyle);
    const double bodyLineHeight = m_measure.lineHeight(style(9));
    // Keeps a long card from opening on a sliver: it needs room for both paddings, the title, the
    // 5 pt gap and three body lines, or it starts on a new page.
    if (remaining() < 2 * kCardPad + titleLineHeight + 5 + 3 * (bodyLineHeight + 2) && !atPageTop())
        newPage();
    const QList<QList<FlowLine>> pieces
        = cutLines(lines, remaining() - 2 * kCardPad, bodyHeight - 2 * kCardPad,
                   FlowLine{more, titleStyle, 0});
    QList<Fragment> parts;
    for (const QList<FlowLine> &piece : pieces)
        parts.append(cardPiece(piece));
    // The photos close the card: under its last piece when they fit there, otherwise on a piece
    // of their own under the "(suite)" title.
    if (!photos.thumbnails.isEmpty()) {
        // A single piece shares the current page, so the space left bounds it; otherwise the last
        // piece opens a fresh page and has a whole page's room.
        const double space = pieces.size() == 1 ? remaining() : bodyHeight;
        const Fragment last = cardPiece(pieces.last(), photos);
        if (last.height - kCardGapBelow <= space)
            parts.last() = last;
        else
            parts.append(cardPiece({FlowLine{more, titleStyle, 0}}, photos));
    }
    for (int part = 0; part < parts.size(); ++part) {
        // Every piece after the first starts its own page.
        if (part > 0)
            newPage();
        place(parts[part], PlacedBlock::Kind::card, index + 1, part, int(parts.size()));
        m_y = std::min(m_y, m_bodyBottom);
    }
}

void LayoutBuilder::cards()
{
    place(heading(m_texts("cardsTitle")), PlacedBlock::Kind::heading);
    Fragment intro;
    intro.height = addText(intro.items, m_texts("cardsIntro"), style(9, false, kSecondary), kLeft,
                           0, kContentWidth)
                   + 14;
    // The intro moves whole, so it is never left alone at the foot of a page.
    placeWhole(intro, PlacedBlock::Kind::heading);
    // Built once, before the cards, which look up their photos by support number.
    m_cardPhotos = cardPhotosBySupport(m_in.photos);
    for (int i = 0; i < m_in.supports->size(); ++i)
        card(i);
}

} // namespace tavolune::report::layout
