/*
 * Unpacks an .xlsx workbook held in memory and turns its first sheet into a grid of typed cells.
 * ParseXlsx follows the package from part to part: root relationships, workbook, the workbook's
 * own relationships, shared strings, styles, and last the sheet. Strings and styles must be loaded
 * before SheetParser runs, because cells refer to them by index. Workbook unpacks the parts and
 * remembers the first failure, so one test can cover several reads. Only the workbook and the
 * sheet are required; without the other parts, usual paths or plain numbers are assumed.
 */
#include "core/base/sheet_files/sheet_files.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <cmath>
#include <optional>

namespace vd::sheetfiles {

namespace {

// No part of a workbook we read may unpack to more than this (a zip bomb is refused, not unpacked).
constexpr qint64 kMaxEntryBytes = qint64(256) * 1024 * 1024;
// Both limits count from 1, so the last column is XFD (24 * 676 + 6 * 26 + 4 = 16384). Positions
// are held against them before they size the grid.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// What goes wrong below ParseXlsx, which turns it into a SheetReadResult.
struct Failure {
    SheetReadError error;
    QString detail;
};

// The open zip, borrowed from ParseXlsx, with the first failure met while unpacking its parts.
struct Workbook {
    QuaZip* zip = nullptr;
    std::optional<Failure> failure;

    void fail(SheetReadError e, const QString& detail) {
        // The first failure is kept, since later ones may merely follow from it.
        if (!failure) failure = Failure{e, detail};
    }

