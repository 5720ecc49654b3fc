// structure: writes the tables its callers name — here only the external fitness-test program's
// own Members, Cardio and StrengthTest tables, on that program's ODBC connection; the club's
// member is written through the member store.
#include "settings/fitness_test_link.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "members/member_store.h"
#include "settings/settings_log.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vd {

namespace {

// The external program's table names; its field names are matched without regard to case.
const QString kExtMembers = QStringLiteral("Members");
const QString kExtCardio = QStringLiteral("Cardio");
const QString kExtStrength = QStringLiteral("StrengthTest");

// Qt replaces an existing connection when a name is added again, so each export takes a fresh
// number for its connection name; the atomic step keeps two exports from drawing the same one.
QAtomicInt g_connectionCounter;

// A statement on the external connection; a refusal becomes a DbError.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    // Forward-only has to be set before the statement runs. The callers read at most one row, so
    // nothing needs to step backwards.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError::fromDriver(q.lastError(), db, sql);
    // Binding is by position, so the order of params must be the order of the question marks in
    // sql.
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw DbError::fromDriver(q.lastError(), db, sql);
    return q;
}

// A text never bound as NULL: the external fields take an empty text as the club stores it.
QVariant text(const QVariantMap& m, const char* column) {
    const QString s = m.value(QLatin1String(column)).toString();
    return s.isNull() ? QStringLiteral("") : s;
}

// A missing or unreadable value goes over as 0, never as NULL.
QVariant number(const QVariantMap& m, const char* column) {
    const std::optional<int> v = storedInt(m.value(QLatin1String(column)));
    return v ? QVariant(*v) : QVariant(0);
}

// An absent or invalid date becomes 30 December 1899, the zero day of OLE dates, so the external
// date fields written through here are never NULL.
QDate dateOr1899(const QVariant& v) {
    const QDate d = storedDate(v);
    return d.isValid() ? d : QDate(1899, 12, 30);
}

// Weight and height go over in their text form; an empty one leaves the field empty.
QVariant textForm(const QVariant& v) {
    // The null keeps a string type, so an empty weight is bound as a NULL text.
    if (v.isNull() || !v.isValid()) return QVariant(QMetaType::fromType<QString>());
    // Fifteen significant digits hide binary rounding noise: 72.5 gives "72.5", and a stored 0.1 +
    // 0.2 gives "0.3".
    return QVariant(QString::number(v.toDouble(), 'g', 15));
}

// One field of the external Members table and the value to bind to it. Keeping both together lets
// joined() and valuesOf() produce names and values in the same order.
struct Column {
    QString name;
    QVariant value;
};

// The fields written always (the alias route has neither DutchName nor patDeleted).
std::vector<Column> alwaysWritten(const QVariantMap& m) {
    // External field on the left, the club's member column on the right. The names differ in
    // places: Zip comes from ZipCode, and Phone2 from Phone1.
    return {
        {QStringLiteral("Name"), text(m, "Name")},
        {QStringLiteral("LastName"), text(m, "Lastname")},
        {QStringLiteral("Interjection"), text(m, "Interjection")},
        {QStringLiteral("BirthDate"), dateOr1899(m.value(QStringLiteral("BirthDate")))},
        {QStringLiteral("Sex"), FitnessSexFlag(m.value(QStringLiteral("Sex")))},
        {QStringLiteral("Address"), text(m, "Address")},
        {QStringLiteral("City"), text(m, "City")},
        {QStringLiteral("Zip"), text(m, "ZipCode")},
        {QStringLiteral("Phone"), text(m, "Phone")},
        {QStringLiteral("Phone2"), text(m, "Phone1")},
        {QStringLiteral("Fax"), text(m, "Fax")},
        {QStringLiteral("Email"), text(m, "EMail")},
        {QStringLiteral("NativeLang"), number(m, "NativeLang")},
        {QStringLiteral("Country"), number(m, "Country")},
    };
}

// Fills the pattern once per column: "%1" gives "Name, LastName" for an insert, "%1 = ?" gives
// "Name = ?, LastName = ?" for an update. The names enter the SQL unquoted, so they must be fixed
// names from the code, never data.
QString joined(const std::vector<Column>& cols, const QString& pattern) {
    QStringList parts;
    for (const Column& c : cols) parts << pattern.arg(c.name);
    return parts.join(QStringLiteral(", "));
}

QVariantList valuesOf(const std::vector<Column>& cols) {
    QVariantList v;
    for (const Column& c : cols) v << c.value;
    return v;
}

