// .xls files of any bytes through ReadSheetFile as the desk reads them. freexl, which parses them,
// is a system library that reads past its buffers on some damaged files, so the desk never runs
// it in its own process: the reader program does (core/base/sheet_reader.h). The properties: the
// desk's side never crashes, a file is either read into a sound grid or refused with a message
// number and no grid, whatever happens to the reader program.
#include "core/base/sheet_reader.h"
#include "tests/fuzz/sheet_fuzz.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    SetSheetReaderProgram(QStringLiteral(VELSHEET_PROGRAM));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.xls"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(fuzz::bytesOf(data, size));
    }
    const SheetReadResult r = ReadSheetFile(path, [](int percent) {
        FUZZ_CHECK(percent >= 0 && percent <= 100);
        return true;
    });
    FUZZ_CHECK(r.ok() == (r.message == 0));
    if (!r.ok()) FUZZ_CHECK(r.message >= kSheetNotFoundMessage && r.message <= kSheetReaderMissingMessage);
    fuzz::checkSheet(r);
    return 0;
}
