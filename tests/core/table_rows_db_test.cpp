// The row helpers: names checked against the catalogue before any SQL runs, the constants of
// core/db/columns.h as names, the scratch database by its constants, and the new row's key
// taken from the insert itself while another workstation inserts at the same moment.
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <map>

using namespace vd;
using namespace vd::test;

namespace {

class TableRowsTest : public DataTest {
protected:
    int count(const QSqlDatabase& db, const QString& sql) { return scalar(db, sql).toInt(); }
};

namespace m = tbl::Members;

}  // namespace

// A name the table does not declare, or one column under two spellings, is refused with a text
// that names it, on insert and on update, and nothing is written.
TEST_P(TableRowsTest, RefusesUndeclaredAndDoubleSpeltNamesAndWritesNothing) {
    insertRow(*data_, m::TABLE, {{m::Number, 1}, {m::Lastname, "Stored"}});
    struct Case {
        const char* what;
        QVariantMap row;
        const char* named;  // the name the refusal must mention
    };
    const Case cases[] = {
        {"misspelt", {{m::Number, 2}, {QStringLiteral("Lastnme"), "New"}}, "Lastnme"},
        {"of another table", {{m::Number, 2}, {tbl::Users::AccessLevel, 3}}, "AccessLevel"},
        {"two spellings", {{m::Number, 2}, {QStringLiteral("Lastname"), "A"}, {QStringLiteral("LastName"), "B"}}, "LastName"},
        {"two spellings of the key", {{m::Number, 2}, {QStringLiteral("NUMBER"), 3}, {m::Lastname, "New"}}, "NUMBER"},
        // PostgreSQL cannot hold it and SQLite would cut the text there.
        {"a NUL in a text", {{m::Number, 2}, {m::Lastname, QStringLiteral("Jan") + QChar(0) + QStringLiteral("sen")}}, "Lastname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            insertRow(*data_, m::TABLE, c.row);
            ADD_FAILURE() << "insert accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.named))) << e.text().toStdString();
        }
        EXPECT_THROW(updateRows(*data_, m::TABLE, c.row, "Number = ?", {1}), DbError);
        EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Members"), 1);
        EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = 1").toString(), "Stored");
        EXPECT_EQ(scalar(d(), "SELECT Number FROM Members WHERE Number <> 1"), QVariant());
    }
    // One spelling in another case is the declared column.
    EXPECT_EQ(updateRows(*data_, "members", {{QStringLiteral("LASTNAME"), "Again"}}, "Number = ?", {1}), 1);
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = 1").toString(), "Again");
    EXPECT_THROW(insertRow(*data_, "Membres", {{m::Number, 5}}), DbError);
}

// Rows read and written by the constants; the scratch constant reaches the scratch database,
// where a table of the same name in the club database is another table.
TEST_P(TableRowsTest, ConstantsNameTheTableItsColumnsAndItsDatabase) {
    insertRow(*data_, m::TABLE, {{m::Number, 7}, {m::Lastname, "Meyer"}, {m::BirthDate, QDate(2004, 5, 1)}, {m::Aqiured, 3}});
    const auto rows = selectRows(*data_, m::TABLE, "Number = ?", {7});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().value(m::Lastname).toString(), "Meyer");
    EXPECT_EQ(rows.front().value(m::BirthDate).toDate(), QDate(2004, 5, 1));
    EXPECT_EQ(valueOf(rows.front(), m::Aqiured).toInt(), 3);

    namespace sb = tbl::scratch::basket;
    const QVariant own = insertRow(*data_, sb::TABLE, {{sb::Name, "Towel"}, {sb::PersNo, 7}});
    insertRow(*data_, tbl::basket::TABLE, {{tbl::basket::Name, "Template"}});
    EXPECT_EQ(scalar(data_->scratch(), "SELECT Name FROM basket WHERE ID = ?", {own}).toString(), "Towel");
    EXPECT_EQ(count(data_->scratch(), "SELECT COUNT(*) FROM basket"), 1);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM basket").toString(), "Template");
    ASSERT_EQ(selectRows(*data_, sb::TABLE, "PersNo = ?", {7}).size(), 1u);
    EXPECT_EQ(updateRows(*data_, sb::TABLE, {{sb::Taken, true}}, "ID = ?", {own}), 1);
    EXPECT_TRUE(scalar(data_->scratch(), "SELECT Taken FROM basket WHERE ID = ?", {own}).toBool());
    EXPECT_EQ(deleteRows(*data_, sb::TABLE, "PersNo = ?", {7}), 1);
    EXPECT_EQ(count(data_->scratch(), "SELECT COUNT(*) FROM basket"), 0);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM basket"), 1);
}

