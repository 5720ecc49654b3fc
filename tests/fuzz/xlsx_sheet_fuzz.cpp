// The .xlsx parser on any bytes: zips that are cut short, damaged or bombs, workbook parts that
// name missing or strange parts, sheets with wild references, styles and shared-string indexes.
#include "core/base/sheet_files/sheet_files.h"
#include "tests/fuzz/sheet_fuzz.h"

using namespace vd;

namespace {
// QuaZip warns on every zip that points past its end: the runs stay readable without them.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int last = -1;
    const SheetReadResult r = sheetfiles::ParseXlsx(fuzz::bytesOf(data, size), [&](int percent) {
        FUZZ_CHECK(percent >= 0 && percent <= 100);
        FUZZ_CHECK(percent >= last);
        last = percent;
        return true;
    });
    fuzz::checkSheet(r);
    return 0;
}
