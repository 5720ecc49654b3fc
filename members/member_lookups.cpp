#include "members/member_lookups.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/base/text_routines.h"
#include "core/settings/workstation_settings.h"
#include "platform/password_hash.h"
#include "platform/secret_store.h"
#include "members/scanned_codes.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace vd {

namespace {
std::optional<int> firstNumber(const TData& data, const QString& where, const QVariantList& params) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MIN(Number) FROM Members WHERE ") + where, params);
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
}  // namespace

bool IsNoBarcode(const QString& code) {
    QString rest = code.trimmed();
    if (rest.startsWith(QLatin1Char('$'))) rest.remove(0, 1);
    return rest.trimmed().isEmpty();
}

TypedMemberCode ParseTypedMemberCode(const QString& text, bool use2BarCode, const QString& prefix) {
    TypedMemberCode r;
    r.blank = text.trimmed().isEmpty();
    r.scanned = text;
    if (!use2BarCode && r.scanned.startsWith(QLatin1Char('$'))) r.scanned.remove(0, 1);
    r.code = r.scanned;
    if (!prefix.isEmpty() && r.code.startsWith(prefix)) r.code = r.code.mid(prefix.size());
    if (r.blank || IsNoBarcode(r.code)) return r;
    if (use2BarCode) {
        r.kind = TypedMemberCode::Kind::Barcode;
        return r;
    }
    QString digits;
    for (QChar c : r.code)
        if (c.isDigit() && c.unicode() < 128) digits += c;
    while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    // Ten digits at most, and within the identification number's range.
    if (digits.isEmpty() || digits.size() > 10) return r;
    const qint64 value = digits.toLongLong();
    if (value <= 0 || value > std::numeric_limits<int>::max()) return r;
    r.kind = TypedMemberCode::Kind::IDMethod;
    r.idMethod = static_cast<int>(value);
    return r;
}

// An empty, blank or prefix-only code and code 0 name nobody: they never reach the members
// table, where they would match every member stored without that code.
std::optional<int> FindMemberByBarcode(const TData& data, const QString& code) {
    if (IsNoBarcode(code)) return std::nullopt;
    const QString key = NormalizeScannedCode(code);
    if (auto m = firstNumber(data, QStringLiteral("BarCode = ?"), {key})) return m;
    return firstNumber(data, QStringLiteral("BarCode = ?"), {QStringLiteral("$") + key});
}

std::optional<int> FindMemberByIDMethod(const TData& data, int idMethod) {
    if (idMethod == 0) return std::nullopt;
    return firstNumber(data, QStringLiteral("IDMethod = ?"), {idMethod});
}

std::optional<int> FindMemberByCardCode(const TData& data, qint64 code) {
    if (code <= 0) return std::nullopt;
    if (auto m = firstNumber(data, QStringLiteral("FSNo = ?"), {code})) return m;
    if (!ws().Use2Swipe) return std::nullopt;
    return firstNumber(data, QStringLiteral("Par2 = ?"), {code});
}

std::optional<int> FindMemberByNumber(const TData& data, int number, int clubId) {
    if (number <= 0) return std::nullopt;
    if (clubId > 0) return firstNumber(data, QStringLiteral("ClubID = ? AND ClubNumber = ?"), {clubId, number});
    return firstNumber(data, QStringLiteral("Number = ?"), {number});
}

bool MemberPasswordMatches(const QString& stored, const QString& typed, SecretStore& secrets) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    // A value an earlier version protected (the upgrade hashes those it can open): opened and
    // compared here, never taken as the text to type.
    if (SecretStore::isProtected(stored)) {
        const std::optional<QString> clear = secrets.unprotect(stored);
        return clear && !clear->isEmpty() && clear->compare(typed, Qt::CaseInsensitive) == 0;
    }
    return matchPassword(stored, typed) != PasswordMatch::None;
}

std::optional<int> FindMemberByLogin(const TData& data, const QString& userName, const QString& password, SecretStore& secrets) {
    if (userName.isEmpty() || password.isEmpty()) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, Password FROM Members WHERE UserName IN (?, ?, ?) ORDER BY Number"),
                          {userName, userName.toUpper(), userName.toLower()});
    // The first member with the name decides. Names are drawn unique without regard to case (the
    // portal reads them so) and stored as drawn, mostly in small letters, while a kiosk's panel may
    // type them in capitals: the name as typed, in capitals and in small letters, on the index.
    if (!q.next()) return std::nullopt;
    const int number = q.value(0).toInt();
    const QString stored = q.value(1).toString();
    q.finish();
    if (!MemberPasswordMatches(stored, password, secrets)) return std::nullopt;
    return number;
}

std::optional<int> FindMemberByLogin(const TData& data, const QString& userName, const QString& password) {
    return FindMemberByLogin(data, userName, password, SecretStore::installation());
}

bool CheckMemberLogin(const TData& data, const QString& userName, const QString& password, SecretStore& secrets) {
    return FindMemberByLogin(data, userName, password, secrets).has_value();
}

bool CheckMemberLogin(const TData& data, const QString& userName, const QString& password) {
    return CheckMemberLogin(data, userName, password, SecretStore::installation());
}

