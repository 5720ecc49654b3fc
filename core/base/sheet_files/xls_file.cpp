/*
 * Reads the first sheet of an .xls workbook through freexl into a grid of typed cells, and picks
 * the parser for either kind of workbook by the file's first bytes. ParseSheetFile sends .xls
 * files to freexl by path and .xlsx files to ParseXlsx as bytes in memory, then passes failures
 * through failed() so that they carry a message number. A progress callback that returns false
 * cancels the read at the next report.
 */
#include "core/base/sheet_files/sheet_files.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace vd::sheetfiles {

namespace {

SheetReadResult failed(SheetReadError e, const QString& detail) {
    SheetReadResult r;
    r.error = e;
    r.detail = detail;
    switch (e) {
    case SheetReadError::None: break;
    case SheetReadError::NotFound: r.message = kSheetNotFoundMessage; break;
    case SheetReadError::UnknownFormat: r.message = kSheetUnknownFormatMessage; break;
    case SheetReadError::Damaged: r.message = kSheetDamagedMessage; break;
    case SheetReadError::Cancelled: r.message = kSheetCancelledMessage; break;
    }
    return r;
}

// The handle is closed on every way out, also after a failed open (freexl asks for it).
struct XlsHandle {
    // Stays null until freexl_open fills it, so the destructor has nothing to close when no handle
    // was given.
    const void* handle = nullptr;
    ~XlsHandle() {
        if (handle) freexl_close(handle);
    }
};

}  // namespace

SheetReadResult ParseXlsFile(const QString& path, const std::function<bool(int)>& progress) {
    if (progress && !progress(0)) return failed(SheetReadError::Cancelled, QString());
    XlsHandle xls;
    const QByteArray native = QFile::encodeName(path);
    const int opened = freexl_open(native.constData(), &xls.handle);
    if (opened == FREEXL_FILE_NOT_FOUND) return failed(SheetReadError::NotFound, QString());
    if (opened != FREEXL_OK) return failed(SheetReadError::Damaged, QStringLiteral("the workbook cannot be read (freexl %1)").arg(opened));
    unsigned int info = 0;
    // Only a definite answer stops the read; when the query itself fails, reading goes on.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failed(SheetReadError::Damaged, QStringLiteral("the workbook is protected by a password"));
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        return failed(SheetReadError::Damaged, QStringLiteral("the workbook has no sheet"));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount) != FREEXL_OK)
        return failed(SheetReadError::Damaged, QStringLiteral("the sheet's size cannot be read"));
    // Widened to 64 bits because the product of the two counts can pass 32 bits, and tested before
    // the rows are allocated.
    if (qint64(rowCount) * qint64(columnCount) > kMaxCells) return failed(SheetReadError::Damaged, QStringLiteral("the sheet is too large"));
    if (progress && !progress(30)) return failed(SheetReadError::Cancelled, QString());

    SheetReadResult result;
    auto& rows = result.grid.rows;
    rows.resize(rowCount);
    size_t lastRow = 0;
    int lastPercent = 30;
    for (unsigned int r = 0; r < rowCount; ++r) {
        if (progress) {
            // Reading the cells takes the share from 30 to 100: row 50 of 200 gives 30 + 3500 /
            // 200 = 47. The callback runs only when the whole percentage changes.
            const int percent = 30 + int(qint64(70) * r / std::max(1u, rowCount));
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) return failed(SheetReadError::Cancelled, QString());
            }
        }
        std::vector<SheetCell>& cells = rows[r];
        cells.resize(columnCount);
        size_t width = 0;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                return failed(SheetReadError::Damaged, QStringLiteral("a cell cannot be read"));
            SheetCell& cell = cells[c];
            switch (v.type) {
            // Whole numbers become doubles too, so the grid has one numeric type.
            case FREEXL_CELL_INT: cell.value = double(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cell.value = v.value.double_value; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (v.value.text_value) cell.value = QString::fromUtf8(v.value.text_value);
                break;
            // freexl hands dates over as text. Text that does not parse leaves the cell empty
            // instead of failing the sheet.
            case FREEXL_CELL_DATE: {
                const QDate d = v.value.text_value ? QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd")) : QDate();
                if (d.isValid()) cell.value = d;
                break;
            }
            case FREEXL_CELL_DATETIME: {
                const QDateTime dt = v.value.text_value
                                         ? QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                         : QDateTime();
                if (dt.isValid()) cell.value = dt;
                break;
            }
            case FREEXL_CELL_TIME: {
                // A time alone is a date-time on the spreadsheet's day 0, as in the .xlsx reader.
                const QTime t = v.value.text_value ? QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("hh:mm:ss")) : QTime();
                if (t.isValid()) cell.value = QDateTime(QDate(1899, 12, 30), t);
                break;
            }
            default: break;
            }
            // One past the last filled cell: with only A and C filled the width is 3, and the
            // empty B stays so that C keeps its column.
            if (!cell.empty()) width = size_t(c) + 1;
        }
        cells.resize(width);
        if (width > 0) lastRow = size_t(r) + 1;
    }
    // Empty rows at the end go, while those between filled rows stay so that row numbers still
    // match the sheet.
    rows.resize(lastRow);
    if (progress && !progress(100)) return failed(SheetReadError::Cancelled, QString());
    return result;
}

SheetReadResult ParseSheetFile(const QString& path, const std::function<bool(int)>& progress) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return failed(SheetReadError::NotFound, QString());
    SheetReadResult r;
    // peek leaves the read position at the start, so readAll below still gets the first eight
    // bytes.
    switch (SheetFileKindOf(f.peek(8))) {
    case SheetFileKind::Unknown: return failed(SheetReadError::UnknownFormat, QString());
    case SheetFileKind::Xls:
        // freexl opens the file again by its path, so this handle is given up first.
        f.close();
        r = ParseXlsFile(path, progress);
        break;
    case SheetFileKind::Xlsx: {
        const QByteArray bytes = f.readAll();  // the whole file first
        // readAll returns what it got even after an error, so only error() tells a short read from
        // a whole file.
        if (f.error() != QFileDevice::NoError) return failed(SheetReadError::Damaged, QStringLiteral("the file cannot be read"));
        f.close();
        r = ParseXlsx(bytes, progress);
        break;
    }
    }
    // ParseXlsx reports an error without a message number; rebuilding the result here adds it and
    // drops a partly filled grid.
    if (!r.ok()) return failed(r.error, r.detail);
    return r;
}

}  // namespace vd::sheetfiles
