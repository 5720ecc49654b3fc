#pragma once
// Statements a test sees go by, and their plans on either engine (or SQLite's plan lines among
// them that read a whole table): the check that a rule's reads go through an index however the
// data grows.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace vd::test {

// The plan of one statement with its values, a line per step. SQLite: the details of EXPLAIN
// QUERY PLAN. PostgreSQL: EXPLAIN of the statement prepared, the plan for these values followed
// by the generic plan (plan_cache_mode force_generic_plan) that a connection which keeps the
// statement switches to after a few runs.
inline QStringList queryPlan(const QSqlDatabase& db, bool postgres, const QString& sql, const QVariantList& params) {
    QStringList out;
    if (!postgres) {
        QSqlQuery q = execSql(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next()) out << q.value(3).toString();
        return out;
    }
    // The '?' placeholders as $1, $2 ... (none stands in a quoted text or name of these statements).
    QString numbered;
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        numbered += c;
    }
    QStringList values;
    for (const QVariant& v : params) {
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        values << db.driver()->formatValue(f);
    }
    const QString execute = QStringLiteral("EXPLAIN EXECUTE vd_plan_probe") + (values.isEmpty() ? QString() : QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
    execSql(db, QStringLiteral("PREPARE vd_plan_probe AS ") + numbered);
    const auto read = [&] {
        QSqlQuery q = execSql(db, execute);
        while (q.next()) out << q.value(0).toString();
    };
    read();
    execSql(db, QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    read();
    execSql(db, QStringLiteral("RESET plan_cache_mode"));
    execSql(db, QStringLiteral("DEALLOCATE vd_plan_probe"));
    return out;
}

struct StatementPlan {
    QString sql;
    QStringList lines;  // queryPlan's
};

// The steps of `plans` that read a whole table that `tables` names (a regular expression of
// table names, or of the aliases SQLite names them by in its plan lines), each after its
// statement: SQLite's SCAN of one (also along an index, which walks it all), PostgreSQL's
// sequential scan.
inline QStringList fullScans(const std::vector<StatementPlan>& plans, const QString& tables) {
    const QRegularExpression scan(QStringLiteral("^SCAN (\"?)(%1)\\1\\b|Seq Scan on (\"?)(%1)\\3\\b").arg(tables),
                                  QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines)
            if (scan.match(line.trimmed()).hasMatch()) out << p.sql + QStringLiteral("  ->  ") + line.trimmed();
    return out;
}

class StatementRecorder {
public:
    // Records every statement for which `keep` says yes, until stop() or the recorder goes.
    explicit StatementRecorder(std::function<bool(const QString& sql)> keep) {
        setStatementObserver([this, keep = std::move(keep)](const QSqlDatabase&, const QString& sql, const QVariantList& params) {
            if (keep(sql)) seen_.push_back({sql, params});
        });
    }
    ~StatementRecorder() { stop(); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    void stop() { setStatementObserver({}); }
    std::size_t size() const { return seen_.size(); }
    void clear() { seen_.clear(); }

    // The plan lines (EXPLAIN QUERY PLAN on `db`) of the statements seen that scan one of the
    // tables `tables` names (a regular expression of table names), each after its statement.
    QStringList fullScans(const QSqlDatabase& db, const QString& tables) {
        return planLines(db, QRegularExpression(QStringLiteral("\\bSCAN (\"?)(%1)\\1\\b").arg(tables),
                                                QRegularExpression::CaseInsensitiveOption));
    }

    // The plans of the statements seen, on either engine.
    std::vector<StatementPlan> plans(const QSqlDatabase& db, bool postgres) {
        stop();
        std::vector<StatementPlan> out;
        for (const Seen& s : seen_) out.push_back({s.sql, queryPlan(db, postgres, s.sql, s.params)});
        return out;
    }

    // The plan lines of the statements seen that `line` matches, each after its statement.
    QStringList planLines(const QSqlDatabase& db, const QRegularExpression& line) {
        stop();
        QStringList out;
        for (const Seen& s : seen_) {
            QSqlQuery q = execSql(db, QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
            while (q.next())
                if (line.match(q.value(3).toString()).hasMatch()) out << s.sql + QStringLiteral("  ->  ") + q.value(3).toString();
        }
        return out;
    }

private:
    struct Seen {
        QString sql;
        QVariantList params;
    };
    std::vector<Seen> seen_;
};

// A query-plan test on SQLite (skipped on PostgreSQL, whose plans it does not check): the club's
// rows that `fills` makes (SQL run as given), its statistics gathered, then the statements that
// `keep` selects recorded in `seen_`.
class SqlitePlanTest : public DataTest {
protected:
    virtual std::vector<const char*> fills() const = 0;
    virtual bool keep(const QString& sql) const = 0;
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
        for (const char* sql : fills()) execSql(d(), QString::fromUtf8(sql));
        gatherPlannerStatistics(d(), data_->dialect());
        seen_ = std::make_unique<StatementRecorder>([this](const QString& sql) { return keep(sql); });
    }
    void TearDown() override {
        seen_.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<StatementRecorder> seen_;
};

}  // namespace vd::test
