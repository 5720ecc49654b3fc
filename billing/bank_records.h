#pragma once
// Fixed-width records of the bank files, described as tables of fields: each field has its
// position (from 1), its length and its kind. The writers build every record from its table and
// the tests read the files back through the same tables, so a layout is written down once.
//
// The files are ISO-8859-1, one byte a character, and carry only printable characters: a line
// break, a tab or any other control character in a name or a text would end or shift a record,
// and the C1 range (0x80-0x9F) is no character at all in that set, so each of those (and every
// character outside the set) becomes a blank.
#include "core/base/money.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

enum class FieldKind {
    Numeric,  // digits, zero-padded on the left
    Text,     // blank-padded on the right, cut on the right
    Fixed,    // the layout's own constant
};

struct RecordField {
    int position = 0;  // first character, counted from 1
    int length = 0;
    FieldKind kind = FieldKind::Text;
    QString name;   // how the writer and the reader name it
    QString fixed;  // the constant of a Fixed field
    QByteArray fixedBytes;  // the constant as written (set by FixedField; else made from `fixed`)
};

struct RecordLayout {
    QString name;
    int length = 0;  // the record without its line end
    std::vector<RecordField> fields;
    // The fields that take a value, in order (every field but the Fixed ones).
    int valueCount() const;
};

// Empty when the fields follow each other from position 1 without gap or overlap, each of its
// stated length (a Fixed one as long as its constant), and end at the record's length; else what
// is wrong.
QString LayoutProblem(const RecordLayout& layout);

// A text as a record may carry it: characters outside printable ISO-8859-1 become blanks.
QString BankRecordText(const QString& text);

// The record from its values, one per field that takes a value, in the layout's order. A
// numeric value longer than its field keeps its last digits and a text its first characters;
// the writers refuse a value that must not be cut before they get here.
QString BuildRecord(const RecordLayout& layout, const QStringList& values);
// Whether `value` fits a numeric field of `length` without losing a digit.
bool FitsDigits(qint64 value, int length);
// An amount in whole cents, halves to the even cent.
qint64 AmountInCents(Money amount);
// Below 0.001: no amount to debit.
bool BelowDebitAmount(Money amount);

// Short builders of the layouts' fields.
RecordField NumericField(int position, int length, const char* name);
RecordField TextField(int position, int length, const char* name);
RecordField FixedField(int position, const QString& constant, const char* name = "");

// The record's bytes appended to `out`, as BuildRecord builds it, in ISO-8859-1.
void AppendRecord(QByteArray& out, const RecordLayout& layout, const QStringList& values);

// A file being built: each record followed by the format's line end (none for LSV+).
class RecordBuffer {
public:
    RecordBuffer(const QByteArray& lineEnd, qsizetype expectedBytes) : lineEnd_(lineEnd) { bytes_.reserve(expectedBytes); }
    void add(const RecordLayout& layout, const QStringList& values) {
        AppendRecord(bytes_, layout, values);
        bytes_ += lineEnd_;
    }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray lineEnd_;
    QByteArray bytes_;
};

// The file's bytes: the records joined by `lineEnd` (after each record, also the last), in
// ISO-8859-1.
QByteArray BankFileBytes(const QStringList& records, const QByteArray& lineEnd);

// The fields of one record by name, read by the layout's positions (nothing trimmed).
QMap<QString, QString> ReadRecord(const RecordLayout& layout, const QString& record);

}  // namespace vd
