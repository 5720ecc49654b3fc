#pragma once
// The bank's return files, read: an MT940 statement, a DOM80 return file, an AvtaleGiro OCR file
// and LSV+ return records. Each reader is a pure function from the file's bytes to its records,
// or to a refusal that names the message and the line; nothing here touches the database. What
// the records do to the debits is the import's (billing/bank_returns_import.h).
#include "core/base/money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vd {

inline constexpr int kMsgReturnLineLength = 292;      // %1: the line that is not a whole record
inline constexpr int kMsgReturnFileReadBefore = 335;
inline constexpr int kMsgNotAReturnFile = 5640;       // not a return file of the chosen kind
inline constexpr int kMsgReturnFileCutOff = 5641;     // the file ends before its closing record

// What a record asks of the debit it names.
enum class ReturnAction {
    Confirm,  // collected
    Reverse,  // a debit entry: returned when a STORNO line stands near (`reason` set)
    Storno,   // a STORNO block: the named debit was taken back
    Note,     // an entry with another mark: its batch is listed, nothing changes
};

struct ReturnRecord {
    ReturnAction action = ReturnAction::Confirm;
    int line = 0;                   // 1-based line of the record
    int recNo = 0;                  // MT940: the debit's RecNo
    QString reference;              // DOM80: the reference; OCR: the KID
    Money amount;                   // OCR: the amount collected
    int recNoPart = 0;              // LSV: the last five digits of the RecNo
    int batchPart = 0;              // LSV: the last four digits of the BatchID
    std::optional<QString> reason;  // MT940: the line after the STORNO line, when one stands near
};

struct ReturnFile {
    int refusal = 0;      // message number; 0 when the file was read
    int refusalLine = 0;  // the line the refusal is about (1-based), 0 for the whole file
    QString identity;     // what tells this file from every other one, stored once read
    std::vector<ReturnRecord> records;
    bool read() const { return refusal == 0; }
};

// The file's text lines: bytes as ISO-8859-1, lines ended by LF with an optional CR, the empty
// piece after a last line break dropped.
QStringList ReturnFileLines(const QByteArray& bytes);
// "SHA256:" and the hex digest of the bytes: the identity of a file whose layout has no code.
QString ReturnFileDigest(const QByteArray& bytes);

// The RecNo a reference line carries: the digits right after the first "VM *", else the first
// "VM+*" (written as here); 0 when there is no marker, no digit or no valid number.
int RecNoFromReference(const QString& line);
// The digits from the character after a 4-character tag at `tagIndex` (0-based) to the end of the
// line, other characters skipped; a blank ends the scan once a digit was taken.
QString DigitsAfterTag(const QString& line, qsizetype tagIndex);
// The debit/credit mark of a ":61:" line: the character after the six-digit value date and an
// optional four-digit entry date; '\0' when the line holds no value date.
QChar Mt940Mark(const QString& line);
// The reason of a reversal: looking from line `from` (0-based) up, the first of `from` .. `from`-5
// that begins with "STORNO", else line `from`-6 when it holds "STORNO" anywhere (upper-cased
// compares, lines outside the file skipped); the line after it (empty when none). None when no
// STORNO line stands there.
std::optional<QString> StornoReasonNear(const QStringList& lines, qsizetype from);

// MT940: the first line holding ":20:" is the identity; every statement must end with its
// closing balance (":62F:" or ":62M:"). Pass 1 gives one record per reference line whose ":61:"
// line stands at most six lines above it (confirm on "C", reverse on "D", note otherwise); pass 2
// one per STORNO block.
ReturnFile ReadMt940Return(const QByteArray& bytes);
// DOM80: records of 128 characters from the header ("0") to the trailer ("9"); the first 16
// characters of the header are the identity; every "21" record gives its reference (columns
// 66-77).
ReturnFile ReadDom80Return(const QByteArray& bytes);
// OCR: records of 80 characters from "NY000010" to "NY000089"; every "NY091530" and "NY091330"
// record gives its KID (columns 55-74) and amount in øre (columns 33-49). The identity is the
// digest.
ReturnFile ReadOcrReturn(const QByteArray& bytes);
// LSV+: every line but the last is a record of at least 45 characters whose reference holds the
// RecNo's last five digits (columns 28-32) and the BatchID's last four (columns 33-36); the last
// is the total record ("890"). The identity is the digest.
ReturnFile ReadLsvReturn(const QByteArray& bytes);

}  // namespace vd
