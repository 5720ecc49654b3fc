#pragma once
// Reads an .xlsx file back the way a spreadsheet program would: the cells of one sheet with
// their shared strings resolved and the number format each cell is shown with.
#include <QProcess>
#include <QString>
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

}  // namespace vd::test
