#include "members/online_login.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <set>
#include <vector>

namespace vd {

namespace {

constexpr int kNameNumbers = 9999;  // the random part runs from 0 to 9998
constexpr int kRandomDraws = 50;

QString likePrefix(const QString& prefix) {
    QString escaped;
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

// The numbers of the prefix's names that members hold: the prefix followed by digits as the draw
// writes them (no leading zero).
std::set<int> takenNumbers(const TData& data, const QString& prefix, int number) {
    std::set<int> taken;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT UserName FROM Members WHERE UPPER(UserName) LIKE UPPER(?) ESCAPE '\\' AND Number <> ?"),
                          {likePrefix(prefix), number});
    while (q.next()) {
        const QString name = q.value(0).toString();
        // The portal finds a member by his user name without regard to case: "Ann1" holds "ann1".
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString digits = name.mid(prefix.size());
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (ok && n >= 0 && n < kNameNumbers && QString::number(n) == digits) taken.insert(n);
    }
    return taken;
}

}  // namespace

bool AssignOnlineLogin(const QString& email, OnlineLogin& login) {
    const int at = int(email.indexOf(QLatin1Char('@')));
    if (at < 0) return false;
    bool changed = false;
    // The initial password is a secret: drawn from the system's secure generator.
    QRandomGenerator* rng = QRandomGenerator::system();
    if (login.userName.isEmpty()) {
        login.userName = email.left(at) + QString::number(rng->bounded(kNameNumbers));
        changed = true;
    }
    if (login.password.isEmpty()) {
        QString digits;
        for (int i = 0; i < 5; ++i) digits.append(QChar(u'0' + rng->bounded(10)));
        login.password = digits;
        changed = true;
    }
    return changed;
}

bool AssignUniqueOnlineLogin(const TData& data, int number, const QString& email, OnlineLogin& login) {
    const int at = int(email.indexOf(QLatin1Char('@')));
    if (at < 0) return false;
    if (!login.userName.isEmpty()) return AssignOnlineLogin(email, login);
    claimInTransaction(data, QStringLiteral("Members.UserName"));
    auto taken = [&](const QString& name) {
        return scalar(data.database(), QStringLiteral("SELECT 1 FROM Members WHERE UPPER(UserName) = UPPER(?) AND Number <> ?"), {name, number}).isValid();
    };
    for (int attempt = 0; attempt < kRandomDraws; ++attempt) {
        OnlineLogin drawn = login;
        AssignOnlineLogin(email, drawn);
        if (taken(drawn.userName)) continue;
        login = drawn;
        return true;
    }
    // Most names of the prefix are taken: one of those left, at random.
    const QString prefix = email.left(at);
    const std::set<int> used = takenNumbers(data, prefix, number);
    std::vector<int> free;
    for (int n = 0; n < kNameNumbers; ++n)
        if (!used.count(n)) free.push_back(n);
    if (free.empty()) return false;
    OnlineLogin drawn = login;
    drawn.userName = prefix + QString::number(free[size_t(QRandomGenerator::system()->bounded(int(free.size())))]);
    AssignOnlineLogin(email, drawn);
    login = drawn;
    return true;
}

}  // namespace vd
