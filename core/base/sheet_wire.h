/*
 * Defines both directions of the grid format, so that the program that writes it and the one that
 * reads it share one definition. The stream is the magic number and a row count, then for each row
 * a cell count and its cells, each a tag byte followed by a payload that depends on the tag.
 * writeGrid and readGrid must change together, and both streams need the same QDataStream version.
 */
#pragma once
// How the reader program hands a grid to ReadSheetFile: a tagged stream of rows and cells on its
// standard output, its progress and errors as lines on its standard error.
#include "core/base/sheet_reader.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vd::sheetwire {

inline constexpr quint32 kMagic = 0x56445347;  // "VDSG"
// The exit code of the reader program for an error: kErrorExitBase + the SheetReadError.
inline constexpr int kErrorExitBase = 10;

// The low six bits hold the type and the top two are independent flags: a percentage from a
// formula is 0x02 | 0x40 | 0x80 = 0xC2. A new type must stay below 0x40.
enum Tag : quint8 { Null = 0, Text = 1, Number = 2, Date = 3, DateTime = 4, Truth = 5, PercentBit = 0x40, FormulaBit = 0x80 };

// Doesn't look at the stream's status; that is left to the caller.
inline void writeGrid(QDataStream& out, const std::vector<std::vector<SheetCell>>& rows) {
    out << kMagic << quint32(rows.size());
    for (const auto& row : rows) {
        out << quint32(row.size());
        for (const SheetCell& c : row) {
            const quint8 f = quint8((c.formula ? FormulaBit : 0) | (c.percent ? PercentBit : 0));
            switch (c.value.typeId()) {
            case QMetaType::QString: out << quint8(Text | f) << c.value.toString(); break;
            case QMetaType::Double: out << quint8(Number | f) << c.value.toDouble(); break;
            case QMetaType::QDate: out << quint8(Date | f) << qint64(c.value.toDate().toJulianDay()); break;
            case QMetaType::QDateTime: {
                const QDateTime dt = c.value.toDateTime();
                // Only the calendar date and the time of day travel, without any time zone.
                out << quint8(DateTime | f) << qint64(dt.date().toJulianDay()) << qint32(dt.time().msecsSinceStartOfDay());
                break;
            }
            case QMetaType::Bool: out << quint8(Truth | f) << c.value.toBool(); break;
            // A value of any type not listed above, an int for instance, goes out as an empty
            // cell, though its flags are kept.
            default: out << quint8(Null | f); break;
            }
        }
    }
}

// False when the stream ends early or holds what no reader program writes.
inline bool readGrid(QDataStream& in, std::vector<std::vector<SheetCell>>& rows) {
    quint32 magic = 0, count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic) return false;
    rows.clear();
    // The count is not yet proven by data, so the advance allocation is capped; more rows than
    // that still load, with the vector growing as needed.
    rows.reserve(std::min<quint32>(count, 1u << 20));
    for (quint32 r = 0; r < count; ++r) {
        quint32 cells = 0;
        in >> cells;
        // Checked before the resize, so a corrupt count fails here and doesn't become a huge
        // allocation.
        if (in.status() != QDataStream::Ok || cells > 16384) return false;
        std::vector<SheetCell>& row = rows.emplace_back();
        row.resize(cells);
        for (SheetCell& c : row) {
            quint8 tag = 0;
            in >> tag;
            c.formula = (tag & FormulaBit) != 0;
            c.percent = (tag & PercentBit) != 0;
            // Strips the flags to leave the type: 0x82 becomes 2, Number.
            switch (tag & ~quint8(FormulaBit | PercentBit)) {
            case Null: break;
            case Text: { QString s; in >> s; c.value = s; break; }
            case Number: { double d = 0; in >> d; c.value = d; break; }
            case Date: { qint64 j = 0; in >> j; c.value = QDate::fromJulianDay(j); break; }
            case DateTime: {
                qint64 j = 0;
                qint32 ms = 0;
                in >> j >> ms;
                c.value = QDateTime(QDate::fromJulianDay(j), QTime::fromMSecsSinceStartOfDay(ms));
                break;
            }
            case Truth: { bool b = false; in >> b; c.value = b; break; }
            default: return false;
            }
            // Catches a short read of either the tag or the payload; a tag that could not be read
            // stays 0 and passes through as Null until here.
            if (in.status() != QDataStream::Ok) return false;
        }
    }
    // Leftover bytes also count as failure. After a false result `rows` may be partly filled and
    // should be discarded.
    return in.atEnd();
}

}  // namespace vd::sheetwire
