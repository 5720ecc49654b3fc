// The line list of TABLEPLUS and TABLEUPDATE on any text. The first byte chooses three or four
// fields a line. A list gives exactly the lines its count says or is refused with nothing; each
// line it gives has 1 to 9999 units and an amount of at least 0; the lines given, written again,
// read back as themselves, and the same list cut by its last field is refused.
#include "online/handheld_table_lines.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

namespace {

QString written(const std::vector<HandheldTableLineInput>& lines, bool withMember) {
    QStringList f{QString::number(lines.size())};
    for (const HandheldTableLineInput& l : lines) {
        f << QString::number(l.productId < 0 ? 0 : l.productId) << QString::number(l.quantity) << l.amount.toString();
        if (withMember) f << QString::number(l.memberIdent);
    }
    return f.join(QLatin1Char(';'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool withMember = data[0] & 1;
    const QString text = QString::fromLatin1(fuzz::bytesOf(data + 1, size - 1));
    const HandheldTableLines r = ParseHandheldTableLines(text, withMember);
    if (r.refused) {
        FUZZ_CHECK(r.lines.empty());
        return 0;
    }
    bool ok = false;
    const int count = text.section(QLatin1Char(';'), 0, 0).toInt(&ok);
    FUZZ_CHECK_EQ(int(r.lines.size()), ok && count > 0 ? count : 0);
    for (const HandheldTableLineInput& l : r.lines) {
        FUZZ_CHECK(l.quantity >= 1 && l.quantity <= kHandheldMaxLineQuantity);
        FUZZ_CHECK(l.amount >= Money());
        FUZZ_CHECK(l.memberIdent >= 0);
    }
    if (r.lines.empty()) return 0;
    const QString again = written(r.lines, withMember);
    const HandheldTableLines back = ParseHandheldTableLines(again, withMember);
    FUZZ_CHECK(!back.refused);
    FUZZ_CHECK_EQ(int(back.lines.size()), int(r.lines.size()));
    for (size_t i = 0; i < r.lines.size(); ++i) {
        FUZZ_CHECK_EQ(back.lines[i].quantity, r.lines[i].quantity);
        FUZZ_CHECK(back.lines[i].amount == r.lines[i].amount);
        FUZZ_CHECK_EQ(back.lines[i].memberIdent, r.lines[i].memberIdent);
    }
    FUZZ_CHECK(ParseHandheldTableLines(again.left(again.lastIndexOf(QLatin1Char(';'))), withMember).refused);
    return 0;
}
