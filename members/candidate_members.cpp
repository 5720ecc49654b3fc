#include "members/candidate_members.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"

#include <algorithm>

namespace vd {

namespace {
const QString kProspects = QStringLiteral("prospects");
const QString kNumber = QStringLiteral("Number");
constexpr int kMsgIdMethodTaken = 306;  // the member save's check: another member has this number

QVariant bindable(const ColumnDef& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    if (c.kind == ColumnKind::Integer) return QVariant(v.toLongLong());
    if (c.kind == ColumnKind::Bool) return QVariant(v.toBool());
    return v;
}
}  // namespace

int AddProspect(const TData& data, const QSqlDatabase& db, const QVariantMap& row) {
    const TableDef& t = declaredTable(data, kProspects);
    const Dialect& d = data.dialect();
    QStringList cols, marks;
    QVariantList values;
    qsizetype numberAt = -1;
    for (const ColumnDef& c : t.columns) {
        const bool isNumber = c.name.compare(kNumber, Qt::CaseInsensitive) == 0;
        const QVariant v = valueOf(row, c.name);
        if (!v.isValid() && !isNumber) continue;
        if (isNumber) numberAt = values.size();
        cols << d.ident(c.name);
        marks << QStringLiteral("?");
        values << bindable(c, v);
    }
    if (numberAt < 0) throw DbError(QStringLiteral("the table prospects declares no Number"));
    // A number another workstation holds, even one not yet committed, makes the insert do nothing
    // (PostgreSQL waits for that workstation's commit first; SQLite lets one writer in at a time),
    // and the next try takes the number after the highest then stored.
    const QString insert = QStringLiteral("INSERT INTO prospects (%1) VALUES (%2) ON CONFLICT (%3) DO NOTHING")
                               .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                    d.ident(t.column(kNumber)->name));
    QVariant number = values.at(numberAt);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (number.isNull())
            number = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Number), 0) + 1 FROM prospects")).toLongLong();
        values[numberAt] = number;
        if (execSql(db, insert, values).numRowsAffected() > 0) return number.toInt();
        number = QVariant();
    }
    throw DbError(QStringLiteral("no free prospect number could be claimed"));
}

int AddProspect(const TData& data, const QVariantMap& row) { return AddProspect(data, data.database(), row); }

QVariantMap MemberFieldsOfProspect(const TableDef& members, const TableDef& prospects, const QVariantMap& prospect) {
    QVariantMap out;
    for (const ColumnDef& c : members.columns) {
        // A password a prospect may hold from older data is no typed one: the member gets his own.
        if (c.name.compare(QLatin1String("Days"), Qt::CaseInsensitive) == 0 ||
            c.name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
            c.name.compare(kNumber, Qt::CaseInsensitive) == 0 || !prospects.column(c.name))
            continue;
        // An empty field leaves the new member's default (his club, his status) in place.
        const QVariant v = valueOf(prospect, c.name);
        if (v.isValid() && !v.isNull()) out.insert(c.name, v);
    }
    return out;
}

ProspectConversion ConvertProspectToMember(TData& data, int prospectNumber) {
    ProspectConversion out;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The claim: the prospect's row, locked until the commit. A second workstation converting
    // him waits here and then finds him gone.
    const auto prospect = lockStoredRow(data, kProspects, QStringLiteral("Number = ?"), {prospectNumber});
    if (!prospect) {
        out.result.message = kMsgProspectGone;
        return out;
    }
    MemberStore store(data);
    MemberEditOptions options;
    options.fromMainWindow = false;  // no page: nothing typed, no gender to ask for
    MemberDraft draft = store.newMember(options);
    const QString idMethod = QStringLiteral("IDMethod");
    const QVariantMap fields =
        MemberFieldsOfProspect(declaredTable(data, QStringLiteral("Members")), declaredTable(data, kProspects), *prospect);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Where the numbers are drawn, a prospect without an identification number keeps the
        // draft's, which the save replaces by the drawn one.
        if (it.key() == idMethod && it.value().isNull() && !ws().ModesVis9) continue;
        draft.set(it.key(), it.value());
    }
    out.result = store.save(draft, options);
    // His own number is taken by another member now: the check has put the drawn one back.
    if (out.result.message == kMsgIdMethodTaken && !ws().ModesVis9) out.result = store.save(draft, options);
    if (!out.result.saved) return out;  // the guard rolls back: the prospect stays
    // The lock holds him, so exactly his row goes; anything else and no member is made.
    if (deleteRows(data, kProspects, QStringLiteral("Number = ?"), {prospectNumber}) != 1)
        throw DbError(QStringLiteral("prospect %1 could not be removed").arg(prospectNumber));
    tx.commit();
    out.memberNumber = draft.number();
    return out;
}

std::vector<ProspectListRow> ListProspects(const TData& data, ProspectOrder order) {
    std::vector<ProspectListRow> rows;
    for (const QVariantMap& r : selectRows(data, kProspects, QString(), {}, kNumber)) {
        ProspectListRow p;
        p.number = valueOf(r, kNumber).toInt();
        const QVariant idm = valueOf(r, QStringLiteral("IDMethod"));
        p.idMethod = idm.isNull() ? QVariant() : QVariant(idm.toInt());
        p.lastname = valueOf(r, QStringLiteral("Lastname")).toString();
        p.interjection = valueOf(r, QStringLiteral("Interjection")).toString();
        p.name = valueOf(r, QStringLiteral("Name")).toString();
        p.address = valueOf(r, QStringLiteral("Address")).toString();
        p.city = valueOf(r, QStringLiteral("City")).toString();
        p.birthDate = valueOf(r, QStringLiteral("BirthDate")).toDate();
        rows.push_back(std::move(p));
    }
    // Rows come by number, so a stable sort leaves ties in that order.
    if (order == ProspectOrder::LastName)
        std::stable_sort(rows.begin(), rows.end(), [](const ProspectListRow& a, const ProspectListRow& b) {
            return a.lastname.toUpper() < b.lastname.toUpper();
        });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const ProspectListRow& a, const ProspectListRow& b) {
            if (a.idMethod.isNull() != b.idMethod.isNull()) return a.idMethod.isNull();
            return a.idMethod.toInt() < b.idMethod.toInt();
        });
    return rows;
}

int ProspectSearchRow(const std::vector<ProspectListRow>& rows, ProspectOrder order, const QString& text) {
    const QString key = text.trimmed().toUpper();
    if (key.isEmpty() || rows.empty()) return -1;
    const int number = key.toInt();  // 0 when the text is not a whole number
    for (size_t i = 0; i < rows.size(); ++i) {
        const ProspectListRow& r = rows[i];
        const bool reached = order == ProspectOrder::LastName ? !(r.lastname.toUpper() < key)
                                                              : !r.idMethod.isNull() && r.idMethod.toInt() >= number;
        if (reached) return int(i);
    }
    return int(rows.size()) - 1;
}

}  // namespace vd
