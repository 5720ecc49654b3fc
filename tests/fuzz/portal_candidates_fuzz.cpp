// The reading of the member portal's list of possible duplicates. Input: any bytes as the
// refusal's answer.
#include "online/support_requests.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString answer = QString::fromUtf8(fuzz::bytesOf(data, size));
    const std::vector<PortalCandidate> candidates = ReadPortalCandidates(answer);
    // Each candidate takes a quoted "clid" out of the answer, so the reading ends.
    FUZZ_CHECK(qsizetype(candidates.size()) <= answer.size() / 6);
    if (!answer.contains(QStringLiteral("\"clid\""), Qt::CaseInsensitive)) FUZZ_CHECK(candidates.empty());
    for (const PortalCandidate& c : candidates) {
        for (const QString* v : {&c.username, &c.name, &c.interjection, &c.lastName, &c.zip, &c.city}) {
            FUZZ_CHECK(!v->contains(QLatin1Char('"')));
            FUZZ_CHECK(!v->contains(QLatin1Char(':')));
            FUZZ_CHECK(!v->contains(QLatin1Char(' ')));
        }
    }
    // Only candidates with a portal id are listed; when the answer's first one has one, it is
    // the first listed, as JsonValue reads it from the whole answer.
    for (const PortalCandidate& c : candidates) FUZZ_CHECK(c.id > 0);
    const int first = JsonValue(QStringLiteral("clid"), answer).toInt();
    if (first > 0) {
        FUZZ_CHECK(!candidates.empty());
        FUZZ_CHECK_EQ(candidates.front().id, first);
    }
    return 0;
}
