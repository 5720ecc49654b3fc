// The decoding of Base64 texts the support site sends (remote statements), and the encodings of
// the request bodies. Input: any bytes as a Base64 text, and as a text to encode.
#include "online/support_requests.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = QString::fromLatin1(bytes);
    const QByteArray decoded = Base64Decode(text);
    // Only a text of whole groups of four decodes, to at most three bytes a group.
    if (text.size() % 4 != 0) FUZZ_CHECK(decoded.isEmpty());
    FUZZ_CHECK(decoded.size() <= text.size() / 4 * 3);
    // What decodes encodes again to as many characters (the filling included).
    if (!decoded.isEmpty()) FUZZ_CHECK_EQ(qsizetype(decoded.toBase64().size()), text.size());

    // Any text encodes and decodes back to its UTF-8 bytes.
    const QString any = QString::fromUtf8(bytes);
    FUZZ_CHECK_EQ(Base64Decode(Base64Encode(any)), any.toUtf8());
    // The post step gives back what the percent encodings wrote; the portal's & as 360059amp.
    FUZZ_CHECK_EQ(FormDecodeBody(PercentEncode(any).toLatin1()), any.toUtf8());
    QByteArray portal = any.toUtf8();
    portal.replace('&', "360059amp");
    FUZZ_CHECK_EQ(FormDecodeBody(PercentEncodePortal(any).toLatin1()), portal);
    // A support body on the wire: the Base64 with blanks for "+", nothing else changed.
    QByteArray wire = SupportBody(any).toLatin1();
    wire.replace('+', ' ');
    FUZZ_CHECK_EQ(FormDecodeBody(SupportBody(any).toLatin1()), wire);
    return 0;
}
