/*
 * Writes sheets of typed columns to an .xlsx file through libxlsxwriter. The workbook is built
 * under a temporary name in the target's folder and renamed to the target only once it has closed
 * without error, so a failure before that leaves an existing target as it was. Each failure after
 * the temporary file is made removes it and reports a reason through `error`.
 */
#include "core/base/spreadsheet.h"

#include "core/base/money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>

#include <cstdio>

namespace vd {

namespace {

QString tabName(const QString& name, int index) {
    QString out = name;
    for (QChar& c : out)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char(' ');
    out = out.left(31).trimmed();
    return out.isEmpty() ? QStringLiteral("Sheet%1").arg(index + 1) : out;
}

lxw_datetime excelDate(const QDate& d) {
    // Zeroed first, so the time part stays at midnight and the cell holds a plain date.
    lxw_datetime t{};
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool WriteXlsx(const QString& path, const std::vector<Sheet>& sheets, QString* error) {
    const QFileInfo target(path);
    // The same folder keeps the rename within one file system, and the random part keeps
    // simultaneous writes to one target apart.
    const QString temp = target.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray tempName = QFile::encodeName(temp);
    // The file is private from its first byte: made empty and owner-only before anything is
    // written into it (the writer truncates it and keeps its rights).
    {
        // The inner block closes this handle before the library opens the file by name.
        QFile made(temp);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(error, QStringLiteral("cannot make %1").arg(temp));
        if (!made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            made.remove();
            return fail(error, QStringLiteral("cannot make %1 private").arg(temp));
        }
    }
    lxw_workbook_options options{};
    // Cell data is held in memory until workbook_close writes it out.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        QFile::remove(temp);
        return fail(error, QStringLiteral("cannot make %1").arg(temp));
    }
    // The formats belong to the workbook and are freed with it, so they must not be used after
    // workbook_close.
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* moneyFormat = workbook_add_format(book);
    format_set_num_format(moneyFormat, "0.00");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");

    for (size_t s = 0; s < sheets.size(); ++s) {
        const Sheet& sheet = sheets[s];
        const QByteArray name = tabName(sheet.name, int(s)).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
        if (!ws) {
            // Closing is what frees the workbook, and it may write the file as well, so the
            // removal comes after it.
            workbook_close(book);
            QFile::remove(temp);
            return fail(error, QStringLiteral("cannot add the sheet %1").arg(sheet.name));
        }
        for (size_t c = 0; c < sheet.columns.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), sheet.columns[c].title.toUtf8().constData(), bold);
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            // Row 0 holds the titles, so data row 0 lands on sheet row 1.
            const lxw_row_t row = lxw_row_t(r + 1);
            const std::vector<QVariant>& cells = sheet.rows[r];
            // Cells beyond the last column are dropped, and a short row leaves the rest of its
            // columns blank.
            for (size_t c = 0; c < sheet.columns.size() && c < cells.size(); ++c) {
                const QVariant& v = cells[c];
                if (!v.isValid() || v.isNull()) continue;
                const lxw_col_t col = lxw_col_t(c);
                switch (sheet.columns[c].kind) {
                case SheetCellKind::Text: worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr); break;
                case SheetCellKind::Number: worksheet_write_number(ws, row, col, v.toDouble(), nullptr); break;
                case SheetCellKind::Money:
                    // Rounds the stored value itself, since the "0.00" format would change only
                    // how it is shown.
                    worksheet_write_number(ws, row, col, RoundToCents(Money::fromVariant(v)).toDouble(), moneyFormat);
                    break;
                case SheetCellKind::Date: {
                    const QDate d = v.toDate();
                    // A value that gives no valid date leaves the cell blank and the write goes
                    // on.
                    if (!d.isValid()) break;
                    lxw_datetime t = excelDate(d);
                    worksheet_write_datetime(ws, row, col, &t, dateFormat);
                    break;
                }
                }
            }
        }
    }
    // Frees the workbook even when it reports an error, so `book` must not be touched from here
    // on.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(temp);
        return fail(error, QString::fromUtf8(lxw_strerror(closed)));
    }
    // On POSIX systems this replaces an existing target in one step, so a reader sees either the
    // old file or the complete new one.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    }
    return true;
}

}  // namespace vd
