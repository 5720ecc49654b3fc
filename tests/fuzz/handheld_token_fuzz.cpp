// Fields of a handheld request on any text: GetToken counts from 1, gives exactly the pieces
// between separators (a trailing one changes nothing), empty beyond the end and for an index of
// 0 or less; the fields every command is given are as many as its rule says, blank fields never
// hold a blank or the free-text mark.
#include "online/handheld_commands.h"
#include "online/handheld_protocol.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QChar separator = (data[0] & 1) ? QLatin1Char(';') : QLatin1Char(' ');
    const QString text = HandheldDecode(fuzz::bytesOf(data + 1, size - 1));

    QStringList pieces = text.split(separator);
    if (text.endsWith(separator)) pieces.removeLast();  // the one a trailing separator ends
    if (text.isEmpty()) pieces.clear();
    for (int i = 0; i < pieces.size() && i < 64; ++i) FUZZ_CHECK_EQ(GetToken(separator, text, i + 1), pieces[i]);
    FUZZ_CHECK_EQ(GetToken(separator, text, int(pieces.size()) + 1), QString());
    FUZZ_CHECK_EQ(GetToken(separator, text, 0), QString());
    FUZZ_CHECK_EQ(GetToken(separator, text, -1 - int(data[0])), QString());

    for (const HandheldCommand& command : HandheldCommands()) {
        const QStringList fields = HandheldFields(command.fields, text);
        FUZZ_CHECK_EQ(int(fields.size()), command.fields.count + (command.fields.freeText ? 1 : 0));
        for (int i = 0; i < command.fields.count; ++i) {
            FUZZ_CHECK(!fields[i].contains(QLatin1Char(command.fields.separator)));
            if (command.fields.separator == ' ') FUZZ_CHECK(!fields[i].contains(QLatin1Char(kHandheldFreeText)));
        }
        if (command.fields.freeText) FUZZ_CHECK(!fields.last().contains(QLatin1Char(kHandheldFreeText)));
    }
    return 0;
}
