#pragma once
// Two desks whose writes overlap: desk 0 does `first` inside a transaction it keeps open a while
// afterwards, desk 1 does `second` meanwhile, so that on PostgreSQL the two really run at once
// (on SQLite the second waits for the write lock). Each desk's failure text lands in `failures`.
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QThread>
#include <atomic>

namespace vd::test {

inline void overlapOnDesks(TestDatabase& db, QString (&failures)[2], const std::function<void(TData&)>& first,
                           const std::function<void(TData&)>& second) {
    std::atomic<bool> started{false};
    runOnDesks(db, 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            Transaction tx(data.database());
            first(data);
            started = true;
            QThread::msleep(300);
            tx.commit();
        } else {
            while (!started) QThread::msleep(5);
            second(data);
        }
    });
}

}  // namespace vd::test
