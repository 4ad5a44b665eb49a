/*
 * Builds an ASCII DXF file in two phases. The entity methods (line, polyline, circle, text) format
 * their group codes straight into m_entities through entity(), which gives each one the next
 * handle from 0x100 up and makes model space its owner, while addLayer only records names and
 * colours. finish then writes the fixed frame around that buffer: header, tables, the two layout
 * blocks, the entities and the object dictionaries. The frame's handles are the constants below,
 * and its parts refer to one another through owner (330) and pointer (340, 350) codes. Every value
 * goes through Tags, which writes each code and value as a pair of CRLF-ended lines, and every
 * real goes through real, which fixes the number format.
 */
#include "services/exports/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>
#include <utility>

namespace tavolune::exports {

namespace {

// Handles of the fixed frame. Entities start at 0x100, after them.
constexpr const char *kLayerTable = "1";
constexpr const char *kLtypeTable = "2";
constexpr const char *kAppidTable = "3";
constexpr const char *kDimstyleTable = "4";
constexpr const char *kStyleTable = "5";
constexpr const char *kUcsTable = "6";
constexpr const char *kViewTable = "7";
constexpr const char *kVportTable = "8";
constexpr const char *kBlockRecordTable = "9";
constexpr const char *kRootDictionary = "A";
constexpr const char *kGroupDictionary = "B";
constexpr const char *kLayoutDictionary = "C";
constexpr const char *kModelRecord = "10";
constexpr const char *kModelBlock = "11";
constexpr const char *kModelBlockEnd = "12";
constexpr const char *kModelLayout = "13";
constexpr const char *kPaperRecord = "14";
constexpr const char *kPaperBlock = "15";
constexpr const char *kPaperBlockEnd = "16";
constexpr const char *kPaperLayout = "17";
constexpr const char *kActiveVport = "18";
constexpr const char *kLtypeByBlock = "19";
constexpr const char *kLtypeByLayer = "1A";
constexpr const char *kLtypeContinuous = "1B";
constexpr const char *kLayerZero = "1C";
constexpr const char *kStyleStandard = "1D";
constexpr const char *kAppidAcad = "1E";
constexpr const char *kDimstyleStandard = "1F";
constexpr int kFirstLayerHandle = 0x20; // our layers: 0x20, 0x21 …

QByteArray real(double value)
{
    if (!std::isfinite(value))
        value = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value);
    QByteArray out(text);
    while (out.endsWith('0') && !out.endsWith(".0"))
        out.chop(1);
    // A tiny negative such as -0.0000001 prints as -0.000000, trims to -0.0 and is written as 0.0.
    if (out == "-0.0")
        out = "0.0";
    return out;
}

// Uppercase hexadecimal with no prefix or padding, the same form as the frame constants: 0x100
// gives 100 and 0x2A gives 2A.
QByteArray hex(quint32 handle)
{
    return QByteArray::number(handle, 16).toUpper();
}

// Group codes and values, one per line, as AutoCAD writes them (code right-aligned in three).
class Tags
{
public:
    explicit Tags(QByteArray &out)
        : m_out(out)
    {}
    Tags &operator()(int code, const QByteArray &value)
    {
        char head[16];
        // A width of three right-aligns codes below 1000, so code 0 becomes two spaces then 0;
        // four-digit codes simply take four characters.
        std::snprintf(head, sizeof head, "%3d\r\n", code);
        m_out += head;
        m_out += value;
        m_out += "\r\n";
        return *this;
    }
    Tags &operator()(int code, const char *value) { return (*this)(code, QByteArray(value)); }
    Tags &operator()(int code, int value) { return (*this)(code, QByteArray::number(value)); }
    // Writes x, y and z under code, code + 10 and code + 20, so point(10, …) fills codes 10, 20
    // and 30; z defaults to 0.
    Tags &point(int code, double x, double y, double z = 0)
    {
        (*this)(code, real(x));
        (*this)(code + 10, real(y));
        return (*this)(code + 20, real(z));
    }

private:
    QByteArray &m_out;
};

// Opens a symbol table owned by handle 0; count must equal the number of records the caller writes
// before ENDTAB, as finish does for each table.
void tableHead(Tags &t, const char *name, const char *handle, int count)
{
    t(0, "TABLE")(2, name)(5, handle)(330, "0")(100, "AcDbSymbolTable")(70, count);
}

// Starts a table record with its own handle and its table's handle as owner, followed by the
// common subclass marker and then the type-specific one.
void recordHead(Tags &t, const char *type, const QByteArray &handle, const char *table,
                const char *subclass)
{
    t(0, type)(5, handle)(330, table)(100, "AcDbSymbolTableRecord")(100, subclass);
}

// Writes one LAYOUT object owned by the layout dictionary. Its last 330 names the block record,
// which in turn points back at this handle through 340, so finish must pass matching pairs.
void layoutObject(Tags &t, const char *handle, const char *name, int flags, int tabOrder,
                  const char *blockRecord)
{
    t(0, "LAYOUT")(5, handle)(330, kLayoutDictionary);
    t(100, "AcDbPlotSettings")(1, "")(2, "none_device")(4, "")(6, "");
    for (int code = 40; code <= 49; ++code)
        t(code, "0.0");
    t(140, "0.0")(141, "0.0")(142, "1.0")(143, "1.0")(70, flags)(72, 1)(73, 0)(74, 5)(7, "");
    t(75, 16)(147, "1.0")(148, "0.0")(149, "0.0");
    t(100, "AcDbLayout")(1, name)(70, 1)(71, tabOrder);
    t.point(10, 0, 0).point(11, 420, 297); // limits, 2D: only 10/20 and 11/21 are read
    t(12, "0.0")(22, "0.0")(32, "0.0");
    t(14, "1e+20")(24, "1e+20")(34, "1e+20")(15, "-1e+20")(25, "-1e+20")(35, "-1e+20");
    t(146, "0.0");
    t.point(13, 0, 0);
    t(16, "1.0")(26, "0.0")(36, "0.0")(17, "0.0")(27, "1.0")(37, "0.0");
    t(76, 0)(330, blockRecord);
}

} // namespace