    // The unpacked entry; nullopt when it is not in the zip; a failure when it cannot be unpacked.
    std::optional<QByteArray> entry(const QString& name) {
        if (failure) return std::nullopt;
        // An absent part sets no failure: the caller decides whether it can do without. This call
        // also selects the entry that the info query and QuaZipFile below work on.
        if (!zip->setCurrentFile(name, QuaZip::csInsensitive)) return std::nullopt;
        QuaZipFileInfo64 info;
        if (!zip->getCurrentFileInfo(&info)) {
            fail(SheetReadError::Damaged, QStringLiteral("the entry %1 cannot be read").arg(name));
            return std::nullopt;
        }
        // The size the zip declares is tested before anything is unpacked.
        if (qint64(info.uncompressedSize) > kMaxEntryBytes) {
            fail(SheetReadError::Damaged, QStringLiteral("the entry %1 is too large").arg(name));
            return std::nullopt;
        }
        QuaZipFile f(zip);
        if (!f.open(QIODevice::ReadOnly)) {
            fail(SheetReadError::Damaged, QStringLiteral("the entry %1 cannot be unpacked").arg(name));
            return std::nullopt;
        }
        QByteArray out;
        char buf[65536];
        for (;;) {
            const qint64 n = f.read(buf, sizeof buf);
            if (n < 0) {
                fail(SheetReadError::Damaged, QStringLiteral("the entry %1 is damaged").arg(name));
                return std::nullopt;
            }
            if (n == 0) break;
            // The declared size may be wrong, so the bytes really unpacked are counted as well,
            // before they are added.
            if (out.size() + n > kMaxEntryBytes) {
                fail(SheetReadError::Damaged, QStringLiteral("the entry %1 is too large").arg(name));
                return std::nullopt;
            }
            out.append(buf, n);
        }
        f.close();
        // The CRC is checked on closing: a truncated or altered entry shows here.
        if (f.getZipError() != UNZ_OK || out.size() != qint64(info.uncompressedSize)) {
            fail(SheetReadError::Damaged, QStringLiteral("the entry %1 is damaged").arg(name));
            return std::nullopt;
        }
        return out;
    }
};

// An absent attribute gives an empty text, which callers take as not given.
QString attr(const QXmlStreamReader& x, QLatin1String name) { return x.attributes().value(name).toString(); }

// The "_xHHHH_" escapes of the workbook's strings (a character XML cannot hold as it stands).
QString unescapeXstring(const QString& s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Matches do not overlap, so an escaped underscore protects what follows: "_x005F_x000D_"
    // becomes the literal text "_x000D_", while "_x000D_" alone becomes a carriage return.
    for (auto it = esc.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

// A path of the zip named by a relationship target, relative to the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target) {
    QString t = target;
    // A leading slash means the root of the zip, whose entry names have no such slash:
    // "/xl/styles.xml" gives "xl/styles.xml". Otherwise folder "xl" and target
    // "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    if (t.startsWith(QLatin1Char('/'))) return QDir::cleanPath(t.mid(1));
    return QDir::cleanPath(baseFolder.isEmpty() ? t : baseFolder + QLatin1Char('/') + t);
}

// The target is stored already resolved to a path in the zip, ready for Workbook::entry.
struct Relationship {
    QString type;
    QString target;
};

// Keyed by the relationship's Id; a repeated Id keeps the last one. An XML error ends the loop,
// and what was read up to there is returned.
QHash<QString, Relationship> relationships(const QByteArray& xml, const QString& baseFolder) {
    QHash<QString, Relationship> out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
            out.insert(attr(x, QLatin1String("Id")),
                       {attr(x, QLatin1String("Type")), resolveTarget(baseFolder, attr(x, QLatin1String("Target")))});
    }
    return out;
}

// What a number format shows: a plain number, a percentage, a date, or a date with a time (a time
// alone counts as a date-time on the spreadsheet's day 0).
enum class Shown { Number, Percent, Date, DateTime };

// Looks for date, time and percent letters in the format code, passing over text that is only
// displayed. "dd-mm-yyyy hh:mm" gives DateTime, "0.00%" gives Percent and "#,##0.00" gives Number.
Shown shownByCode(const QString& code) {
    bool date = false, time = false, percent = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {  // quoted text
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed ends the scan, and the letters seen so far decide.
            if (end < 0) break;
            i = end;
            continue;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {  // an escaped or padding character
            // Together with the loop's own step this passes over the character after the mark, so
            // the d in "\d" does not make a date.
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {  // a colour, a condition or a locale; [h], [mm], [ss] are elapsed times
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // True when the brackets hold one letter repeated: "[hh]" counts as a time, "[Red]"
            // and "[$-409]" do not.
            if (!inner.isEmpty() && inner.count(inner.at(0)) == inner.size() &&
                (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m') || inner.at(0) == QLatin1Char('s')))
                time = true;
            i = end;
            continue;
        }
        if (c == QLatin1Char(';')) break;  // the first section decides
        const QChar l = c.toLower();
        // An m may be a month or minutes. Minutes stand beside h or s, and time wins below, so
        // "mm:ss" still gives DateTime.
        if (l == QLatin1Char('y') || l == QLatin1Char('d') || l == QLatin1Char('m')) date = true;
        if (l == QLatin1Char('h') || l == QLatin1Char('s')) time = true;
        if (c == QLatin1Char('%')) percent = true;
    }
    if (time) return Shown::DateTime;
    if (date) return Shown::Date;
    return percent ? Shown::Percent : Shown::Number;
}

// Built-in formats are known by number alone, without a code in the styles part: 14 is a date, 22
// a date with a time, 10 a percentage and 4 a plain number.
Shown shownByBuiltin(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if ((id >= 18 && id <= 22) || (id >= 45 && id <= 47)) return Shown::DateTime;
    if (id == 9 || id == 10) return Shown::Percent;
    return Shown::Number;
}

// Per cell style index (the "s" of a cell): how its numbers are shown.
std::vector<Shown> styleShown(const QByteArray& xml) {
    // Codes and cell styles are collected in one pass and joined after it, so neither has to come
    // first in the XML.
    QHash<int, QString> codes;
    std::vector<Shown> out;
    QXmlStreamReader x(xml);
    // Other lists of the styles part hold <xf> elements too; counting those would shift each style
    // index that cells use.
    bool inCellXfs = false;
    std::vector<int> xfFormats;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("numFmt"))
                codes.insert(attr(x, QLatin1String("numFmtId")).toInt(), attr(x, QLatin1String("formatCode")));
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                xfFormats.push_back(attr(x, QLatin1String("numFmtId")).toInt());
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    out.reserve(xfFormats.size());
    for (int id : xfFormats) {
        const auto it = codes.constFind(id);
        // A code given in the workbook goes before the built-in meaning of the same number.
        out.push_back(it != codes.constEnd() ? shownByCode(*it) : shownByBuiltin(id));
    }
    return out;
}

// The text of an <si> or <is> element, the reader on its start: its <t> texts joined, the phonetic
// runs (<rPh>) left out.
QString richText(QXmlStreamReader& x) {
    // Copied, because x.name() changes with each token; the end tag of this same element ends the
    // loop.
    const QString element = x.name().toString();
    QString text;
    // Depth inside <rPh>. The <t> texts in there spell out how the string is pronounced and would
    // otherwise be mixed into it.
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("rPh")) ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0) text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("rPh")) --phonetic;
            else if (x.name() == element) break;
        }
    }
    return unescapeXstring(text);
}

