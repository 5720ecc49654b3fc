#include "tests/support/xlsx_reader.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <iostream>

namespace vd::test {

namespace {

QString unescaped(const QString& t) {
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] != QLatin1Char('\\') || i + 1 == t.size()) {
            out += t[i];
            continue;
        }
        const QChar n = t[++i];
        out += n == QLatin1Char('t') ? QChar(u'\t') : n == QLatin1Char('n') ? QChar(u'\n') : n;
    }
    return out;
}

}  // namespace

std::vector<XlsxSheet> ReadXlsx(const QString& path) {
    QProcess p;
    p.start(QStringLiteral(XLSX_DUMP), {path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Said, so that a workbook that reads back empty tells whether it was there at all.
        const QFileInfo file(path);
        std::cerr << "ReadXlsx: " << path.toStdString() << (file.exists() ? " exists, " : " does not exist, ")
                  << file.size() << " bytes; the reader " << (p.state() == QProcess::NotRunning ? "ended" : "hung")
                  << " with status " << p.exitStatus() << ", code " << p.exitCode() << ", error " << p.error()
                  << ": " << p.readAllStandardError().toStdString() << std::endl;
        return {};
    }
    std::vector<XlsxSheet> sheets;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.first() == QLatin1String("S") && f.size() == 2) {
            sheets.push_back({unescaped(f[1]), {}});
        } else if (f.first() == QLatin1String("C") && f.size() == 5 && !sheets.empty()) {
            auto& rows = sheets.back().rows;
            const int row = f[1].toInt(), col = f[2].toInt();
            if (int(rows.size()) <= row) rows.resize(size_t(row + 1));
            if (int(rows[size_t(row)].size()) <= col) rows[size_t(row)].resize(size_t(col + 1));
            rows[size_t(row)][size_t(col)] = {unescaped(f[4]), unescaped(f[3])};
        }
    }
    return sheets;
}

}  // namespace vd::test