void DxfWriter::addLayer(const QString &name, const std::optional<QColor> &color)
{
    // Only recorded here; finish writes the records in this order, with handles numbered from
    // kFirstLayerHandle. Duplicate names are kept and written twice.
    m_layers.append({name, color});
}

QByteArray DxfWriter::encodeText(const QString &text)
{
    // Windows-1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1.
    static constexpr char16_t kHighRow[32]
        = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
           0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
           0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    // Iterating code points rather than UTF-16 units keeps a surrogate pair together as one
    // character.
    for (const uint c : codes) {
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
            out += ' '; // a line break would end the value and break the file
            continue;
        }
        // ASCII and U+00A0 to U+00FF are written as their own value, one byte each.
        if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) {
            out += char(c);
            continue;
        }
        // The c <= 0xffff check below matters because char16_t(c) drops the high bits, so a code
        // point above the basic plane could otherwise match a table entry. Zero entries never
        // match, since c is at least 0x100 here.
        const auto high = std::find(std::begin(kHighRow), std::end(kHighRow), char16_t(c));
        if (c <= 0xffff && high != std::end(kHighRow)) {
            // The entry's position in the table is the byte's offset from 0x80.
            out += char(0x80 + (high - std::begin(kHighRow)));
        } else {
            char escaped[16];
            // At least four hex digits: U+4E2D is written as \U+4E2D, while U+1F600 and lone
            // surrogates become \U+FFFD.
            std::snprintf(escaped, sizeof escaped, "\\U+%04X",
                          c > 0xffff || (c >= 0xd800 && c <= 0xdfff) ? 0xfffdu : c);
            out += escaped;
        }
    }
    return out;
}

