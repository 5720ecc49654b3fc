/*
 * Turns the bytes of a bank return file into records, each naming a debit and what should happen
 * to it, or into a refusal with a message and a line. Each reader turns away control characters,
 * splits the bytes into lines and makes sure the closing record is there before it builds records.
 * A problem found later still refuses the whole file, since the records gathered so far are
 * dropped. The MT940 reader searches free text and skips what it cannot match, while the others
 * read fixed columns.
 */
#include "billing/bank_returns.h"

#include <QCryptographicHash>
#include <QSet>

namespace vd {

namespace {

// The result carries no identity and no records. The importer stops on a refusal before it claims
// the identity, so a refused file is not marked as read.
ReturnFile refused(int message, int line = 0) {
    ReturnFile file;
    file.refusal = message;
    file.refusalLine = line;
    return file;
}

// A control character other than a tab or a line end means a file of another kind (or none).
bool holdsControlBytes(const QByteArray& bytes) {
    for (const char c : bytes) {
        // Plain char may be signed, and then an accented letter such as 0xE9 would be negative and
        // pass for a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n') return true;
    }
    return false;
}

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A digit field as a whole number; 0 when it is not one (or too long for one).
qint64 digitsValue(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok && v >= 0 ? v : 0;
}

constexpr qint64 kLargestOre = 100'000'000'000'000;

}  // namespace

QStringList ReturnFileLines(const QByteArray& bytes) {
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    // Only one empty piece goes: a file ending in two line breaks keeps an empty last line, which
    // the DOM80, OCR and LSV+ readers do not accept as a closing record.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

// Hashed over the raw bytes, so the same records with other line ends count as another file. The
// 71 characters fit in the 80 the importer keeps.
QString ReturnFileDigest(const QByteArray& bytes) {
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

int RecNoFromReference(const QString& line) {
    qsizetype at = line.indexOf(QLatin1String("VM *"));
    if (at < 0) at = line.indexOf(QLatin1String("VM+*"));
    if (at < 0) return 0;
    // Both markers are four characters long, so one offset serves both. "VM *12345 X" gives 12345;
    // a blank right after the marker leaves no digits and gives 0.
    qsizetype end = at + 4;
    while (end < line.size() && line.at(end).isDigit() && line.at(end).unicode() < 128) ++end;
    bool ok = false;
    const int value = line.mid(at + 4, end - at - 4).toInt(&ok);
    return ok ? value : 0;
}

QString DigitsAfterTag(const QString& line, qsizetype tagIndex) {
    QString digits;
    // For ":86: 12A34 5" the leading blank and the A are skipped and the next blank ends the scan,
    // giving "1234".
    for (qsizetype i = tagIndex + 4; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
        else if (c == QLatin1Char(' ') && !digits.isEmpty()) break;
    }
    return digits;
}

QChar Mt940Mark(const QString& line) {
    if (!line.startsWith(QLatin1String(":61:")) || !allDigits(line.mid(4, 6))) return QChar();
    // Index 10 follows ":61:" and the six digits. ":61:2401150115D" moves on to index 14 and gives
    // D. Only one character is taken, so a mark RD or RC gives R, which becomes a Note.
    qsizetype at = 10;
    // The entry date (MMDD) is optional: four digits right after the value date.
    if (allDigits(line.mid(at, 4)) && line.mid(at, 4).size() == 4) at += 4;
    return at < line.size() ? line.at(at) : QChar();
}

std::optional<QString> StornoReasonNear(const QStringList& lines, qsizetype from) {
    const QLatin1String storno("STORNO");
    auto reasonAfter = [&lines](qsizetype at) { return at + 1 < lines.size() ? lines.at(at + 1) : QString(); };
    // Pass 1 may start one line past the end, and near the top the window reaches below 0, so the
    // index is checked on each step.
    for (qsizetype at = from; at >= from - 5; --at)
        if (at >= 0 && at < lines.size() && lines.at(at).toUpper().startsWith(storno)) return reasonAfter(at);
    const qsizetype last = from - 6;
    if (last >= 0 && last < lines.size() && lines.at(last).toUpper().contains(storno)) return reasonAfter(last);
    return std::nullopt;
}

ReturnFile ReadMt940Return(const QByteArray& bytes) {
    if (holdsControlBytes(bytes)) return refused(kMsgNotAReturnFile);
    const QStringList lines = ReturnFileLines(bytes);
    ReturnFile file;
    // Statements follow one another, each from its ":20:" line to its closing balance.
    bool inStatement = false, closed = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (file.identity.isEmpty() && line.contains(QLatin1String(":20:"))) file.identity = line;
        if (line.startsWith(QLatin1String(":20:"))) {
            if (inStatement && !closed) return refused(kMsgNotAReturnFile, int(n + 1));
            inStatement = true;
            closed = false;
        } else if (line.startsWith(QLatin1String(":62F:")) || line.startsWith(QLatin1String(":62M:"))) {
            closed = true;
        }
    }
    if (file.identity.isEmpty() || !inStatement) return refused(kMsgNotAReturnFile);
    if (!closed) return refused(kMsgReturnFileCutOff, int(lines.size()));

    // Pass 2 first: reversal blocks, a STORNO line with the entry's description beside it. The
    // reference line of a block is the block's, so pass 1 leaves it alone: the block, not the
    // entry, decides what comes back (for product sales, every debit of the client).
    std::vector<ReturnRecord> stornos;
    QSet<qsizetype> blockReferences;
    for (qsizetype n = 0; n + 2 < lines.size(); ++n) {
        const QString upper = lines.at(n).toUpper();
        const qsizetype p = upper.indexOf(QLatin1String("STORNO"));
        if (p < 0) continue;
        const int recNo = RecNoFromReference(lines.at(n + 2));
        // STORNO starting in the first five characters means the description is the line above and
        // the ":61:" line the one above that. Further along, the description is the line below,
        // and line n itself must hold ":61:".
        const qsizetype k = p + 1 > 5 ? n + 1 : n - 1;
        if (k < 1) continue;
        const QString description = lines.at(k).toUpper();
        const qsizetype tag = description.indexOf(QLatin1String(":86:"));
        if (tag < 0 || DigitsAfterTag(description, tag).isEmpty()) continue;
        if (!lines.at(k - 1).toUpper().contains(QLatin1String(":61:"))) continue;
        if (recNo <= 0) continue;
        ReturnRecord record;
        record.action = ReturnAction::Storno;
        record.line = int(n + 1);
        record.recNo = recNo;
        record.reason = StornoReasonNear(lines, n);
        stornos.push_back(record);
        // Reached only by a block that passed every test, so the reference line of a rejected one
        // is still open to pass 1.
        blockReferences.insert(n + 2);
    }

    // Pass 1: entries whose description carries the debit's number.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (!line.contains(QLatin1String("VM *")) && !line.contains(QLatin1String("VM+*"))) continue;
        if (blockReferences.contains(n)) continue;
        qsizetype entry = -1;
        for (qsizetype k = n - 1; k >= 0 && k >= n - 6; --k)
            if (lines.at(k).startsWith(QLatin1String(":61:"))) {
                entry = k;
                break;
            }
        if (entry < 0 || lines.at(entry).size() <= 11) continue;
        const int recNo = RecNoFromReference(line);
        if (recNo <= 0) continue;
        ReturnRecord record;
        record.line = int(n + 1);
        record.recNo = recNo;
        const QChar mark = Mt940Mark(lines.at(entry));
        if (mark == QLatin1Char('C')) {
            record.action = ReturnAction::Confirm;
        } else if (mark == QLatin1Char('D')) {
            record.action = ReturnAction::Reverse;
            // For a reference at index 20 the search covers 21 down to 16, then 15. Without a
            // reason the importer changes nothing for this record.
            record.reason = StornoReasonNear(lines, n + 1);
        } else {
            record.action = ReturnAction::Note;
        }
        file.records.push_back(record);
    }

    // The importer works in this order and skips a Storno on a debit that is still open. With the
    // entries first, a debit this file confirms can still be taken back by a block of the same
    // file, even one that stands earlier in it.
    file.records.insert(file.records.end(), stornos.begin(), stornos.end());
    return file;
}

ReturnFile ReadDom80Return(const QByteArray& bytes) {
    if (holdsControlBytes(bytes)) return refused(kMsgNotAReturnFile);
    const QStringList lines = ReturnFileLines(bytes);
    if (lines.isEmpty()) return refused(kMsgNotAReturnFile);
    // A wrong length on the last line is reported as a file cut off, on an earlier one as a bad
    // record. Past this check the column reads below cannot run short.
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (lines.at(n).size() != 128) return refused(n + 1 == lines.size() ? kMsgReturnFileCutOff : kMsgReturnLineLength, int(n + 1));
    if (!lines.front().startsWith(QLatin1Char('0'))) return refused(kMsgNotAReturnFile, 1);
    if (lines.size() < 2 || !lines.back().startsWith(QLatin1Char('9'))) return refused(kMsgReturnFileCutOff, int(lines.size()));
    ReturnFile file;
    file.identity = lines.front().left(16);
    for (qsizetype n = 1; n + 1 < lines.size(); ++n) {
        if (!lines.at(n).startsWith(QLatin1String("21"))) continue;
        ReturnRecord record;
        record.action = ReturnAction::Confirm;
        record.line = int(n + 1);
        record.reference = lines.at(n).mid(65, 12);
        file.records.push_back(record);
    }
    return file;
}

ReturnFile ReadOcrReturn(const QByteArray& bytes) {
    if (holdsControlBytes(bytes)) return refused(kMsgNotAReturnFile);
    const QStringList lines = ReturnFileLines(bytes);
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("NY000010"))) return refused(kMsgNotAReturnFile, 1);
    for (qsizetype n = 1; n < lines.size(); ++n)
        if (lines.at(n).size() != 80) return refused(n + 1 == lines.size() ? kMsgReturnFileCutOff : kMsgReturnLineLength, int(n + 1));
    if (lines.size() < 2 || !lines.back().startsWith(QLatin1String("NY000089"))) return refused(kMsgReturnFileCutOff, int(lines.size()));
    ReturnFile file;
    file.identity = ReturnFileDigest(bytes);
    for (qsizetype n = 1; n + 1 < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (!line.startsWith(QLatin1String("NY091530")) && !line.startsWith(QLatin1String("NY091330"))) continue;
        ReturnRecord record;
        record.action = ReturnAction::Confirm;
        record.line = int(n + 1);
        // The padding must go, because the importer compares the KID with the debit's reference
        // exactly as it stands here.
        record.reference = line.mid(54, 20).trimmed();
        // Seventeen digits of øre hold more than the four decimals of money can: such an amount
        // is no amount a debit was written for.
        const qint64 ore = digitsValue(line.mid(32, 17));
        if (ore > kLargestOre) return refused(kMsgNotAReturnFile, int(n + 1));
        // "00000000000012550" is 12550 øre, or 125.50 kroner.
        record.amount = Money::fromCents(ore);
        file.records.push_back(record);
    }
    return file;
}

ReturnFile ReadLsvReturn(const QByteArray& bytes) {
    if (holdsControlBytes(bytes)) return refused(kMsgNotAReturnFile);
    const QStringList lines = ReturnFileLines(bytes);
    if (lines.isEmpty()) return refused(kMsgNotAReturnFile);
    // The total record closes the file; a file cut anywhere before it lacks it.
    if (!lines.back().startsWith(QLatin1String("890"))) return refused(kMsgReturnFileCutOff, int(lines.size()));
    ReturnFile file;
    file.identity = ReturnFileDigest(bytes);
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.size() < 45 || !allDigits(line.mid(27, 9))) return refused(kMsgReturnLineLength, int(n + 1));
        ReturnRecord record;
        record.action = ReturnAction::Confirm;
        record.line = int(n + 1);
        // Columns 28 to 36 holding "123450678" give 12345 and 678. These are only the ends of the
        // numbers, so the importer looks up every debit they may stand for.
        record.recNoPart = int(digitsValue(line.mid(27, 5)));
        record.batchPart = int(digitsValue(line.mid(32, 4)));
        file.records.push_back(record);
    }
    return file;
}

}  // namespace vd