// "B12" -> column 1, row 11 (both from 0); false when it is no cell reference in the sheet's bounds.
bool parseReference(QStringView ref, int& column, int& row) {
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, so column 27 counted from 0.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Tested at each letter, so a long run of letters cannot overflow the int.
        if (col > kMaxColumns) return false;
        ++i;
    }
    // Letters and digits must both be there: "12" and "B" are refused.
    if (i == 0 || i == ref.size()) return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        if (!ref.at(i).isDigit() || ref.at(i).unicode() >= 128) return false;
        r = r * 10 + (ref.at(i).unicode() - '0');
        if (r > kMaxRows) return false;
    }
    if (r < 1) return false;
    // Set only once the whole reference has passed, so the caller's values stay as they were on
    // false.
    column = col - 1;
    row = int(r - 1);
    return true;
}

// A spreadsheet day number as a date and time; nullopt outside the years 1900 (1904) to 9999.
std::optional<QDateTime> serialDateTime(double serial, bool date1904) {
    // Day 2958465 is 31 December 9999 in the 1900 system. Counting from 1904 the same number lands
    // past 9999, which the year test below catches.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return std::nullopt;
    double days = std::floor(serial);
    qint64 ms = std::llround((serial - days) * 86400000.0);
    // Rounding can fill up the day: a fraction of 0.9999999999 becomes 86,400,000 ms, which QTime
    // cannot hold, so it turns into midnight of the next day.
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    // Day 61 is 1 March 1900 counted from 30 December 1899; day 1 is 1 January 1900 only when
    // counted from 31 December.
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was: the days before it are one off.
    if (!date1904 && days < 61) base = QDate(1899, 12, 31);
    const QDate d = base.addDays(qint64(days));
    if (!d.isValid() || d.year() > 9999) return std::nullopt;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Walks the sheet's XML once and places each cell in the grid. It keeps references to the strings,
// styles and progress callback, so these must outlive it, and its cell count is not reset, so one
// parser serves one sheet.
class SheetParser {
public:
    SheetParser(const std::vector<QString>& shared, const std::vector<Shown>& styles, bool date1904,
                const std::function<bool(int)>& progress)
        : shared_(shared), styles_(styles), date1904_(date1904), progress_(progress) {}

    std::optional<Failure> parse(const QByteArray& xml, std::vector<std::vector<SheetCell>>& rows) {
        QXmlStreamReader x(xml);
        // Rows and cells may leave out their position; these two then continue after the last one
        // read.
        int nextRow = 0;
        int rowIndex = -1;
        int nextColumn = 0;
        int lastPercent = -1;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("row")) {
                const QString r = attr(x, QLatin1String("r"));
                if (r.isEmpty()) {
                    rowIndex = nextRow;
                } else {
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    if (!ok || n < 1 || n > kMaxRows) return Failure{SheetReadError::Damaged, QStringLiteral("a row number is out of range")};
                    rowIndex = n - 1;
                }
                if (rowIndex >= kMaxRows) return Failure{SheetReadError::Damaged, QStringLiteral("the sheet has too many rows")};
                nextRow = rowIndex + 1;
                nextColumn = 0;
                if (progress_) {
                    // The sheet takes the share from 30 up: at half the XML, 30 + 35 = 65. The
                    // report is held at 99, leaving 100 to ParseXlsx once the parse has succeeded.
                    const int percent = 30 + int(70 * x.characterOffset() / std::max<qint64>(1, xml.size()));
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        if (!progress_(std::min(percent, 99))) return Failure{SheetReadError::Cancelled, QString()};
                    }
                }
            } else if (x.name() == QLatin1String("c")) {
                if (rowIndex < 0) return Failure{SheetReadError::Damaged, QStringLiteral("a cell stands outside a row")};
                // The defaults apply when the cell has no reference; a reference sets both column
                // and row, even to a row other than the enclosing one.
                int column = nextColumn, row = rowIndex;
                const QString ref = attr(x, QLatin1String("r"));
                if (!ref.isEmpty() && !parseReference(ref, column, row))
                    return Failure{SheetReadError::Damaged, QStringLiteral("the cell reference %1 is not valid").arg(ref.left(20))};
                // This catches cells counted on without a reference, as parseReference has its own
                // bound.
                if (column >= kMaxColumns) return Failure{SheetReadError::Damaged, QStringLiteral("a row has too many columns")};
                nextColumn = column + 1;
                SheetCell cell;
                if (auto failure = readCell(x, cell)) return failure;
                // A cell with formatting alone does not widen the grid. A formula without a value
                // is kept, so that its flag reaches the caller. nextColumn has already moved on
                // either way.
                if (cell.empty() && !cell.formula) continue;
                if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
                std::vector<SheetCell>& cells = rows[size_t(row)];
                if (column >= int(cells.size())) {
                    // Only the growth is counted: a row of 3 cells that receives column 9 adds 9 +
                    // 1 - 3 = 7, gaps included. The limit is tested before the memory is taken.
                    cellCount_ += column + 1 - qint64(cells.size());
                    if (cellCount_ > kMaxCells) return Failure{SheetReadError::Damaged, QStringLiteral("the sheet is too large")};
                    cells.resize(size_t(column) + 1);
                }
                // When two cells name the same position, the later one replaces the earlier.
                cells[size_t(column)] = std::move(cell);
            }
        }
        // An XML error also ends the loop, so a damaged sheet is told from a finished one only
        // here.
        if (x.hasError()) return Failure{SheetReadError::Damaged, QStringLiteral("the sheet's XML is damaged: %1").arg(x.errorString())};
        return std::nullopt;
    }

