#include "online/support_requests.h"

namespace vd::online {

namespace {

QString quotedKey(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

}  // namespace

bool IsValidServerAnswer(const QString& answer) {
    QString packed = answer;
    packed.remove(QLatin1Char(' '));
    return packed.contains(QLatin1String("{\"result\":{\""));
}

QString JsonValue(const QString& key, const QString& answer, bool keepAll) {
    const QString quoted = quotedKey(key);
    const qsizetype at = answer.indexOf(quoted, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype colon = answer.indexOf(QLatin1Char(':'), at + quoted.size());
    if (colon < 0) return {};
    const qsizetype open = answer.indexOf(QLatin1Char('"'), colon + 1);
    if (open < 0) return {};
    const qsizetype close = answer.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) return {};
    QString value = answer.mid(open + 1, close - open - 1);
    if (!keepAll) {
        value.remove(QLatin1Char(':'));
        value.remove(QLatin1Char(' '));
    }
    return value;
}

std::vector<PortalCandidate> ReadPortalCandidates(const QString& response) {
    std::vector<PortalCandidate> out;
    QString work = response;
    auto take = [&work](const QString& key) {
        const QString value = JsonValue(key, work);
        const qsizetype at = work.indexOf(quotedKey(key), 0, Qt::CaseInsensitive);
        if (at >= 0) work.remove(at, key.size() + 2);
        return value;
    };
    const QString clid = QStringLiteral("clid");
    // Each pass takes one "clid" out, so the loop ends after as many passes as the answer has.
    while (work.contains(quotedKey(clid), Qt::CaseInsensitive)) {
        PortalCandidate c;
        c.id = take(clid).toInt();
        c.username = take(QStringLiteral("login_username"));
        c.name = take(QStringLiteral("first_name"));
        c.lastName = take(QStringLiteral("last_name"));
        c.interjection = take(QStringLiteral("interjection"));
        c.city = take(QStringLiteral("city"));
        c.zip = take(QStringLiteral("zipcode"));
        out.push_back(c);
    }
    return out;
}

}  // namespace vd::online