// The external connection for one export, closed and removed when it goes; the password lives
// only in it.
class ExternalConnection {
public:
    ExternalConnection(const QString& dataSource, const QString& password)
        : name_(QStringLiteral("fitness-test-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(dataSource);
        if (!password.isEmpty()) db.setPassword(password);
    }
    ~ExternalConnection() {
        {
            // The inner block ends this handle's life before removeDatabase, which Qt requires: a
            // connection still held by a QSqlDatabase or an unfinished query is reported as in use
            // and its queries stop working.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) {
                // Reached with an open transaction only when an export leaves without commit() or
                // rollback(), for example through an exception other than DbError.
                if (inTransaction_) db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // The false stops Qt from opening the connection as a side effect of the lookup; opening is
    // left to open(), which reports the reason.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    bool open(QString* reason) {
        QSqlDatabase d = db();
        // An invalid handle here means that the ODBC driver plugin could not be loaded, so the
        // driver's name is the reason given.
        if (!d.isValid()) {
            *reason = QStringLiteral("QODBC");
            return false;
        }
        if (!d.open()) {
            *reason = d.lastError().text();
            return false;
        }
        return true;
    }
    void begin() {
        QSqlDatabase d = db();
        if (!d.transaction()) throw DbError::fromDriver(d.lastError(), d, QStringLiteral("BEGIN"));
        inTransaction_ = true;
    }
    void commit() {
        QSqlDatabase d = db();
        // Cleared before the attempt, because a failed commit rolls back right here. The caller's
        // catch then calls rollback(), which finds nothing to do.
        inTransaction_ = false;
        if (!d.commit()) {
            // The error is captured before the rollback, which could replace the connection's last
            // error.
            const DbError e = DbError::fromDriver(d.lastError(), d, QStringLiteral("COMMIT"));
            d.rollback();
            throw e;
        }
    }
    void rollback() {
        if (!inTransaction_) return;
        inTransaction_ = false;
        db().rollback();
    }

private:
    QString name_;
    bool inTransaction_ = false;
};

// The new external member and his first tests; his number read back (the driver gives no
// insert id): the highest number of a record of his names, inside the transaction.
int addExternalMember(const QSqlDatabase& db, const QVariantMap& m, const QDate& today) {
    // Must run inside the caller's transaction: any refusal below throws, and the caller's
    // rollback then takes back the member and both test rows together.
    std::vector<Column> cols = alwaysWritten(m);
    cols.push_back({QStringLiteral("Weight"), textForm(m.value(QStringLiteral("Weight")))});
    cols.push_back({QStringLiteral("Height"), textForm(m.value(QStringLiteral("Height")))});
    cols.push_back({QStringLiteral("MemberStatus"), 6});
    cols.push_back({QStringLiteral("CreationTime"), dateOr1899(m.value(QStringLiteral("CreationDate")))});
    cols.push_back({QStringLiteral("EditDate"), today});
    QStringList marks;
    for (size_t i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    run(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kExtMembers, joined(cols, QStringLiteral("%1")), marks.join(QStringLiteral(", "))),
        valuesOf(cols));
    // The names are bound in the form just inserted, and the status matches the one written above.
    // With a namesake already at 41 and the new record at 57, MAX picks 57; this relies on the
    // external program numbering upwards.
    QSqlQuery q = run(db, QStringLiteral("SELECT MAX(Number) FROM %1 WHERE Name = ? AND LastName = ? AND MemberStatus = 6").arg(kExtMembers),
                      {text(m, "Name"), text(m, "Lastname")});
    // MAX over no rows still returns one row holding NULL, which reads as 0 and is refused on the
    // next line.
    const int number = q.next() ? q.value(0).toInt() : 0;
    if (number <= 0) throw DbError(QStringLiteral("the new external member's number was not found"));
    run(db,
        QStringLiteral("INSERT INTO %1 (Number, TestNumber, TestStatus, WriteTocard, ActiveProgram, AddTrain, Surface, NumBIndex) "
                       "VALUES (?, 1, 0, ?, ?, 0, -1, ?)")
            .arg(kExtCardio),
        {number, false, true, FitnessCardioIndex(number)});
    run(db,
        QStringLiteral("INSERT INTO %1 (PersNumber, TestNumber, Status, WriteToCard, ActiveProgram) VALUES (?, 1, 0, ?, ?)").arg(kExtStrength),
        {number, false, true});
    return number;
}

void updateExternalMember(const QSqlDatabase& db, const QVariantMap& m, const QVariant& storedWeight, const QVariant& storedHeight,
                          int number) {
    std::vector<Column> cols = alwaysWritten(m);
    // The external program's own weight and height, once filled in, stay.
    if (storedWeight.isNull()) cols.push_back({QStringLiteral("Weight"), textForm(m.value(QStringLiteral("Weight")))});
    // Weight and height are judged separately, so a record with a weight but no height receives
    // only the height.
    if (storedHeight.isNull()) cols.push_back({QStringLiteral("Height"), textForm(m.value(QStringLiteral("Height")))});
    QVariantList values = valuesOf(cols);
    // The number goes last, since the WHERE mark follows all the SET marks.
    values << number;
    run(db, QStringLiteral("UPDATE %1 SET %2 WHERE Number = ?").arg(kExtMembers, joined(cols, QStringLiteral("%1 = ?"))), values);
}

void removeExternalMember(const QSqlDatabase& db, int number) {
    // The test rows go before the member they refer to. StrengthTest holds the member's number in
    // PersNumber, the other two tables in Number.
    run(db, QStringLiteral("DELETE FROM %1 WHERE PersNumber = ?").arg(kExtStrength), {number});
    run(db, QStringLiteral("DELETE FROM %1 WHERE Number = ?").arg(kExtCardio), {number});
    run(db, QStringLiteral("DELETE FROM %1 WHERE Number = ?").arg(kExtMembers), {number});
}

}  // namespace

// Kind 0 is one program and every other value the second. The export splits the folder setting and
// the link field the same way, so all three must change together.
QString FitnessTestDataSource(int kind) { return kind == 0 ? QStringLiteral("SPortDB") : QStringLiteral("FitSys"); }

qint32 FitnessCardioIndex(int externalNumber) {
    // The number fills the upper 16 bits and the lower half is 1: member 3 gives 3 * 65536 + 1 =
    // 196609. The shift is done unsigned, since from 32768 on the result no longer fits a positive
    // qint32 and turns negative.
    return qint32((quint32(externalNumber) << 16) + 1u);
}

bool FitnessSexFlag(const QVariant& sex) {
    const std::optional<int> v = storedInt(sex);
    // False only for a stored 1; any other number, and a missing or unreadable value, gives true.
    return !(v && *v == 1);
}

// Updates the linked external record or adds a new one, and reports through the outcome: a message
// on failure, a caption and the external number on success. The external data and the club's link
// lie on two connections without a common transaction, so the external side is committed first and
// undone by hand if the link is not stored.
FitnessLinkOutcome ExportMemberToFitnessTest(TData& data, int kind, int memberNumber, const WorkstationSettings& settings,
                                             const QDate& today) {
    FitnessLinkOutcome out;
    const QString folder = (kind == 0 ? settings.DirLinkPC : settings.DirLinkFS).trimmed();
    // A configured link folder ends the export here, before any database is touched.
    if (!folder.isEmpty()) {
        out.message = kMsgFitnessFolderRoute;
        return out;
    }
    MemberStore store(data);
    const std::optional<QVariantMap> member = store.loadMember(memberNumber);
    if (!member) {
        out.message = kMsgFitnessMemberNotWritten;
        out.arg1 = QString::number(memberNumber);
        return out;
    }
    // 0 stands for no link, whether the field is empty, unreadable or really 0.
    const int linked = storedInt(member->value(kind == 0 ? QStringLiteral("APNo") : QStringLiteral("FSLinkNo"))).value_or(0);

    const QString source = FitnessTestDataSource(kind);
    ExternalConnection ext(source, settings.FitTestPassword);
    QString reason;
    if (!ext.open(&reason)) {
        qCWarning(lcSettings) << "fitness-test data source not opened:" << source << reason;
        out.message = kMsgFitnessDatabaseNotOpened;
        out.arg1 = source;
        out.arg2 = reason;
        return out;
    }
    // Declared after ext and so destroyed before it, which leaves no handle open when the
    // connection is removed.
    const QSqlDatabase db = ext.db();
    int added = 0;
    try {
        ext.begin();
        bool found = false;
        QVariant weight, height;
        // A link whose external record has gone finds no row and falls through to adding: linked
        // 12 with no such record may end as a new member 57, and the link is then moved from 12 to
        // 57.
        if (linked != 0) {
            QSqlQuery q = run(db, QStringLiteral("SELECT Number, Weight, Height FROM %1 WHERE Number = ?").arg(kExtMembers), {linked});
            if (q.next()) {
                found = true;
                weight = q.value(1);
                height = q.value(2);
            }
        }
        if (found) {
            updateExternalMember(db, *member, weight, height, linked);
            // The member already carries this number, so the club's side needs no write.
            ext.commit();
            out.caption = kCaptionFitnessMemberUpdated;
            out.externalNumber = linked;
            return out;
        }
        added = addExternalMember(db, *member, today);
        ext.commit();
    } catch (const DbError& e) {
        ext.rollback();
        qCWarning(lcSettings).noquote() << "fitness-test export failed:" << e.logText();
        out.message = kMsgFitnessMemberNotWritten;
        out.arg1 = e.text();
        return out;
    }

    // The link, now that the external member and his tests are there; another desk that linked
    // him meanwhile keeps its link, and this desk's new rows go again.
    bool linkedNow = false;
    try {
        // Passes the link read at the start along with the new number, so that a link changed in
        // between can be told apart. A DbError leaves linkedNow false and takes the same way out
        // as a refusal.
        linkedNow = store.setFitnessLink(memberNumber, kind, added, linked);
    } catch (const DbError& e) {
        qCWarning(lcSettings).noquote() << "fitness-test link not stored:" << e.logText();
    }
    if (!linkedNow) {
        try {
            // The adding transaction is already committed, so the rows are deleted in a new one.
            ext.begin();
            removeExternalMember(db, added);
            ext.commit();
        } catch (const DbError& e) {
            ext.rollback();
            // When the removal fails too, the log keeps the number of the external member left
            // without a link; the caller gets the same message either way.
            qCWarning(lcSettings).noquote() << "unlinked fitness-test member" << added << "not removed:" << e.logText();
        }
        out.message = kMsgFitnessLinkNotStored;
        return out;
    }
    out.caption = kCaptionFitnessMemberAdded;
    out.externalNumber = added;
    return out;
}

}  // namespace vd
