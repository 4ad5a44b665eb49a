#include "core/natural_order.h"

namespace tavolune {

namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits form numbers: other scripts' digits stay ordinary characters, like the
    // drawing and the report treat them.
    return c >= u'0' && c <= u'9';
}

// UTF-16 units reordered so that comparing them gives code point order: surrogates (characters
// beyond U+FFFF) come after U+E000..U+FFFF, as they do in the UTF-8 the database compared.
char32_t codePointOrder(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char32_t(unit) + 0x2000;
    if (unit >= 0xE000)
        return char32_t(unit) - 0x800;
    return unit;
}

char32_t foldedKey(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80) // most labels are ASCII: fold it here rather than through the tables
        return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
    return codePointOrder(c.toCaseFolded().unicode());
}

// The digit run starting at i, its leading zeros skipped: [start, end) holds the significant
// digits, which may be empty for a run of zeros.
struct DigitRun
{
    qsizetype start = 0;
    qsizetype end = 0;
};

DigitRun digitRun(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i] == u'0')
        ++i;
    DigitRun run{i, i};
    while (run.end < s.size() && isDigit(s[run.end]))
        ++run.end;
    return run;
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compared as digit texts, not converted: a run longer than any integer type still
            // orders by its value.
            const DigitRun ra = digitRun(a, i);
            const DigitRun rb = digitRun(b, j);
            const qsizetype lengthA = ra.end - ra.start;
            const qsizetype lengthB = rb.end - rb.start;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                const char16_t da = a[ra.start + k].unicode();
                const char16_t db = b[rb.start + k].unicode();
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = ra.end;
            j = rb.end;
            continue;
        }
        const char32_t ca = foldedKey(a[i]);
        const char32_t cb = foldedKey(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

} // namespace tavolune