std::optional<int> FindMemberByPortalLogin(const TData& data, const QString& userName, const QString& password,
                                           SecretStore& secrets) {
    if (userName.isEmpty() || password.isEmpty()) return std::nullopt;
    const bool byEmail = userName.contains(QLatin1Char('@'));
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, Password FROM Members WHERE UPPER(%1) = UPPER(?) AND Password IS NOT NULL "
                                         "AND Password <> '' ORDER BY Number")
                              .arg(byEmail ? QStringLiteral("EMail") : QStringLiteral("UserName")),
                          {userName});
    std::vector<std::pair<int, QString>> candidates;
    while (q.next()) candidates.emplace_back(q.value(0).toInt(), q.value(1).toString());
    q.finish();
    // The hash check is slow by design: the statement is given back before it runs.
    for (const auto& [number, stored] : candidates)
        if (MemberPasswordMatches(stored, password, secrets)) return number;
    // A name nobody has costs one check too, so that the time of the answer does not tell which
    // names and addresses exist.
    if (candidates.empty()) {
        static const QString unknown = hashPassword(QStringLiteral("no member has this name"));
        matchPassword(unknown, password);
    }
    return std::nullopt;
}

std::optional<int> FindMemberByPortalLogin(const TData& data, const QString& userName, const QString& password) {
    return FindMemberByPortalLogin(data, userName, password, SecretStore::installation());
}

std::optional<int> FindCompanyByCode(const TData& data, int code) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MIN(Number) FROM Companies WHERE ID = ?"), {code});
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

QuickSearchResult QuickSearchByIDMethod(const TData& data, const QString& text) {
    QuickSearchResult r;
    const QString digits = KeepDigits(text).trimmed();
    if (digits.isEmpty()) return r;
    r.searched = true;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (ok && n <= std::numeric_limits<int>::max()) r.member = FindMemberByIDMethod(data, int(n));
    return r;
}

// --- members found by last name --------------------------------------------------------------

namespace {

// Every way of writing `text` with each letter in upper or lower case.
QStringList caseVariants(const QString& text) {
    QStringList out{QString()};
    for (const QChar c : text) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        QStringList next;
        for (const QString& v : out) {
            next << v + lower;
            if (upper != lower) next << v + upper;
            if (c != lower && c != upper) next << v + c;
        }
        out = next;
    }
    out.removeDuplicates();
    return out;
}

constexpr int kIndexedCharacters = 3;

}  // namespace

LastNameSearchStatement BuildLastNameSearch(const QString& text, bool wholeName) {
    LastNameSearchStatement out;
    out.sql = QStringLiteral("SELECT Number, IDMethod, Name, Lastname FROM Members");
    const QStringList variants = caseVariants(text.left(kIndexedCharacters));
    QStringList terms;
    if (wholeName && text.size() <= kIndexedCharacters) {
        QStringList marks;
        for (const QString& v : variants) {
            marks << QStringLiteral("?");
            out.params << v;
        }
        out.sql += QStringLiteral(" WHERE Lastname IN (%1)").arg(marks.join(QStringLiteral(", ")));
        return out;
    }
    if (text.isEmpty()) return out;
    // One range a way of writing, each read on its own (UNION ALL): the ranges do not overlap.
    const QString select = out.sql;
    for (const QString& v : variants) {
        // The range of the names that begin with v: from v up to v with its last character
        // raised by one (nothing above a last character that cannot be raised).
        QString above = v;
        const char16_t last = above.back().unicode();
        if (last == 0xFFFF) {
            terms << select + QStringLiteral(" WHERE Lastname >= ?");
            out.params << v;
            continue;
        }
        above.back() = QChar(char16_t(last + 1));
        terms << select + QStringLiteral(" WHERE Lastname >= ? AND Lastname < ?");
        out.params << v << above;
    }
    out.sql = terms.join(QStringLiteral(" UNION ALL "));
    return out;
}

std::vector<MemberByLastName> FindMembersByLastName(const TData& data, const QString& text, bool wholeName) {
    const QString wanted = text.toUpper();
    const LastNameSearchStatement st = BuildLastNameSearch(text, wholeName);
    struct Hit {
        MemberByLastName member;
        QString key;  // upper-cased once: the order compares it many times
    };
    std::vector<Hit> hits;
    hits.reserve(64);
    QSqlQuery q = execSql(data.database(), st.sql, st.params);
    while (q.next()) {
        QString lastName = q.value(3).toString();
        QString key = lastName.toUpper();
        if (wholeName ? key != wanted : !key.startsWith(wanted)) continue;
        hits.push_back({{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), std::move(lastName)}, std::move(key)});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (const int c = a.key.compare(b.key); c != 0) return c < 0;
        if (const int c = a.member.name.compare(b.member.name, Qt::CaseInsensitive); c != 0) return c < 0;
        return a.member.number < b.member.number;
    });
    // The ranges do not overlap where the server compares text by code points; one that sorts by
    // a language's rules puts upper and lower case side by side, so a member falls in the range
    // of every way of writing his name's beginning. Sorted, his copies stand together.
    hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.member.number == b.member.number; }),
               hits.end());
    std::vector<MemberByLastName> out;
    out.reserve(hits.size());
    for (Hit& h : hits) out.push_back(std::move(h.member));
    return out;
}

}  // namespace vd
