/*
 * Reads a spreadsheet by running a separate program on it and decoding the grid that program
 * prints. ReadSheetFile checks the file's first bytes, starts the child, polls its standard error
 * for progress and error lines, then turns its exit code and standard output into a
 * SheetReadResult. A returned grid is looked up by position or by header name, and any miss gives
 * one shared empty cell instead of an error. The program path is process-wide state, consulted at
 * the start of each read.
 */
#include "core/base/sheet_reader.h"

#include "core/base/base_log.h"
#include "core/base/sheet_wire.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

namespace vd {

QString SheetCell::text() const {
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Below 1e15 a whole double converts to qint64 exactly, so 12.0 gives "12" with no
        // exponent. The isfinite test keeps NaN and infinities away from the integer cast.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.isNull() ? QString() : value.toString();
    }
}

namespace {
// A static cell, so that lookups returning a reference have something lasting to refer to when
// nothing matches.
const SheetCell& emptyCell() {
    static const SheetCell cell;
    return cell;
}
}  // namespace

int SheetGrid::rowCount() const { return int(rows.size()); }

// Rows may differ in length, so this scans them all on every call; no rows gives 0.
int SheetGrid::columnCount() const {
    size_t widest = 0;
    for (const auto& row : rows) widest = std::max(widest, row.size());
    return int(widest);
}

const SheetCell& SheetGrid::cell(int row, int column) const {
    // The column is checked against this row's own length, not columnCount(): in a row of three
    // cells, column 3 is empty even if other rows are wider. Negatives are refused before the
    // casts to size_t, which would make them huge.
    if (row < 0 || column < 0 || row >= int(rows.size()) || column >= int(rows[size_t(row)].size())) return emptyCell();
    return rows[size_t(row)][size_t(column)];
}

// Compares header text, so a numeric header 2024.0 is found as "2024". With duplicate headers the
// leftmost wins.
int SheetGrid::columnOf(const QString& name, Qt::CaseSensitivity cs) const {
    if (name.isEmpty() || rows.empty()) return -1;
    const auto& header = rows.front();
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c].text().compare(name, cs) == 0) return int(c);
    return -1;
}

// Searches the header anew on each call; a loop over many rows can call columnOf once and then use
// cell().
const SheetCell& SheetGrid::valueAt(int row, const QString& name, Qt::CaseSensitivity cs) const {
    const int column = columnOf(name, cs);
    return column < 0 ? emptyCell() : cell(row, column);
}

namespace {

QString& programOverride() {
    static QString path;
    return path;
}

// Leaves the grid at its default, which is how every failed read comes back without rows.
SheetReadResult failure(SheetReadError e, int message, const QString& detail) {
    SheetReadResult r;
    r.error = e;
    r.message = message;
    r.detail = detail;
    return r;
}

int messageOf(SheetReadError e) {
    switch (e) {
    case SheetReadError::None: return 0;
    case SheetReadError::NotFound: return kSheetNotFoundMessage;
    case SheetReadError::UnknownFormat: return kSheetUnknownFormatMessage;
    case SheetReadError::Damaged: return kSheetDamagedMessage;
    case SheetReadError::Cancelled: return kSheetCancelledMessage;
    }
    return kSheetDamagedMessage;
}

}  // namespace

QString SheetReaderProgram() {
    if (!programOverride().isEmpty()) return programOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velsheet");
}

// An empty path brings back the default beside the application.
void SetSheetReaderProgram(const QString& path) { programOverride() = path; }