private:
    // The reader on a <c> start; leaves it on the </c>.
    std::optional<Failure> readCell(QXmlStreamReader& x, SheetCell& cell) {
        const QString type = attr(x, QLatin1String("t"));
        const QString styleText = attr(x, QLatin1String("s"));
        // A cell without a style uses style 0, the first of the list.
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();
        QString v;
        bool hasV = false;
        QString inlineText;
        bool hasInline = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("v")) {
                    // Each child is consumed up to its own end tag, so the </c> seen by this loop
                    // belongs to this cell.
                    v = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasV = true;
                } else if (x.name() == QLatin1String("f")) {
                    cell.formula = true;
                    x.skipCurrentElement();  // the formula's text is never data
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = richText(x);
                    hasInline = true;
                } else {
                    x.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) {
                break;
            }
        }
        // Tested before the value is used, since a text cut off by the error could still look
        // valid.
        if (x.hasError()) return Failure{SheetReadError::Damaged, QStringLiteral("the sheet's XML is damaged: %1").arg(x.errorString())};

        if (type == QLatin1String("inlineStr")) {
            if (hasInline) cell.value = inlineText;
            return std::nullopt;
        }
        // A formula never calculated has an empty value: nothing to take over.
        if (!hasV || (type != QLatin1String("str") && v.trimmed().isEmpty())) return std::nullopt;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qlonglong index = v.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qlonglong(shared_.size()))
                return Failure{SheetReadError::Damaged, QStringLiteral("a cell names a shared string that is not there")};
            // richText has already resolved the escapes of shared strings; the "str" texts below
            // come straight from <v> and still need it.
            cell.value = shared_[size_t(index)];
        } else if (type == QLatin1String("str")) {
            cell.value = unescapeXstring(v);
        } else if (type == QLatin1String("b")) {
            cell.value = v.trimmed() == QLatin1String("1") || v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (type == QLatin1String("e")) {
            // An error value (#DIV/0! and the like) holds nothing to take over.
        } else if (type == QLatin1String("d")) {
            const QString iso = v.trimmed();
            // Ten characters are a date alone, as in "2024-03-05". Longer texts are cut to 19,
            // "2024-03-05T14:30:00", which drops fractions of a second and a zone.
            if (iso.size() <= 10) {
                const QDate d = QDate::fromString(iso, Qt::ISODate);
                if (!d.isValid()) return Failure{SheetReadError::Damaged, QStringLiteral("a date cell is not valid")};
                cell.value = d;
            } else {
                const QDateTime dt = QDateTime::fromString(iso.left(19), Qt::ISODate);
                if (!dt.isValid()) return Failure{SheetReadError::Damaged, QStringLiteral("a date cell is not valid")};
                cell.value = dt;
            }
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            const auto d = number(v);
            if (!d) return Failure{SheetReadError::Damaged, QStringLiteral("a number cell is not valid")};
            // A style index outside the table shows the value as a plain number instead of
            // failing.
            const Shown shown = style >= 0 && style < int(styles_.size()) ? styles_[size_t(style)] : Shown::Number;
            // Only a flag: a cell showing 25% keeps the value 0.25.
            if (shown == Shown::Percent) cell.percent = true;
            if (shown == Shown::Date || shown == Shown::DateTime) {
                // A number that is no valid date, such as a negative one, falls through and is
                // kept as a number.
                if (const auto dt = serialDateTime(*d, date1904_)) {
                    if (shown == Shown::Date) cell.value = dt->date();
                    else cell.value = *dt;
                    return std::nullopt;
                }
            }
            cell.value = *d;
        } else {
            // An unknown type fails the sheet, so that no value is dropped unnoticed.
            return Failure{SheetReadError::Damaged, QStringLiteral("a cell has the unknown type %1").arg(type.left(10))};
        }
        return std::nullopt;
    }

    const std::vector<QString>& shared_;
    const std::vector<Shown>& styles_;
    bool date1904_;
    const std::function<bool(int)>& progress_;
    // The sum of the row lengths, empty cells in the gaps included; held to kMaxCells.
    qint64 cellCount_ = 0;
};

