#pragma once
// Bank return files as the banks lay them out, made by the tests (and the benchmark) from the
// debits they name: an MT940 statement, a DOM80 return file, an OCR file and LSV+ records.
#include "core/base/money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vd::test {

inline QString padRight(const QString& text, int width, QChar fill = QLatin1Char(' ')) {
    return text.left(width).leftJustified(width, fill);
}
inline QString digits(qint64 value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0')).right(width);
}
inline QString amountText(Money amount) {
    return QString::number(amount.raw() / 10000) + QLatin1Char(',') + digits((amount.raw() % 10000) / 100, 2);
}

// An MT940 statement: ":20:" line, opening balance, the entries, closing balance.
class Mt940File {
public:
    explicit Mt940File(const QString& reference = QStringLiteral("STMT0001")) {
        lines_ << QStringLiteral(":20:") + reference << QStringLiteral(":25:NL91ABNA0417164300")
               << QStringLiteral(":28C:00001") << QStringLiteral(":60F:C150101EUR0,00");
    }
    // An entry: its ":61:" line with the mark ("C", "D" or another), `between` lines of its
    // description, then the one that carries "VM+*" and the debit's number (`between` + 1 lines
    // below the ":61:" line).
    Mt940File& entry(const QString& mark, int recNo, Money amount, int between = 1, bool entryDate = true) {
        lines_ << QStringLiteral(":61:150105") + (entryDate ? QStringLiteral("0105") : QString()) + mark + amountText(amount) +
                      QStringLiteral("NDDTNONREF");
        for (int i = 0; i < between; ++i)
            lines_ << (i == 0 ? QStringLiteral(":86:0417164300 CLUB INCASSO") : QStringLiteral("INCASSO MAAND JANUARI"));
        lines_ << QStringLiteral("VM+*") + QString::number(recNo) + QStringLiteral(" CONTRIBUTIE");
        return *this;
    }
    // A reversal block: the returned entry, its description with an account number, the STORNO
    // line, the reason and the reference of the debit taken back.
    Mt940File& storno(int recNo, Money amount, const QString& reason) {
        lines_ << QStringLiteral(":61:1501080108D") + amountText(amount) + QStringLiteral("NDDTNONREF")
               << QStringLiteral(":86:0417164300 TERUGBOEKING") << QStringLiteral("STORNO") << reason
               << QStringLiteral("VM+*") + QString::number(recNo) + QStringLiteral(" CONTRIBUTIE");
        return *this;
    }
    Mt940File& line(const QString& text) {
        lines_ << text;
        return *this;
    }
    QByteArray bytes() const {
        return (lines_ + QStringList{QStringLiteral(":62F:C150131EUR0,00"), QStringLiteral("-")}).join(QStringLiteral("\r\n")).toLatin1() +
               "\r\n";
    }

private:
    QStringList lines_;
};

// A DOM80 return file: header "0", one "21" record per reference (columns 66-77), trailer "9".
inline QByteArray dom80Return(const QStringList& references, const QString& header = QStringLiteral("0000027122600001")) {
    QStringList lines{padRight(header, 128)};
    for (const QString& ref : references)
        lines << padRight(QStringLiteral("21") + QString(63, QLatin1Char('0')) + padRight(ref, 12), 128);
    lines << padRight(QStringLiteral("9") + digits(references.size(), 8), 128);
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// An OCR file: start of transmission, one "NY091330" record per KID and amount, end.
struct OcrItem {
    QString kid;
    Money amount;
};
inline QByteArray ocrReturn(const QList<OcrItem>& items) {
    QStringList lines{padRight(QStringLiteral("NY000010000080800000001"), 80, QLatin1Char('0'))};
    lines << padRight(QStringLiteral("NY090020"), 80, QLatin1Char('0'));
    int n = 0;
    for (const OcrItem& item : items) {
        ++n;
        const QString start = QStringLiteral("NY091330") + digits(n, 7) + QStringLiteral("050115") + digits(0, 11);
        lines << padRight(start, 32, QLatin1Char('0')) + digits(item.amount.raw() / 100, 17) + QStringLiteral("00000") + item.kid.rightJustified(20, QLatin1Char(' ')) + QStringLiteral("000000");
        lines << padRight(QStringLiteral("NY091331") + digits(n, 7), 80, QLatin1Char('0'));
    }
    lines << padRight(QStringLiteral("NY090088"), 80, QLatin1Char('0'));
    lines << padRight(QStringLiteral("NY000089"), 80, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// LSV+ return records: the 27-digit reference at columns 13-39 with the RecNo's last five digits
// and the BatchID's last four; a last total line.
struct LsvItem {
    int recNo;
    int batchId;
};
inline QByteArray lsvReturn(const QList<LsvItem>& items) {
    QStringList lines;
    for (const LsvItem& item : items)
        lines << QStringLiteral("8750150105  ") + digits(0, 15) + digits(item.recNo % 100000, 5) + digits(item.batchId % 10000, 4) +
                     QStringLiteral("000") + QStringLiteral("CHF000000012345");
    lines << QStringLiteral("8900") + digits(items.size(), 7);
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

}  // namespace vd::test
