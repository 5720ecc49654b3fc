// The request reader of the portal's server and the quoting of reply values. Input: any bytes
// as a request body; the same bytes as UTF-8 text as a reply value.
#include "online/json_protocol.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>

using namespace vd;
using namespace vd::online;

namespace {

// How deep the objects and lists of a JSON text nest (brackets inside strings not counted).
int nesting(const QByteArray& json) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = fuzz::bytesOf(data, size);
    const RequestLimits limits;

    ReadProblem problem = ReadProblem::None;
    const JsonRequest request = JsonRequest::read(body, &problem, limits);
    if (body.size() > limits.maxBodyBytes) FUZZ_CHECK(problem == ReadProblem::TooLarge);
    if (problem == ReadProblem::None) {
        // What was read writes a text that reads again to the same values and the same text.
        const QByteArray logged = request.loggedText().toUtf8();
        RequestLimits roomy;
        roomy.maxBodyBytes = logged.size() + 1;
        ReadProblem again = ReadProblem::NotJson;
        const JsonRequest reread = JsonRequest::read(logged, &again, roomy);
        FUZZ_CHECK(again == ReadProblem::None);
        FUZZ_CHECK_EQ(reread.loggedText(), request.loggedText());
        if (!logged.contains("******")) {
            FUZZ_CHECK_EQ(reread.method(), request.method());
            FUZZ_CHECK_EQ(reread.id(), request.id());
        }
        // The depth limit held: nothing read is nested deeper than it.
        FUZZ_CHECK(nesting(logged) <= limits.maxDepth);
    }

    // A reply of any value is JSON and gives the value back, double quotes as blanks.
    const QString value = QString::fromUtf8(body);
    const QString reply = EnvelopeHead(value) + ReplyField(QStringLiteral("\"v\" : "), value) + EnvelopeTail(value, value);
    RequestLimits any;
    any.maxBodyBytes = 1 << 30;
    ReadProblem replyProblem = ReadProblem::NotJson;
    const JsonRequest back = JsonRequest::read(reply.toUtf8(), &replyProblem, any);
    FUZZ_CHECK(replyProblem == ReadProblem::None);
    QString expected = value;
    expected.replace(QLatin1Char('"'), QLatin1Char(' ')).remove(QLatin1Char(':'));
    FUZZ_CHECK_EQ(back.text(QStringLiteral("v")), expected);
    FUZZ_CHECK(!QuoteJsonValue(value).mid(1).chopped(1).contains(QLatin1Char('"')));
    return 0;
}
