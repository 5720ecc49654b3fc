#pragma once
// Reads an .xlsx file back the way a spreadsheet program would: the cells of one sheet with
// their shared strings resolved and the number format each cell is shown with.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace vd::test {

struct XlsxCell {
    QString value;   // the text, or the stored number as written
    QString format;  // the number format code ("0.00", "yyyy-mm-dd"); empty for the general one
};

struct XlsxSheet {
    QString name;
    std::vector<std::vector<XlsxCell>> rows;  // from row 1; a missing cell is empty
};

// Every sheet of the workbook in tab order; empty when the file is no readable workbook.
std::vector<XlsxSheet> ReadXlsx(const QString& path);

// The first python3 with openpyxl, to read a workbook back as another program would; empty when
// there is none.
inline QString PythonWithOpenpyxl() {
    for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
    }
    return {};
}

// The active sheet of a workbook as openpyxl reads it: a line per row, its cells joined by "|"
// (an empty cell empty). `installed` false when there is no python3 with openpyxl; `ok` false
// when the read failed (`error` its message).
struct OpenpyxlRead {
    bool installed = false;
    bool ok = false;
    QStringList rows;
    QString error;
};
inline OpenpyxlRead ReadWithOpenpyxl(const QString& path) {
    OpenpyxlRead out;
    const QString python = PythonWithOpenpyxl();
    if (python.isEmpty()) return out;
    out.installed = true;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                          "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                          "for row in ws.iter_rows(values_only=True):\n"
                                                          "    print('|'.join('' if v is None else str(v) for v in row))\n"),
                     path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    out.ok = true;
    out.rows = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return out;
}

}  // namespace vd::test
