// The reader of received federation sets on any bytes, as header file and as data file: damaged,
// cut short or hostile SQLite files (other tables, views, triggers, strange types) are refused,
// never a crash; what is read has its ranges, and a header's signature is checked safely.
#include "settings/federation_sets.h"
#include "tests/fuzz/fuzz_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;

namespace {
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_federation_set";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = writeFile(dir.path() + QStringLiteral("/1$.sqlite"), bytes);

    if (const std::optional<FederationSignedHead> head = ReadFederationHead(path)) {
        FUZZ_CHECK(head->head.id > 0);
        FUZZ_CHECK(head->head.stype >= 1 && head->head.stype <= 4);
        FUZZ_CHECK(head->head.nfiles >= 1 && head->head.nfiles <= 2);
        FUZZ_CHECK(head->head.upldate.isValid());
        FUZZ_CHECK(head->head.subject.size() <= 128);
        FUZZ_CHECK(head->publicKey.size() == 32);
        FUZZ_CHECK(head->signature.size() == 64);
        VerifyFederationSet(*head, bytes);
        federationKindOfHead(head->head);
    }
    if (const std::optional<FederationSetData> set = ReadFederationData(path)) {
        FUZZ_CHECK(!set->columns.isEmpty());
        for (const QVariantList& row : set->rows) FUZZ_CHECK_EQ(row.size(), set->columns.size());
        for (const QString& c : set->columns) {
            FUZZ_CHECK(!c.isEmpty() && c.size() <= 64);
            set->value(0, c);
        }
    }
    FederationDataTableName(QString::fromLatin1(bytes.left(64)));
    return 0;
}
