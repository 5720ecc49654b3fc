#pragma once
// The sets the federation's stations exchange: each set is two SQLite files in one folder,
// `<ID>$.sqlite` (table `head`: the queue row, the sender's public key and an Ed25519 signature
// over the row and the data file's bytes) and `<ID>.sqlite` (table `data`). A set is written
// under temporary names and renamed into place, read read-only with every value checked, and
// applied only when it is signed by the key bound to its sender.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace vd {

// The queue row a set carries: its ID, kind (1 club data, 2 members, 3 answer to 1, 4 answer to
// 2), the sender's club (`KRBNo`), the ID of the set answered (`Orig`), the subject, the number of
// files, the mail address and the day it was queued.
struct FederationSetHead {
    int id = 0;
    int stype = 0;
    int clubId = 0;
    int orig = 0;
    QString subject;
    int nfiles = 0;
    QString email;
    QDate upldate;
};

// The rows of a set's data table, column names as given.
struct FederationSetData {
    QStringList columns;
    std::vector<QVariantList> rows;
    // The value of `column` (case-insensitive) in `row`; null when either is missing.
    QVariant value(int row, const QString& column) const;
};

}  // namespace vd