// Blocks until the child has ended, calling `progress` on the caller's own thread. An empty
// `progress` means no reports and no way to cancel.
SheetReadResult ReadSheetFile(const QString& path, const std::function<bool(int)>& progress) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return failure(SheetReadError::NotFound, kSheetNotFoundMessage, QString());
    // Peeking is enough because only the leading signature matters; a file too short to hold one
    // comes out as Unknown.
    const SheetFileKind kind = SheetFileKindOf(file.peek(8));
    file.close();
    if (kind == SheetFileKind::Unknown) return failure(SheetReadError::UnknownFormat, kSheetUnknownFormatMessage, QString());
    if (progress && !progress(0)) return failure(SheetReadError::Cancelled, kSheetCancelledMessage, QString());

    const QString program = SheetReaderProgram();
    QProcess reader;
    reader.setProgram(program);
    // Made absolute so that the child need not share this process's idea of a relative path.
    reader.setArguments({QFileInfo(path).absoluteFilePath()});
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(30000)) {
        qCWarning(lcBase).noquote() << "the spreadsheet reader could not be started:" << program;
        // The error kind is the same as for a damaged file; only the message number and the
        // program path in the detail tell the two apart.
        return failure(SheetReadError::Damaged, kSheetReaderMissingMessage, program);
    }
    QByteArray errors;  // what the reader wrote to its standard error, not yet taken as lines
    QString detail;
    bool cancelled = false;
    // Output arrives in arbitrary pieces, so an unfinished line stays in `errors` until its
    // newline comes: "p 4" followed by "2\n" is reported once, as 42.
    auto takeLines = [&]() {
        errors += reader.readAllStandardError();
        qsizetype nl;
        while ((nl = errors.indexOf('\n')) >= 0) {
            const QByteArray line = errors.left(nl);
            errors.remove(0, nl + 1);
            if (line.startsWith("p ")) {
                // Capped at 99 because 100 is reported only after the grid has been decoded. Once
                // cancelled, `progress` isn't called again.
                if (progress && !cancelled && !progress(std::clamp(line.mid(2).toInt(), 0, 99))) cancelled = true;
            } else if (line.startsWith("e ")) {
                // A later "e " line replaces an earlier one, and the text is used only if the exit
                // code reports an error.
                detail = QString::fromUtf8(line.mid(2));
            }
        }
    };
    while (!reader.waitForFinished(25)) {
        // waitForFinished also returns false when the process has already ended, so without this
        // test the loop might never leave.
        if (reader.state() == QProcess::NotRunning) break;
        takeLines();
        if (cancelled) {
            reader.kill();
            // Waits for the killed child to be gone before the QProcess is destroyed.
            reader.waitForFinished(-1);
            return failure(SheetReadError::Cancelled, kSheetCancelledMessage, QString());
        }
    }
    // Collects what was written between the last poll and the exit, which may include the line
    // that explains the error.
    takeLines();
    if (cancelled) return failure(SheetReadError::Cancelled, kSheetCancelledMessage, QString());
    // Tested before the exit code, which means nothing after a crash.
    if (reader.exitStatus() != QProcess::NormalExit) {
        qCWarning(lcBase).noquote() << "the spreadsheet reader stopped on" << path;
        return failure(SheetReadError::Damaged, kSheetDamagedMessage, QStringLiteral("the reader stopped on this file"));
    }
    const int code = reader.exitCode();
    if (code != 0) {
        // For example, exit code 12 gives 2, UnknownFormat. Codes outside 11 to 14, such as 1,
        // count as Damaged.
        const int e = code - sheetwire::kErrorExitBase;
        const SheetReadError error = e >= int(SheetReadError::NotFound) && e <= int(SheetReadError::Cancelled)
                                         ? SheetReadError(e)
                                         : SheetReadError::Damaged;
        return failure(error, messageOf(error), detail);
    }
    SheetReadResult result;
    const QByteArray bytes = reader.readAllStandardOutput();
    QDataStream in(bytes);
    // Must match the stream version the child writes with, since the encoding of Qt types depends
    // on it.
    in.setVersion(QDataStream::Qt_6_0);
    // Rows decoded before a failure are dropped along with `result`.
    if (!sheetwire::readGrid(in, result.grid.rows))
        return failure(SheetReadError::Damaged, kSheetDamagedMessage, QStringLiteral("the reader's answer is incomplete"));
    if (progress && !progress(100)) return failure(SheetReadError::Cancelled, kSheetCancelledMessage, QString());
    return result;
}

}  // namespace vd
