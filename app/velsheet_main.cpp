// The reader program of spreadsheet files: velsheet <file> reads the first sheet of an .xls or
// .xlsx workbook whole and writes it to standard output (core/base/sheet_wire.h), its progress as
// lines "p <percent>" and an error as a line "e <detail>" on standard error. Exit code 0 when the
// grid was written, else 10 + the reader's error. The program that runs it stops it to cancel.
#include "core/base/sheet_files/sheet_files.h"
#include "core/base/sheet_wire.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: velsheet <file>\n", stderr);
        return 2;
    }
    const vd::SheetReadResult r = vd::sheetfiles::ParseSheetFile(args.at(1), [](int percent) {
        std::fprintf(stderr, "p %d\n", percent);
        std::fflush(stderr);
        return true;
    });
    if (!r.ok()) {
        QString detail = r.detail;
        detail.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "e %s\n", detail.toUtf8().constData());
        return vd::sheetwire::kErrorExitBase + int(r.error);
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return vd::sheetwire::kErrorExitBase + int(vd::SheetReadError::Damaged);
    {
        QDataStream s(&out);
        s.setVersion(QDataStream::Qt_6_0);
        vd::sheetwire::writeGrid(s, r.grid.rows);
        if (s.status() != QDataStream::Ok) return vd::sheetwire::kErrorExitBase + int(vd::SheetReadError::Damaged);
    }
    out.flush();
    return 0;
}