// Uses the squared RGB distance to each basic colour and ignores alpha; the strict < keeps the
// earlier entry on a tie. For (200, 30, 30) the distance to red is 55² + 30² + 30² = 4825, well
// below grey's 24392, so the result is 1.
int DxfWriter::nearestColorIndex(const QColor &color)
{
    struct Indexed
    {
        int index;
        int r, g, b;
    };
    static constexpr Indexed kBasic[] = {
        {1, 255, 0, 0},   {2, 255, 255, 0}, {3, 0, 255, 0},     {4, 0, 255, 255},   {5, 0, 0, 255},
        {6, 255, 0, 255}, {7, 0, 0, 0},     {8, 128, 128, 128}, {9, 192, 192, 192},
    };
    // Only a starting value: the first entry always beats the maximum distance, so the loop
    // replaces it.
    int best = 7;
    long bestDistance = std::numeric_limits<long>::max();
    for (const Indexed &c : kBasic) {
        const long dr = c.r - color.red();
        const long dg = c.g - color.green();
        const long db = c.b - color.blue();
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = c.index;
        }
    }
    return best;
}

// Writes the tags every entity shares and returns the buffer, so the caller's Tags appends its own
// codes to the same entity. Each call uses one handle, and the value left in m_nextHandle after
// the last call is what finish writes as $HANDSEED.
QByteArray &DxfWriter::entity(const char *type, const QString &layer, const char *subclass)
{
    Tags t(m_entities);
    t(0, type)(5, hex(m_nextHandle++))(330, kModelRecord)(100, "AcDbEntity");
    t(8, encodeText(layer))(100, subclass);
    return m_entities;
}

void DxfWriter::line(const QString &layer, const QPointF &a, const QPointF &b)
{
    Tags t(entity("LINE", layer, "AcDbLine"));
    t.point(10, a.x(), a.y()).point(11, b.x(), b.y());
}

void DxfWriter::polyline(const QString &layer, const QList<QPointF> &points, bool closed)
{
    Tags t(entity("LWPOLYLINE", layer, "AcDbPolyline"));
    // The vertex count is points.size(), so it matches the 10/20 pairs written below; an empty
    // list gives count 0 and no vertices.
    t(90, int(points.size()))(70, closed ? 1 : 0)(43, "0.0");
    for (const QPointF &p : points)
        t(10, real(p.x()))(20, real(p.y()));
}

void DxfWriter::circle(const QString &layer, const QPointF &centre, double radius)
{
    Tags t(entity("CIRCLE", layer, "AcDbCircle"));
    t.point(10, centre.x(), centre.y())(40, real(radius));
}

void DxfWriter::text(const QString &layer, const QPointF &at, double height, const QString &text,
                     double rotationDeg)
{
    Tags t(entity("TEXT", layer, "AcDbText"));
    t.point(10, at.x(), at.y())(40, real(height))(1, encodeText(text));
    // Rotation is written only when nonzero, so unrotated texts carry no 50 code.
    if (rotationDeg != 0)
        t(50, real(rotationDeg));
    t(7, "Standard")(100, "AcDbText");
}

