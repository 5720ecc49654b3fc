#include "members/portal_registration.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "members/parvolo_members.h"
#include "platform/password_hash.h"
#include "platform/secret_store.h"

#include <QSqlQuery>

namespace vd {

int PortalLoginRefusal(const QString& email, const QString& password) {
    if (email.size() < 6 || !email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.'))) return kMsgPortalEmailInvalid;
    if (password.size() < kMinPortalPasswordLength) return kMsgPortalPasswordTooShort;
    return 0;
}

int StoredPortalLoginRefusal(const QString& email, const QString& storedPassword) {
    const bool checkedWhereTyped = isPasswordHash(storedPassword) || SecretStore::isProtected(storedPassword);
    return PortalLoginRefusal(email, checkedWhereTyped ? QString(kMinPortalPasswordLength, QLatin1Char('*')) : storedPassword);
}

bool PortalPasswordTooShort(const QString& typed) { return !typed.isEmpty() && typed.size() < kMinPortalPasswordLength; }

PortalPanelState PortalPanelStateOf(int pvlNo, int canUpload, bool readOnly) {
    PortalPanelState s;
    s.linkVisible = pvlNo >= 1;
    s.registerCaption = pvlNo != 0 ? kCapPortalSendAgain : kCapPortalRegister;
    s.registerVisible = (pvlNo == 0 || canUpload == kPortalUploadChanged) && canUpload != kPortalUploadQueued &&
                        canUpload != kPortalUploadRefused && !readOnly;
    return s;
}

PortalRegisterResult RegisterMemberAtPortal(TData& data, int memberNumber, int computerNumber, int command) {
    PortalRegisterResult r;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // His row locked: two desks registering him wait for each other and queue one task.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT EMail, Password FROM Members WHERE Number = ?") + data.dialect().lockRows(),
                          {memberNumber});
    if (!q.next()) return r;
    const QString email = q.value(0).toString().trimmed();
    const QString stored = q.value(1).toString();
    q.finish();
    r.message = StoredPortalLoginRefusal(email, stored);
    if (r.message != 0) {
        tx.commit();
        return r;
    }
    if (ClaimParvoloUpload(data, memberNumber)) {
        QueueUploadTasks(data, {command}, memberNumber, computerNumber);
        r.queued = true;
    }
    tx.commit();
    return r;
}

QDate PortalMkEnd(const QDate& start) { return start.isValid() ? start.addYears(1).addDays(-1) : QDate(); }
QDate PortalMkExtended(const QDate& end) { return end.isValid() ? end.addYears(1) : QDate(); }

namespace {
bool settle(TData& data, int memberNumber, std::optional<int> candidate, int command, int computerNumber) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const bool settled = SettleParvoloDuplicate(data, memberNumber, candidate);
    if (settled) QueueUploadTasks(data, {command}, memberNumber, computerNumber);
    tx.commit();
    return settled;
}
}  // namespace

bool SelectPortalCandidate(TData& data, int memberNumber, int candidateId, int computerNumber) {
    // A candidate without a portal id would leave the member neither linked nor refused.
    if (candidateId <= 0) return false;
    return settle(data, memberNumber, candidateId, kUploadPortalMember, computerNumber);
}

bool CreatePortalMember(TData& data, int memberNumber, int computerNumber) {
    return settle(data, memberNumber, std::nullopt, kUploadPortalNewMember, computerNumber);
}

QString PortalBaseAddress(const TData& data) {
    return scalar(data.database(), QStringLiteral("SELECT Parvolo FROM Sites")).toString();
}

std::optional<QUrl> PortalMemberPage(const QString& base, int id) {
    if (id <= 0) return std::nullopt;
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    const QUrl url(b + QStringLiteral("/user/show/") + QString::number(id), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace vd