// Two workstations insert into one autoinc table at the same moment, each on its own
// connection: every key an insert returns is that insert's own row. A key read afterwards
// (the highest one) would often be the other workstation's row.
TEST_P(TableRowsTest, EachInsertGetsTheKeyOfItsOwnRowWhileAnotherInserts) {
    namespace ea = tbl::EditAccess;
    constexpr int kRows = 1000;
    std::map<int, QString> got[2];  // key -> the operation text of the row inserted
    QString failure[2];
    auto work = [&](int w) {
        try {
            QSqlDatabase conn = data_->connectionForThread(QStringLiteral("desk%1").arg(w));
            for (int i = 0; i < kRows; ++i) {
                const QString op = QStringLiteral("desk %1 row %2").arg(w).arg(i);
                const QVariant key = insertRow(*data_, ea::TABLE, {{ea::ClientNo, w}, {ea::Operation, op}}, conn);
                if (!key.isValid()) throw DbError(QStringLiteral("no key for ") + op);
                got[w][key.toInt()] = op;
            }
        } catch (const DbError& e) {
            failure[w] = e.text();
        }
    };
    runOnThreads(2, work);
    ASSERT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    ASSERT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    std::map<int, QString> stored;
    for (QSqlQuery q = execSql(d(), "SELECT ID, Operation FROM EditAccess"); q.next();)
        stored[q.value(0).toInt()] = q.value(1).toString();
    int wrong = 0;
    QString example;
    for (const auto& desk : got) {
        EXPECT_EQ(int(desk.size()), kRows);  // no key came twice to one desk
        for (const auto& [key, op] : desk)
            if (stored[key] != op && wrong++ == 0) example = op + QStringLiteral(" got the key of ") + stored[key];
    }
    EXPECT_EQ(wrong, 0) << example.toStdString();
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM EditAccess"), 2 * kRows);

    // A key the caller chose is the one returned; a table without an autoinc column returns none.
    EXPECT_EQ(insertRow(*data_, ea::TABLE, {{ea::ID, 5000}, {ea::ClientNo, 9}}).toInt(), 5000);
    EXPECT_FALSE(insertRow(*data_, m::TABLE, {{m::Number, 9}}).isValid());
}

// Many rows of the same columns: each row's own key, in order; a row that names other columns
// is refused before it is written, and the caller's transaction takes back the rows before it.
TEST_P(TableRowsTest, ManyRowsOfOneShapeGetTheirKeysAndAnOddRowStopsThem) {
    namespace ea = tbl::EditAccess;
    std::vector<QVariantMap> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({{ea::ClientNo, 40 + i}, {ea::Operation, QStringLiteral("row %1").arg(i)}});
    const std::vector<QVariant> keys = insertRows(*data_, ea::TABLE, rows);
    ASSERT_EQ(keys.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scalar(d(), "SELECT ClientNo FROM EditAccess WHERE ID = ?", {keys[size_t(i)]}).toInt(), 40 + i);

    std::vector<QVariantMap> odd = {{{ea::ClientNo, 1}, {ea::Operation, "a"}},
                                    {{ea::ClientNo, 2}, {ea::Operation, "b"}},
                                    {{ea::ClientNo, 3}}};
    {
        Transaction tx(d());
        EXPECT_THROW(insertRows(*data_, ea::TABLE, odd), DbError);
    }
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM EditAccess"), 5);
    // Rows that give their own keys keep them; a table without an autoinc column returns none.
    const auto given = insertRows(*data_, ea::TABLE, {{{ea::ID, 7000}, {ea::ClientNo, 9}}, {{ea::ID, 7001}, {ea::ClientNo, 9}}});
    EXPECT_EQ(given, (std::vector<QVariant>{7000, 7001}));
    const auto none = insertRows(*data_, m::TABLE, {{{m::Number, 9}}, {{m::Number, 10}}});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_FALSE(none[0].isValid());
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Members"), 2);
}

