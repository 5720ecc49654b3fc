#pragma once
// A savepoint inside a Transaction (core/db/sql.h): a part of the transaction that may fail on
// its own.
#include "core/db/sql.h"

#include <QString>
#include <memory>

namespace vd {

// A part of a transaction that may fail on its own: inside an open transaction it sets a
// savepoint, and when it ends without commit() (a refusal, an exception, an inner guard that
// failed) everything since is rolled back to it and the transaction goes on as it was before,
// its after-commit actions of the part dropped; commit() keeps the part in the transaction
// (nothing is stored before the outermost guard commits). With no transaction open it is a
// Transaction of its own. Savepoints nest; each ends before the one it was opened in. On
// PostgreSQL a failed statement inside the part is rolled back with it, and the transaction
// runs on.
class Savepoint {
public:
    explicit Savepoint(QSqlDatabase db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Throws DbError when an inner guard of the part failed (the part is then rolled back, and
    // the transaction goes on) or the engine refuses.
    void commit();

private:
    void rollBack();
    QSqlDatabase db_;
    std::unique_ptr<Transaction> own_;  // no transaction was open: the part is one
    QString name_;
    bool done_ = false;
    bool failedAtStart_ = false;
    quint64 changesAtStart_ = 0;
    size_t actionsAtStart_ = 0;
};

}  // namespace vd
