#pragma once
// Reads a fixed-width bank file back through the writers' own field tables: each record is
// recognised by the layout whose constants all stand where the table puts them, and its fields
// are returned by name. Bytes are ISO-8859-1.
#include "billing/bank_records.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace vd::test {

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ReadBackRecord {
    QString layout;
    QString text;
    QMap<QString, QString> fields;
    QString operator[](const char* name) const { return fields.value(QString::fromLatin1(name)); }
};

inline bool constantsMatch(const RecordLayout& layout, const QString& text) {
    if (text.size() < layout.length) return false;
    for (const RecordField& f : layout.fields)
        if (f.kind == FieldKind::Fixed && text.mid(f.position - 1, f.length) != f.fixed) return false;
    return true;
}

// The records of `bytes`; each record followed by `lineEnd`. A record no layout matches, or a
// file that does not end on a record, fails the test.
inline std::vector<ReadBackRecord> ReadBankFile(const QByteArray& bytes, const std::vector<const RecordLayout*>& layouts,
                                                const QByteArray& lineEnd) {
    std::vector<ReadBackRecord> out;
    const QString text = QString::fromLatin1(bytes);
    const QString end = QString::fromLatin1(lineEnd);
    qsizetype at = 0;
    while (at < text.size()) {
        const QString rest = text.mid(at);
        const RecordLayout* found = nullptr;
        for (const RecordLayout* l : layouts)
            if (constantsMatch(*l, rest) && rest.mid(l->length, end.size()) == end) {
                EXPECT_EQ(found, nullptr) << "two layouts match at " << at;
                found = l;
            }
        if (!found) {
            ADD_FAILURE() << "no layout matches at byte " << at << ": " << rest.left(60).toStdString();
            return out;
        }
        const QString record = rest.left(found->length);
        out.push_back({found->name, record, ReadRecord(*found, record)});
        at += found->length + end.size();
    }
    return out;
}

}  // namespace vd::test
