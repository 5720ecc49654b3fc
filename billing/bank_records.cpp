/*
 * Describes bank records as lists of fixed-width fields and turns values into their bytes and
 * back. LayoutProblem checks that a layout is consistent; AppendRecord relies on that and does not
 * check positions itself, writing the fields one after another. Characters pass through bankByte,
 * one byte for each, so widths counted in characters also hold in the file; only the stored bytes
 * of constants skip it. ReadRecord cuts a record by the positions of the same layout.
 */
#include "billing/bank_records.h"

#include <stdexcept>

namespace vd {

int RecordLayout::valueCount() const {
    int n = 0;
    for (const RecordField& f : fields)
        if (f.kind != FieldKind::Fixed) ++n;
    return n;
}

QString LayoutProblem(const RecordLayout& layout) {
    // Positions count from 1 and fields must touch: after a field at 1 of length 4 the next has to
    // start at 5. At the end `next` is one past the record, so 121 for a length of 120. The first
    // problem found is returned, and an empty text means none.
    int next = 1;
    for (const RecordField& f : layout.fields) {
        if (f.position != next)
            return QStringLiteral("%1: field %2 starts at %3, expected %4").arg(layout.name, f.name).arg(f.position).arg(next);
        if (f.length <= 0) return QStringLiteral("%1: field %2 has no length").arg(layout.name, f.name);
        if (f.kind == FieldKind::Fixed && f.fixed.size() != f.length)
            return QStringLiteral("%1: constant of %2 is %3 long, the field %4")
                .arg(layout.name, f.name)
                .arg(f.fixed.size())
                .arg(f.length);
        next += f.length;
    }
    if (next != layout.length + 1)
        return QStringLiteral("%1: fields end at %2, the record at %3").arg(layout.name).arg(next - 1).arg(layout.length);
    return QString();
}

namespace {

// Accepts the printable ranges of ISO-8859-1. Control characters and characters above 0xFF, such
// as the euro sign, become one blank for each UTF-16 unit, so the text keeps its length.
bool printable(char16_t u) { return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF); }
char bankByte(char16_t u) { return printable(u) ? char(u) : ' '; }

// Does no bounds check: `from` + `count` must not go past the end of the text.
void appendChars(QByteArray& out, const QString& text, qsizetype from, qsizetype count) {
    const QChar* c = text.constData() + from;
    const qsizetype at = out.size();
    out.resize(at + count);
    char* d = out.data() + at;
    for (qsizetype i = 0; i < count; ++i) d[i] = bankByte(c[i].unicode());
}

}  // namespace

QString BankRecordText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (!printable(c.unicode())) c = QLatin1Char(' ');
    return out;
}

// A minus sign has no place in a digit field, so negative values do not fit. For length 5, 99999
// fits and 100000 does not; AppendRecord would cut the latter to "00000" without an error.
bool FitsDigits(qint64 value, int length) {
    if (value < 0) return false;
    return QString::number(value).size() <= length;
}

// Dividing by the raw units in one cent gives whole cents, with halves going to the even
// neighbour: 12.5 cents become 12 and 13.5 become 14.
qint64 AmountInCents(Money amount) { return divRoundHalfEven(amount.raw(), Money::kScale / 100); }

// Compares raw units, not rounded cents; zero and negative amounts are below the limit too.
bool BelowDebitAmount(Money amount) { return amount < Money::fromRaw(10); }

RecordField NumericField(int position, int length, const char* name) {
    return {position, length, FieldKind::Numeric, QString::fromLatin1(name), QString()};
}
RecordField TextField(int position, int length, const char* name) {
    return {position, length, FieldKind::Text, QString::fromLatin1(name), QString()};
}
RecordField FixedField(int position, const QString& constant, const char* name) {
    // The length comes from the constant, so the two cannot disagree. The bytes are converted once
    // here and then copied into each record.
    return {position, int(constant.size()), FieldKind::Fixed, QString::fromLatin1(name), constant, constant.toLatin1()};
}

void AppendRecord(QByteArray& out, const RecordLayout& layout, const QStringList& values) {
    // Checked before anything is written, so `out` is unchanged when this throws. Values are
    // matched to the non-constant fields by order alone; two swapped values are not noticed.
    if (values.size() != layout.valueCount())
        throw std::logic_error("a bank record built with the wrong number of values");
    int v = 0;
    for (const RecordField& f : layout.fields) {
        if (f.kind == FieldKind::Fixed) {
            // A constant field set up without FixedField may lack the stored bytes; it is then
            // converted from its text.
            if (f.fixedBytes.size() == f.length) out += f.fixedBytes;
            else appendChars(out, f.fixed, 0, f.fixed.size());
            continue;
        }
        const QString& value = values[v++];
        const qsizetype n = value.size();
        if (f.kind == FieldKind::Numeric) {
            // Zeros in front of a short value; a long one keeps its last digits.
            if (n >= f.length) {
                // "1234567" in a field of 5 becomes "34567", so check with FitsDigits first where
                // losing leading digits matters.
                appendChars(out, value, n - f.length, f.length);
            } else {
                out.append(f.length - n, '0');
                appendChars(out, value, 0, n);
            }
        } else {
            // Blanks after a short text; a long one keeps its first characters.
            appendChars(out, value, 0, qMin<qsizetype>(n, f.length));
            if (n < f.length) out.append(f.length - n, ' ');
        }
    }
}

QString BuildRecord(const RecordLayout& layout, const QStringList& values) {
    QByteArray bytes;
    bytes.reserve(layout.length);
    AppendRecord(bytes, layout, values);
    return QString::fromLatin1(bytes);
}

QByteArray BankFileBytes(const QStringList& records, const QByteArray& lineEnd) {
    qsizetype size = 0;
    for (const QString& r : records) size += r.size() + lineEnd.size();
    QByteArray out;
    out.reserve(size);
    for (const QString& r : records) {
        // Each character gives one byte, so the reserved size is exact. The line end also follows
        // the last record.
        appendChars(out, r, 0, r.size());
        out += lineEnd;
    }
    return out;
}

QMap<QString, QString> ReadRecord(const RecordLayout& layout, const QString& record) {
    QMap<QString, QString> out;
    // Positions count from 1 and mid from 0. Constants are included and padding is kept, so trim
    // where needed. A record that is too short gives shortened or empty values, and of two fields
    // with the same name the later one stays.
    for (const RecordField& f : layout.fields) out.insert(f.name, record.mid(f.position - 1, f.length));
    return out;
}

}  // namespace vd