// Two desks, one row, each desk a data module with a connection of its own. An edit writes only
// the columns it changed over the row as stored now; a column that the other desk changed as well
// refuses the write with the stored value, and nothing is written. Once the edit is brought up
// to the stored row, the value typed is written over the one seen.
TEST_P(TableRowsTest, AnEditWritesWhatItChangedAndRefusesWhatAnotherDeskChangedToo) {
    insertRow(*data_, m::TABLE, {{m::Number, 1}, {m::Lastname, "Peeters"}, {m::City, "Gent"}, {m::Phone, "09 111"}});
    auto otherDesk = db().openData();
    const auto load = [&] { return selectRows(*data_, m::TABLE, "Number = ?", {1}).front(); };
    const auto stored = [&](const ColumnName& c) { return load().value(c).toString(); };
    const auto write = [&](const QVariantMap& loaded, const QVariantMap& edited) {
        Transaction tx(d());
        EditedRowWrite w = writeEditedRow(*data_, m::TABLE, loaded, edited, "Number = ?", {1});
        tx.commit();
        return w;
    };

    QVariantMap loaded = load();
    updateRows(*otherDesk, m::TABLE, {{m::Phone, "09 222"}}, "Number = ?", {1});
    QVariantMap edited = loaded;
    edited.insert(m::City, "Brugge");
    EditedRowWrite w = write(loaded, edited);
    EXPECT_TRUE(w.saved());
    EXPECT_EQ(w.written, QStringList{m::City});
    EXPECT_EQ(stored(m::Phone), "09 222");
    EXPECT_EQ(stored(m::City), "Brugge");

    loaded = load();
    updateRows(*otherDesk, m::TABLE, {{m::Phone, "09 444"}}, "Number = ?", {1});
    edited = loaded;
    edited.insert(m::Phone, "09 333");
    edited.insert(m::Lastname, "Janssens");
    w = write(loaded, edited);
    EXPECT_FALSE(w.saved());
    ASSERT_EQ(w.conflicts.size(), 1u);
    EXPECT_EQ(w.conflicts[0].column, m::Phone.toString());
    EXPECT_EQ(w.conflicts[0].stored.toString(), "09 444");
    EXPECT_EQ(w.conflicts[0].edited.toString(), "09 333");
    EXPECT_EQ(stored(m::Phone), "09 444");
    EXPECT_EQ(stored(m::Lastname), "Peeters");  // nothing of the refused edit

    rebaseEdit(*data_, m::TABLE, edited, loaded, w.stored);
    EXPECT_EQ(edited.value(m::Phone).toString(), "09 333");  // what was typed stays
    EXPECT_TRUE(write(loaded, edited).saved());
    EXPECT_EQ(stored(m::Phone), "09 333");
    EXPECT_EQ(stored(m::Lastname), "Janssens");

    // Both desks setting the same value lose nothing.
    loaded = load();
    updateRows(*otherDesk, m::TABLE, {{m::City, "Oostende"}}, "Number = ?", {1});
    edited = loaded;
    edited.insert(m::City, "Oostende");
    EXPECT_TRUE(write(loaded, edited).saved());
    // A row deleted meanwhile is not found and not written.
    deleteRows(*otherDesk, m::TABLE, "Number = ?", {1});
    EXPECT_FALSE(write(loaded, edited).found);
}

// Values compare by the column's kind, as the engine reads them back and as an edit holds them:
// an unchanged value in another form writes nothing.
TEST_P(TableRowsTest, AnEditComparesValuesByTheirColumnsKind) {
    insertRow(*data_, m::TABLE, {{m::Number, 2}, {m::Lastname, "Peeters"}});
    struct Case {
        const char* what;
        ColumnName column;
        QVariant stored;
        QVariant edit;
        bool same;
    };
    const Case cases[] = {
        {"integer as text", m::IDMethod, 1234, QStringLiteral(" 1234 "), true},
        {"integer changed", m::IDMethod, 1234, QStringLiteral("1235"), false},
        {"empty integer text", m::IDMethod, QVariant(), QStringLiteral(""), true},
        {"zero is not empty", m::IDMethod, QVariant(), 0, false},
        {"empty text", m::Phone, QVariant(), QStringLiteral(""), true},
        {"date", m::BirthDate, QDate(1990, 4, 2), QDate(1990, 4, 2), true},
        {"date as text", m::BirthDate, QDate(1990, 4, 2), QStringLiteral("1990-04-02"), true},
        {"bool", m::BlockMess, false, false, true},
        {"empty bool", m::BlockMess, QVariant(), false, false},
        {"double as text", m::Reduction, 7.5, QStringLiteral("7.5"), true},
        {"money", m::Amount, Money::fromCents(1250).toVariant(), QStringLiteral("12.5000"), true},
        {"money changed", m::Amount, Money::fromCents(1250).toVariant(), 12.51, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        updateRows(*data_, m::TABLE, {{c.column, c.stored}}, "Number = ?", {2});
        const QVariantMap loaded = selectRows(*data_, m::TABLE, "Number = ?", {2}).front();
        QVariantMap edited = loaded;
        edited.insert(c.column, c.edit);
        Transaction tx(d());  // rolled back: every case starts from its own stored value
        const EditedRowWrite w = writeEditedRow(*data_, m::TABLE, loaded, edited, "Number = ?", {2});
        EXPECT_TRUE(w.saved());
        EXPECT_EQ(w.written.contains(c.column.toString()), !c.same) << w.written.join(' ').toStdString();
    }
}

// The stored row is read under a lock that lasts until the commit, and only inside a transaction.
TEST_P(TableRowsTest, TheStoredRowIsLockedUntilTheCommit) {
    insertRow(*data_, m::TABLE, {{m::Number, 3}, {m::Lastname, "Peeters"}});
    EXPECT_THROW(lockStoredRow(*data_, m::TABLE, "Number = ?", {3}), DbError);
    if (GetParam() != Engine::PostgreSQL) return;  // SQLite: the write lock of the transaction itself
    auto otherDesk = db().openData();
    const QString takeLock = "SELECT Number FROM Members WHERE Number = 3 FOR UPDATE NOWAIT";
    {
        Transaction tx(d());
        ASSERT_TRUE(lockStoredRow(*data_, m::TABLE, "Number = ?", {3}));
        EXPECT_THROW(execSql(otherDesk->database(), takeLock), DbError);
        tx.commit();
    }
    EXPECT_NO_THROW(execSql(otherDesk->database(), takeLock));
}

VELDESK_INSTANTIATE_ENGINES(TableRowsTest);