// Leaves the writer unchanged and appends the bytes of m_entities, so it can be called again with
// other extents.
QByteArray DxfWriter::finish(const QRectF &extents) const
{
    QByteArray out;
    // Reserves room for the entities plus the frame around them, to limit reallocations while
    // appending.
    out.reserve(m_entities.size() + 16384);
    Tags t(out);

    t(0, "SECTION")(2, "HEADER");
    t(9, "$ACADVER")(1, "AC1015");
    t(9, "$DWGCODEPAGE")(3, "ANSI_1252");
    t(9, "$INSBASE").point(10, 0, 0);
    // With a normalised rectangle, top() is the smaller y, so EXTMIN gets the lower-left corner
    // and EXTMAX the upper-right in the drawing's y-up frame.
    t(9, "$EXTMIN").point(10, extents.left(), extents.top());
    t(9, "$EXTMAX").point(10, extents.right(), extents.bottom());
    t(9, "$LIMMIN")(10, real(extents.left()))(20, real(extents.top()));
    t(9, "$LIMMAX")(10, real(extents.right()))(20, real(extents.bottom()));
    t(9, "$LUNITS")(70, 2);
    t(9, "$INSUNITS")(70, 4); // millimetres
    t(9, "$MEASUREMENT")(70, 1);
    // m_nextHandle is one past the last handle entity() gave out, or 0x100 when there are no
    // entities.
    t(9, "$HANDSEED")(5, hex(m_nextHandle));
    t(0, "ENDSEC");

    t(0, "SECTION")(2, "CLASSES")(0, "ENDSEC");

    t(0, "SECTION")(2, "TABLES");
    tableHead(t, "VPORT", kVportTable, 1);
    recordHead(t, "VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord");
    // Sides below 1 are raised to 1, so an empty or flat drawing gives neither a zero height nor a
    // division by zero. Extents of 4000 by 3000 give a view height of 3150 and an aspect of
    // 1.333…, which the clamp keeps within 0.2 to 5.
    const double viewHeight = std::max(extents.height(), 1.0) * 1.05;
    const double aspect = std::max(extents.width(), 1.0) / std::max(extents.height(), 1.0);
    t(2, "*Active")(70, 0).point(10, 0, 0).point(11, 1, 1);
    t(12, real(extents.center().x()))(22, real(extents.center().y()));
    t(13, "0.0")(23, "0.0")(14, "10.0")(24, "10.0")(15, "10.0")(25, "10.0");
    t.point(16, 0, 0, 1).point(17, 0, 0, 0);
    t(40, real(viewHeight))(41, real(std::clamp(aspect, 0.2, 5.0)))(42, "50.0");
    t(43, "0.0")(44, "0.0")(50, "0.0")(51, "0.0");
    t(71, 0)(72, 1000)(73, 1)(74, 3)(75, 0)(76, 0)(77, 0)(78, 0);
    t(0, "ENDTAB");

    tableHead(t, "LTYPE", kLtypeTable, 3);
    for (const auto &[handle, name] :
         {std::pair{kLtypeByBlock, "ByBlock"}, std::pair{kLtypeByLayer, "ByLayer"},
          std::pair{kLtypeContinuous, "Continuous"}}) {
        recordHead(t, "LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord");
        // Going through QByteArray compares the text; == on the two const char pointers would
        // compare their addresses.
        t(2, name)(70, 0)(3, name == QByteArray("Continuous") ? "Solid line" : "");
        t(72, 65)(73, 0)(40, "0.0");
    }
    t(0, "ENDTAB");

    // One more than the added layers, to count layer 0, which is written first.
    tableHead(t, "LAYER", kLayerTable, int(m_layers.size()) + 1);
    recordHead(t, "LAYER", kLayerZero, kLayerTable, "AcDbLayerTableRecord");
    t(2, "0")(70, 0)(62, 7)(6, "Continuous")(370, -3);
    for (int i = 0; i < m_layers.size(); ++i) {
        const Layer &layer = m_layers[i];
        recordHead(t, "LAYER", hex(kFirstLayerHandle + i), kLayerTable, "AcDbLayerTableRecord");
        t(2, encodeText(layer.name))(70, 0);
        if (layer.color) {
            // The true colour keeps only the RGB bits of rgb() and drops alpha; the indexed colour
            // serves readers that ignore 420.
            t(62, nearestColorIndex(*layer.color))(420, int(layer.color->rgb() & 0xffffff));
        } else {
            t(62, 7);
        }
        t(6, "Continuous")(370, -3);
    }
    t(0, "ENDTAB");

    tableHead(t, "STYLE", kStyleTable, 1);
    recordHead(t, "STYLE", kStyleStandard, kStyleTable, "AcDbTextStyleTableRecord");
    t(2, "Standard")(70, 0)(40, "0.0")(41, "1.0")(50, "0.0")(71, 0)(42, "2.5");
    t(3, "txt")(4, "");
    t(0, "ENDTAB");

    tableHead(t, "VIEW", kViewTable, 0);
    t(0, "ENDTAB");
    tableHead(t, "UCS", kUcsTable, 0);
    t(0, "ENDTAB");

    tableHead(t, "APPID", kAppidTable, 1);
    recordHead(t, "APPID", kAppidAcad, kAppidTable, "AcDbRegAppTableRecord");
    t(2, "ACAD")(70, 0);
    t(0, "ENDTAB");

    tableHead(t, "DIMSTYLE", kDimstyleTable, 1);
    t(100, "AcDbDimStyleTable")(71, 0);
    // This record carries its handle under code 105 rather than 5, unlike the other records here,
    // so it is written by hand instead of with recordHead.
    t(0, "DIMSTYLE")(105, kDimstyleStandard)(330, kDimstyleTable);
    t(100, "AcDbSymbolTableRecord")(100, "AcDbDimStyleTableRecord");
    t(2, "Standard")(70, 0);
    t(0, "ENDTAB");

    tableHead(t, "BLOCK_RECORD", kBlockRecordTable, 2);
    // Each block record points through 340 to its layout, and the layout objects written in
    // OBJECTS point back through 330, so the handles on both sides must stay paired.
    recordHead(t, "BLOCK_RECORD", kModelRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    t(2, "*Model_Space")(340, kModelLayout);
    recordHead(t, "BLOCK_RECORD", kPaperRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    t(2, "*Paper_Space")(340, kPaperLayout);
    t(0, "ENDTAB");
    t(0, "ENDSEC");

    t(0, "SECTION")(2, "BLOCKS");
    // Each block and its end marker are owned by their block record; both blocks stay empty, since
    // entities go in the ENTITIES section with model space as owner.
    for (const auto &[record, begin, end, name] :
         {std::tuple{kModelRecord, kModelBlock, kModelBlockEnd, "*Model_Space"},
          std::tuple{kPaperRecord, kPaperBlock, kPaperBlockEnd, "*Paper_Space"}}) {
        t(0, "BLOCK")(5, begin)(330, record)(100, "AcDbEntity")(8, "0");
        t(100, "AcDbBlockBegin")(2, name)(70, 0).point(10, 0, 0)(3, name)(1, "");
        t(0, "ENDBLK")(5, end)(330, record)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockEnd");
    }
    t(0, "ENDSEC");

    t(0, "SECTION")(2, "ENTITIES");
    // The entity buffer is already in tag format, so it is appended as raw bytes.
    out += m_entities;
    t(0, "ENDSEC");

    t(0, "SECTION")(2, "OBJECTS");
    // The root dictionary has no owner and lists the group and layout dictionaries by handle; each
    // of those names the root as its owner.
    t(0, "DICTIONARY")(5, kRootDictionary)(330, "0")(100, "AcDbDictionary")(281, 1);
    t(3, "ACAD_GROUP")(350, kGroupDictionary)(3, "ACAD_LAYOUT")(350, kLayoutDictionary);
    t(0, "DICTIONARY")(5, kGroupDictionary)(330, kRootDictionary)(100, "AcDbDictionary")(281, 1);
    t(0, "DICTIONARY")(5, kLayoutDictionary)(330, kRootDictionary)(100, "AcDbDictionary");
    // Maps each layout name to the LAYOUT handle written just after.
    t(281, 1)(3, "Model")(350, kModelLayout)(3, "Layout1")(350, kPaperLayout);
    layoutObject(t, kModelLayout, "Model", 1024, 0, kModelRecord);
    layoutObject(t, kPaperLayout, "Layout1", 0, 1, kPaperRecord);
    t(0, "ENDSEC");
    t(0, "EOF");
    return out;
}

} // namespace tavolune::exports
