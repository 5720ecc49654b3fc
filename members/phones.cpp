#include "members/phones.h"

#include "core/base/money.h"
#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <vector>

namespace vd {

namespace {

// Whoever writes the book holds this claim first: a rebuild replaces every row, so a client's
// own numbers written at the same time would otherwise be lost or doubled.
const QString kPhoneBookClaim = QStringLiteral("Phones");

const QString kInsert = QStringLiteral("INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)");

struct Source {
    int clientId;
    QString numbers[3];
};

// Tells the progress when the share done of a pass changes; false once it says stop.
class PassProgress {
public:
    PassProgress(const PhoneBookProgress& progress, int pass, qsizetype total)
        : progress_(progress), pass_(pass), total_(total) {}
    bool start() { return tell(0); }
    bool rowDone(qsizetype done) {
        if (!progress_ || total_ <= 0) return true;
        return tell(int(divRoundHalfEven(int64_t(done) * 100, int64_t(total_))));
    }

private:
    bool tell(int percent) {
        if (!progress_ || percent == last_) return true;
        last_ = percent;
        return progress_(pass_, percent);
    }
    const PhoneBookProgress& progress_;
    int pass_;
    qsizetype total_;
    int last_ = -1;
};

}  // namespace

QString PhoneBookNumber(const QString& typed) {
    const QString digits = KeepDigits(typed);
    return digits.size() >= 3 ? digits : QString();
}

void SetClientPhones(const TData& data, int clientId, bool isMember, const QStringList& numbers) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    claimInTransaction(data, kPhoneBookClaim);
    execSql(db, QStringLiteral("DELETE FROM Phones WHERE ClientID = ? AND IsMember = ?"), {clientId, isMember});
    for (const QString& number : numbers) {
        if (number.size() < 3) continue;
        execSql(db, kInsert, {clientId, number, isMember});
    }
    tx.commit();
}

PhoneBookRebuild RebuildPhoneBook(TData& data, const PhoneBookProgress& progress) {
    PhoneBookRebuild out;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    claimInTransaction(data, kPhoneBookClaim);

    // Read after the claim, so the rows are those no other rebuild is changing.
    std::vector<Source> members;
    {
        RowReader r(db, QStringLiteral("SELECT Number, Phone, Fax, Phone1 FROM Members ORDER BY Number"));
        while (r.next())
            members.push_back({int(r.int64(0)), {PhoneBookNumber(r.text(1)), PhoneBookNumber(r.text(2)), PhoneBookNumber(r.text(3))}});
    }
    std::vector<Source> visitors;
    {
        RowReader r(db, QStringLiteral("SELECT ID, PhoneShort FROM DayVisitors ORDER BY PhoneShort, ID"));
        while (r.next()) visitors.push_back({int(r.int64(0)), {PhoneBookNumber(r.text(1)), {}, {}}});
    }

    execSql(db, QStringLiteral("DELETE FROM Phones"));
    PreparedStatement insert(db, kInsert);
    const auto write = [&](const std::vector<Source>& rows, int pass, bool isMember, int* written) {
        PassProgress told(progress, pass, qsizetype(rows.size()));
        if (!told.start()) return false;
        for (size_t i = 0; i < rows.size(); ++i) {
            for (const QString& number : rows[i].numbers) {
                if (number.isEmpty()) continue;
                insert.exec({rows[i].clientId, number, isMember});
                ++*written;
            }
            if (!told.rowDone(qsizetype(i + 1))) return false;
        }
        return true;
    };
    if (!write(members, 0, true, &out.memberRows) || !write(visitors, 1, false, &out.visitorRows)) return PhoneBookRebuild{};
    tx.commit();
    out.done = true;
    data.notifyChanged(QStringLiteral("Phones"));
    return out;
}

}  // namespace vd