// Sets no message number; ParseSheetFile adds it.
SheetReadResult failed(SheetReadError e, const QString& detail) {
    SheetReadResult r;
    r.error = e;
    r.detail = detail;
    return r;
}

}  // namespace

SheetReadResult ParseXlsx(const QByteArray& bytes, const std::function<bool(int)>& progress) {
    // QBuffer needs an array it may modify. Declared before the buffer and the zip, it is
    // destroyed after both.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) return failed(SheetReadError::Damaged, QStringLiteral("the zip of the workbook cannot be opened"));
    Workbook wb{&zip, std::nullopt};
    // A failure noted while unpacking goes before the given detail, so a damaged part is not
    // reported as an absent one.
    auto fail = [&](const QString& detail) {
        return wb.failure ? failed(wb.failure->error, wb.failure->detail) : failed(SheetReadError::Damaged, detail);
    };
    if (progress && !progress(0)) return failed(SheetReadError::Cancelled, QString());

    // The workbook part: named by the package's relationships, else where workbooks are kept.
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    if (const auto rels = wb.entry(QStringLiteral("_rels/.rels"))) {
        // Only the end of the type is compared, because the transitional and strict forms of the
        // format use different prefixes.
        for (const Relationship& r : relationships(*rels, QString()))
            if (r.type.endsWith(QLatin1String("/officeDocument"))) workbookPath = r.target;
    }
    const auto workbook = wb.entry(workbookPath);
    if (!workbook) return fail(QStringLiteral("the workbook has no workbook part"));
    // "xl/workbook.xml" gives the folder "xl" and the relationships path
    // "xl/_rels/workbook.xml.rels".
    const QString folder = workbookPath.contains(QLatin1Char('/')) ? workbookPath.section(QLatin1Char('/'), 0, -2) : QString();
    const QString relsPath = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
                             workbookPath.section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    if (const auto r = wb.entry(relsPath)) rels = relationships(*r, folder);
    // Absent relationships are accepted, damaged ones are not.
    if (wb.failure) return fail(QString());

    QString firstSheetId;
    bool date1904 = false;
    {
        QXmlStreamReader x(*workbook);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QString v = attr(x, QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                // Compared without the namespace prefix, which is the file's own choice; the
                // separate attribute sheetId does not match.
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id")) firstSheetId = a.value().toString();
                // Being non-empty, the mark also keeps a later <sheet> from being taken for the
                // first.
                if (firstSheetId.isEmpty()) firstSheetId = QStringLiteral("\x01");  // no relationship: the first sheet part
            }
        }
        if (x.hasError()) return fail(QStringLiteral("the workbook's XML is damaged: %1").arg(x.errorString()));
    }
    if (firstSheetId.isEmpty()) return fail(QStringLiteral("the workbook has no sheet"));
    QString sheetPath = rels.contains(firstSheetId) ? rels.value(firstSheetId).target
                                                    : (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("worksheets/sheet1.xml");
    QString sharedPath, stylesPath;
    // Parts that no relationship names are looked for beside the workbook under their usual names.
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings"))) sharedPath = r.target;
        else if (r.type.endsWith(QLatin1String("/styles"))) stylesPath = r.target;
    }
    if (sharedPath.isEmpty()) sharedPath = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("sharedStrings.xml");
    if (stylesPath.isEmpty()) stylesPath = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("styles.xml");

    std::vector<QString> shared;
    if (const auto xml = wb.entry(sharedPath)) {
        QXmlStreamReader x(*xml);
        while (!x.atEnd()) {
            // Each <si> adds an entry, even an empty one, because a cell names its string by
            // position.
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si")) shared.push_back(richText(x));
        }
        if (x.hasError()) return fail(QStringLiteral("the shared strings are damaged: %1").arg(x.errorString()));
    }
    // A workbook without shared strings passes here; a cell that refers to one then fails in
    // readCell.
    if (wb.failure) return fail(QString());
    if (progress && !progress(20)) return failed(SheetReadError::Cancelled, QString());
    std::vector<Shown> styles;
    // Without a styles part the table stays empty, and dates stored as day numbers come out as
    // plain numbers.
    if (const auto xml = wb.entry(stylesPath)) styles = styleShown(*xml);
    if (wb.failure) return fail(QString());

    const auto sheet = wb.entry(sheetPath);
    if (!sheet) return fail(QStringLiteral("the workbook's first sheet is missing"));
    if (progress && !progress(30)) return failed(SheetReadError::Cancelled, QString());

    SheetReadResult result;
    SheetParser parser(shared, styles, date1904, progress);
    // The grid is filled in place; on a failure it is dropped along with the local result.
    if (const auto failure = parser.parse(*sheet, result.grid.rows)) return failed(failure->error, failure->detail);
    if (progress && !progress(100)) return failed(SheetReadError::Cancelled, QString());
    return result;
}

}  // namespace vd::sheetfiles
