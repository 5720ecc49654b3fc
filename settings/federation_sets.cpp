/*
 * Carries federation sets between stations as pairs of SQLite files: a data file with the rows and
 * a header file with one signed row. To send, WriteFederationSet fills temporary files, signs the
 * header fields together with a hash of the finished data file, and PublishFederationSet then
 * links both to their final names. To receive, ReadFederationHead and ReadFederationData check a
 * file's shape and limits before handing out values, while VerifyFederationSet checks the
 * signature over the raw data bytes; the readers do not call it, so the caller has to. The signing
 * key pair is one per key file, made on first use by LoadOrCreateStationKey and shared by the
 * desks that use that file. Failures come back as false or an empty result with the reason in
 * *error, which may be null.
 */
#include "settings/federation_sets.h"

#include "platform/private_files.h"
#include "platform/secret_store.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sodium.h>

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace vd {

// Looks the column up by name on each call, ignoring case, and takes the first match. An unknown
// column, a row outside the data and a row shorter than the column list all give an invalid
// QVariant, the same as a stored NULL, so callers cannot tell them apart.
QVariant FederationSetData::value(int row, const QString& column) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).compare(column, Qt::CaseInsensitive) == 0) {
            const QVariantList& r = rows[static_cast<size_t>(row)];
            return c < r.size() ? r.at(c) : QVariant();
        }
    }
    return {};
}

namespace {

// What a set may hold; anything beyond is refused as damaged or hostile.
constexpr int kMaxColumns = 256;
// The limit itself is still accepted: a set of 1,000,000 rows passes and one more row is refused,
// on writing and on reading.
constexpr qsizetype kMaxRows = 1000000;
// Counted by size(): UTF-16 units for a text, bytes for a binary value, so 1,048,576 of either.
constexpr qsizetype kMaxText = 1 << 20;
// 1 GiB, tested on the file's size before SQLite opens it.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
constexpr int kMaxSubject = 128;
constexpr int kMaxEmail = 64;

// sodium_init gives 0 on the first start, 1 when it was started already and -1 on failure, hence
// the test for 0 or more. The static keeps the answer, so a failed start is not tried again in
// this run.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void fail(QString* error, const QString& text) {
    if (error) *error = text;
}

bool plainColumnName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

// One SQLite connection of its own, removed with the object.
class SetFile {
public:
    // Qt keeps connections in a table by name, and adding a name that exists replaces the old
    // connection. The counter gives each object its own name, so a header and a data file can be
    // open at once.
    SetFile(const QString& path, bool readOnly) {
        static QAtomicInt counter;
        name_ = QStringLiteral("federation_set_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // Read-only also means that a missing file fails to open, where SQLite would otherwise
        // create an empty one.
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open_ = db.open();
        if (!open_) error_ = db.lastError().text();
    }
    ~SetFile() {
        {
            // The inner block ends this handle's life before removeDatabase, which needs the
            // connection to be unused. For the same reason a function using SetFile declares it
            // before its queries: they are then destroyed first.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool open() const { return open_; }
    QString error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool open_ = false;
    QString error_;
};

bool exec(QSqlQuery& q, const QString& sql, QString* error) {
    if (q.exec(sql)) return true;
    fail(error, q.lastError().text());
    return false;
}

// Escapes nothing, so a name must have passed plainColumnName, or come from headColumns, before it
// is put into SQL text here.
QString quoted(const QString& column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

// Checks the schema of a received file: one table of that name and nothing else (no view, no
// trigger, no index that could run anything), and the file whole.
std::optional<QStringList> onlyTable(QSqlDatabase db, const QString& table, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Nothing the file declares may run code while it is read.
    q.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // From here on this connection refuses changes to the file, in addition to the read-only open.
    q.exec(QStringLiteral("PRAGMA query_only = ON"));
    if (!exec(q, QStringLiteral("SELECT type, name FROM sqlite_master"), error)) return std::nullopt;
    int objects = 0;
    bool found = false;
    while (q.next()) {
        // Every schema entry counts, also those SQLite adds itself: a data table with a TEXT
        // PRIMARY KEY brings an automatic index, which makes two objects and refuses the file.
        // Tables made by writeTable have no keys and give exactly one.
        ++objects;
        if (q.value(0).toString() == QLatin1String("table") && q.value(1).toString() == table) found = true;
    }
    if (q.lastError().isValid()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    if (!found || objects != 1) {
        fail(error, QStringLiteral("the file holds other objects than its table %1").arg(table));
        return std::nullopt;
    }
    if (!exec(q, QStringLiteral("PRAGMA quick_check"), error)) return std::nullopt;
    // quick_check answers with a single row "ok" when it finds nothing; any other first row
    // describes damage.
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
        fail(error, QStringLiteral("the file is damaged"));
        return std::nullopt;
    }
    if (!exec(q, QStringLiteral("PRAGMA table_info(%1)").arg(table), error)) return std::nullopt;
    QStringList columns;
    while (q.next()) {
        // In the rows of table_info, column 1 is the column's name. The names come from the file
        // and are later placed in a SELECT, so they are checked before they leave this function.
        const QString name = q.value(1).toString();
        if (!plainColumnName(name) || columns.contains(name, Qt::CaseInsensitive) || columns.size() >= kMaxColumns) {
            fail(error, QStringLiteral("the table %1 has a column that is not allowed").arg(table));
            return std::nullopt;
        }
        columns.append(name);
    }
    if (columns.isEmpty()) {
        fail(error, QStringLiteral("the table %1 has no columns").arg(table));
        return std::nullopt;
    }
    return columns;
}

bool fileSizeAllowedHere(const QString& path, QString* error) {
    const QFileInfo info(path);
    // isFile follows a symbolic link and would be true for one that points to a file, so links
    // need their own test.
    if (!info.isFile() || info.isSymLink()) {
        fail(error, QStringLiteral("%1 is no plain file").arg(path));
        return false;
    }
    if (info.size() > kMaxFileBytes) {
        fail(error, QStringLiteral("%1 is too large for a set").arg(path));
        return false;
    }
    return true;
}

// A value written into a set: dates as ISO text, Booleans as 0/1.
std::optional<QVariant> storable(const QVariant& v) {
    // Two empty results must be kept apart: an optional holding an invalid QVariant is a NULL to
    // be stored, while nullopt is a value that no set can carry and makes writeTable give up.
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return QVariant(v.toBool() ? qlonglong(1) : qlonglong(0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return QVariant(v.toLongLong());
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong u = v.toULongLong(&ok);
        // SQLite integers are signed 64-bit. A larger unsigned value would turn negative in the
        // cast, so it is refused instead.
        if (u > qulonglong(std::numeric_limits<qlonglong>::max())) return std::nullopt;
        return QVariant(qlonglong(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return QVariant(v.toDouble());
    case QMetaType::QString: return v.toString().size() > kMaxText ? std::nullopt : std::optional<QVariant>(v);
    case QMetaType::QByteArray: return v.toByteArray().size() > kMaxText ? std::nullopt : std::optional<QVariant>(v);
    case QMetaType::QDate: return QVariant(v.toDate().toString(Qt::ISODate));
    // ISODate has no milliseconds: a time of 10:15:30.250 is stored as 10:15:30.
    case QMetaType::QDateTime: return QVariant(v.toDateTime().toString(Qt::ISODate));
    case QMetaType::QTime: return QVariant(v.toTime().toString(Qt::ISODate));
    default: return std::nullopt;
    }
}

// Creates the file at `path` with one table and fills it. The names in `columns` must have been
// checked by the caller. On failure a partly written file may remain, and the caller removes it.
// On return the connection is closed, so the file's bytes are final and can be read and signed.
bool writeTable(const QString& path, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows,
                QString* error) {
    // The file is made before SQLite opens it, so SQLite finds an existing file and does not
    // create one with its own default permissions.
    if (!createPrivateFile(path, error)) return false;
    SetFile file(path, false);
    if (!file.open()) {
        fail(error, file.error());
        return false;
    }
    QSqlDatabase db = file.db();
    QSqlQuery q(db);
    // A temporary file thrown away on failure needs no journal.
    if (!exec(q, QStringLiteral("PRAGMA journal_mode = OFF"), error)) return false;
    QStringList cols;
    QStringList marks;
    for (const QString& c : columns) {
        cols.append(quoted(c));
        marks.append(QStringLiteral("?"));
    }
    // The columns are declared without a type, so SQLite converts nothing: an integer comes back
    // as an integer and a text "007" stays text. The type checks of the readers depend on this.
    if (!exec(q, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))), error)) return false;
    // One transaction for all rows; otherwise SQLite would commit after each insert, which is slow
    // for a large set.
    if (!db.transaction()) {
        fail(error, db.lastError().text());
        return false;
    }
    QSqlQuery ins(db);
    // The set's own two tables, in a file of its own: nothing of the club's database.
    const QString insert = table == QLatin1String("head") ? QStringLiteral("INSERT INTO head (%1) VALUES (%2)")
                                                          : QStringLiteral("INSERT INTO data (%1) VALUES (%2)");
    if (!ins.prepare(insert.arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
        fail(error, ins.lastError().text());
        db.rollback();
        return false;
    }
    for (const QVariantList& row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            // A row shorter than the column list is filled up with NULLs; values beyond the last
            // column are ignored.
            const std::optional<QVariant> v = storable(c < row.size() ? row.at(c) : QVariant());
            if (!v) {
                fail(error, QStringLiteral("the column %1 holds a value a set cannot carry").arg(columns.at(c)));
                db.rollback();
                return false;
            }
            ins.bindValue(c, *v);
        }
        if (!ins.exec()) {
            fail(error, ins.lastError().text());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        fail(error, db.lastError().text());
        return false;
    }
    return true;
}

// An empty result stands for a file that could not be opened as well as for an empty one; only the
// former sets *error here.
QByteArray readWhole(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, f.errorString());
        return {};
    }
    return f.readAll();
}

// The type is compared, not converted, so that a text "5" or a 5.0 in a header is refused rather
// than taken as the number 5.
bool isInteger(const QVariant& v) { return v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int; }

}  // namespace

// The one table that subjects and kind recognition both draw on. Kinds 1 and 2 share stype 1 and
// differ in their file count (1 and 2) and subject prefix; kinds 3 and 4 have a stype of their
// own. The prefixes end in a space, after which the number follows.
std::optional<FederationKindInfo> federationKind(int kind) {
    switch (kind) {
    case 1: return FederationKindInfo{1, "VELMO773 ", 1, 1, "KRBOut", "VM0773"};
    case 2: return FederationKindInfo{2, "VELM0770 ", 1, 2, "KRBOut", "VM0770"};
    case 3: return FederationKindInfo{3, "VELM0779 ", 3, 1, "KRBOutCentral", "VM0779"};
    case 4: return FederationKindInfo{4, "VELM0789 ", 4, 1, "KRBOutCentral", "VM0789"};
    default: return std::nullopt;
    }
}

// All three marks must agree. A header with stype 1, two files and the subject "VELM0770 15" is
// kind 2; the same header with one file matches no kind and gives 0.
int federationKindOfHead(const FederationSetHead& head) {
    for (int kind = 1; kind <= 4; ++kind) {
        const FederationKindInfo info = *federationKind(kind);
        if (head.stype == info.stype && head.nfiles == info.nfiles && head.subject.startsWith(QLatin1String(info.subjectPrefix)))
            return kind;
    }
    return 0;
}

QString FederationSubject(int kind, int number) {
    const std::optional<FederationKindInfo> info = federationKind(kind);
    if (!info) return {};
    return QLatin1String(info->subjectPrefix) + QString::number(number);
}

// Derives the data file's name from the header's by dropping the dollar sign: for "12$.sqlite" the
// sign is at 2, so "12" and ".sqlite" are joined to "12.sqlite". A name without "$." gives an
// empty string. This has to stay in step with the two file-name functions below.
QString FederationDataTableName(const QString& headerName) {
    const qsizetype at = headerName.indexOf(QLatin1String("$."));
    if (at < 0) return {};
    return headerName.left(at) + headerName.mid(at + 1);
}

QString FederationHeadFileName(int id) { return QString::number(id) + QStringLiteral("$.sqlite"); }
QString FederationDataFileName(int id) { return QString::number(id) + QStringLiteral(".sqlite"); }

// Tests the lengths only; whether the two halves belong together is checked in parseKeyFile.
bool FederationStationKey::valid() const {
    return publicKey.size() == crypto_sign_PUBLICKEYBYTES && secretKey.size() == crypto_sign_SECRETKEYBYTES;
}

QString FederationStationKeyFile(const QString& programFolder) {
    // The folder is put in front as it is, so it must end with its separator.
    return programFolder + QStringLiteral(".federation_station.key");
}

QString federationKeyText(const QByteArray& publicKey) { return QString::fromLatin1(publicKey.toBase64()); }

// Reverses federationKeyText, allowing white space around the text. Anything that is not strict
// Base64, or does not decode to exactly the length of a public key, gives an empty array.
QByteArray federationKeyFromText(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES) return {};
    return decoded.decoded;
}

namespace {
std::optional<FederationStationKey> parseKeyFile(const QByteArray& bytes, SecretStore& secrets, QString* error) {
    FederationStationKey key;
    QString secretText;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("public="))) key.publicKey = federationKeyFromText(line.mid(7));
        else if (line.startsWith(QLatin1String("secret="))) secretText = line.mid(7);
    }
    // A secret stored in plain form is not accepted: without the store's protection mark it counts
    // as absent, and the key then fails valid() below like one that cannot be decrypted or
    // decoded.
    const std::optional<QString> secret = SecretStore::isProtected(secretText) ? secrets.unprotect(secretText) : std::nullopt;
    if (secret) {
        const auto decoded = QByteArray::fromBase64Encoding(secret->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) key.secretKey = decoded.decoded;
    }
    if (!key.valid()) {
        fail(error, QStringLiteral("the station's federation key cannot be used"));
        return std::nullopt;
    }
    // The public half must belong to the secret one.
    unsigned char derived[crypto_sign_PUBLICKEYBYTES];
    // An Ed25519 secret key in libsodium's form carries its public key within it, so the pair can
    // be compared without a trial signature. The length was checked by valid() just before, which
    // this call relies on.
    crypto_sign_ed25519_sk_to_pk(derived, reinterpret_cast<const unsigned char*>(key.secretKey.constData()));
    if (QByteArray(reinterpret_cast<const char*>(derived), sizeof derived) != key.publicKey) {
        fail(error, QStringLiteral("the station's federation key pair does not match"));
        return std::nullopt;
    }
    return key;
}
}  // namespace

std::optional<FederationStationKey> LoadOrCreateStationKey(const QString& keyFile, SecretStore& secrets, QString* error) {
    if (!sodiumReady()) {
        fail(error, QStringLiteral("the signing library cannot be started"));
        return std::nullopt;
    }
    // An existing file is used or reported as an error, but never replaced: a new pair would
    // change the public key by which other stations know this one.
    if (QFileInfo::exists(keyFile)) return parseKeyFile(readWhole(keyFile, error), secrets, error);
    FederationStationKey key;
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()), reinterpret_cast<unsigned char*>(key.secretKey.data()));
    QString protectedSecret;
    try {
        protectedSecret = secrets.protect(QString::fromLatin1(key.secretKey.toBase64()));
    } catch (const SecretStoreError& e) {
        fail(error, e.text());
        return std::nullopt;
    }
    // The format parseKeyFile reads: one "public=" and one "secret=" line, the secret only in its
    // protected form.
    const QByteArray text = "public=" + key.publicKey.toBase64() + "\nsecret=" + protectedSecret.toLatin1() + "\n";
    const QString temp = temporaryNameFor(keyFile);
    if (!writeFileAtomically(temp, text, error)) return std::nullopt;
    // Linked, never renamed over: a key another desk made at the same moment wins, and both use it.
    const int linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(keyFile).constData());
    // Kept at once, because removing the temporary file may change errno.
    const int linkError = errno;
    QFile::remove(temp);
    if (linked != 0) {
        // Another desk was first. The pair made here is dropped and the stored one is read, so
        // that both sign with the same key.
        if (linkError == EEXIST) return parseKeyFile(readWhole(keyFile, error), secrets, error);
        fail(error, QStringLiteral("the station's federation key cannot be stored"));
        return std::nullopt;
    }
    return key;
}

// Builds the exact bytes that are signed and later verified. Both sides must produce them
// identically, so any change to the first line, the order of the fields or their format makes sets
// signed earlier fail verification.
QByteArray FederationSignedBytes(const FederationSetHead& head, const QByteArray& publicKey, const QByteArray& dataBytes) {
    sodiumReady();
    QByteArray out("veldesk federation set 1\n");
    const auto field = [&out](const QByteArray& bytes) {
        // Each field carries its length: the ID 123 becomes "3:123" and a line end, an empty
        // e-mail "0:" and a line end. Without lengths, text could move from the end of one field
        // to the start of the next and still give the same bytes.
        out += QByteArray::number(bytes.size()) + ':' + bytes + '\n';
    };
    field(QByteArray::number(head.id));
    field(QByteArray::number(head.stype));
    field(QByteArray::number(head.clubId));
    field(QByteArray::number(head.orig));
    field(head.subject.toUtf8());
    field(QByteArray::number(head.nfiles));
    field(head.email.toUtf8());
    field(head.upldate.toString(Qt::ISODate).toLatin1());
    field(publicKey);
    unsigned char hash[crypto_generichash_BYTES];
    // The data enter as a hash of fixed size, without a key (the null pointer and 0), so the
    // signature covers every byte of the data file while the message stays short.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(dataBytes.constData()),
                       static_cast<unsigned long long>(dataBytes.size()), nullptr, 0);
    field(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash));
    return out;
}

// Checks against the public key that the header itself carries. True therefore means that the
// holder of the matching secret key signed this header and these data; whether that key belongs to
// the expected station is for the caller to decide.
bool VerifyFederationSet(const FederationSignedHead& head, const QByteArray& dataBytes) {
    // libsodium reads a fixed number of bytes from the key and the signature and is given no
    // length for either, so the sizes must be tested first.
    if (!sodiumReady() || head.publicKey.size() != crypto_sign_PUBLICKEYBYTES || head.signature.size() != crypto_sign_BYTES)
        return false;
    const QByteArray message = FederationSignedBytes(head.head, head.publicKey, dataBytes);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(head.signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(head.publicKey.constData())) == 0;
}

namespace {
// The order is binding: WriteFederationSet lists its row's values in it, and ReadFederationHead
// reads them by position, from 0 for ID to 9 for Signature.
const QStringList& headColumns() {
    static const QStringList c = {QStringLiteral("ID"),     QStringLiteral("SType"),  QStringLiteral("ClubID"),
                                  QStringLiteral("Orig"),   QStringLiteral("SUBJ"),   QStringLiteral("NFiles"),
                                  QStringLiteral("email"),  QStringLiteral("Upldate"), QStringLiteral("PublicKey"),
                                  QStringLiteral("Signature")};
    return c;
}
}  // namespace

// Leaves two finished, signed files under temporary names and nothing under the final ones. The
// caller gets the names in *files and ends with PublishFederationSet or DiscardFederationSet; on
// failure the temporary files are removed here.
bool WriteFederationSet(const QString& folder, const FederationSetHead& head, const FederationSetData& data,
                        const FederationStationKey& key, FederationSetFiles* files, QString* error) {
    if (!sodiumReady() || !key.valid()) {
        fail(error, QStringLiteral("the station has no usable federation key"));
        return false;
    }
    if (head.id <= 0 || head.subject.size() > kMaxSubject || head.email.size() > kMaxEmail) {
        fail(error, QStringLiteral("the queue row does not fit a set"));
        return false;
    }
    QStringList seen;
    for (const QString& c : data.columns) {
        // SQLite takes "Name" and "NAME" as the same column, so duplicates are looked for without
        // regard to case, as the reader does.
        if (!plainColumnName(c) || seen.contains(c, Qt::CaseInsensitive)) {
            fail(error, QStringLiteral("the column name %1 is not allowed in a set").arg(c));
            return false;
        }
        seen.append(c);
    }
    if (data.columns.isEmpty() || data.columns.size() > kMaxColumns || qsizetype(data.rows.size()) > kMaxRows) {
        fail(error, QStringLiteral("the data do not fit a set"));
        return false;
    }
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    FederationSetFiles f;
    f.dataPath = base + FederationDataFileName(head.id);
    f.headPath = base + FederationHeadFileName(head.id);
    f.dataTemp = temporaryNameFor(f.dataPath);
    f.headTemp = temporaryNameFor(f.headPath);
    if (!writeTable(f.dataTemp, QStringLiteral("data"), data.columns, data.rows, error)) {
        DiscardFederationSet(f);
        return false;
    }
    // Read back from the disk after SQLite has closed the file, since the signature covers the
    // file's bytes and not the rows. Rewriting the file afterwards, even with equal rows, could
    // break the signature.
    const QByteArray dataBytes = readWhole(f.dataTemp, error);
    // A file with a table in it is never empty, so an empty result means the reading failed.
    if (dataBytes.isEmpty()) {
        DiscardFederationSet(f);
        return false;
    }
    const QByteArray message = FederationSignedBytes(head, key.publicKey, dataBytes);
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()), static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(key.secretKey.constData()));
    const std::vector<QVariantList> headRow = {{qlonglong(head.id), qlonglong(head.stype), qlonglong(head.clubId),
                                                qlonglong(head.orig), head.subject, qlonglong(head.nfiles), head.email,
                                                head.upldate.toString(Qt::ISODate), key.publicKey, signature}};
    // The header can only be written now, as it contains the signature over the data. Both files
    // are synced before they can be published under their final names.
    if (!writeTable(f.headTemp, QStringLiteral("head"), headColumns(), headRow, error) || !syncFile(f.dataTemp, error) ||
        !syncFile(f.headTemp, error)) {
        DiscardFederationSet(f);
        return false;
    }
    if (files) *files = f;
    return true;
}

namespace {
// Links `temp` to `path` only when nothing is there yet, then drops the temporary name.
bool linkNew(const QString& temp, const QString& path, QString* error) {
    // A hard link fails when the target exists, where a rename would overwrite it. It works only
    // within one file system, so the temporary file must lie on the same one as its target.
    const int linked = ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());
    const int e = errno;
    if (linked != 0) {
        fail(error, e == EEXIST ? QStringLiteral("%1 exists already").arg(path) : QStringLiteral("%1 cannot be written").arg(path));
        return false;
    }
    QFile::remove(temp);
    return true;
}
}  // namespace

// The data file appears first and the header last, so whoever finds a header finds its data in
// place.
bool PublishFederationSet(const FederationSetFiles& files, QString* error) {
    // On this failure the file already at the data path belongs to someone else and is left there.
    if (!linkNew(files.dataTemp, files.dataPath, error)) {
        DiscardFederationSet(files);
        return false;
    }
    if (!linkNew(files.headTemp, files.headPath, error)) {
        // The data file was linked by this call a moment ago, so it is this set's own and can be
        // taken back; otherwise it would stay behind without a header and block the name.
        QFile::remove(files.dataPath);
        DiscardFederationSet(files);
        return false;
    }
    return true;
}

// Writes the rows alone, with no header and no signature. An empty column list or a repeated name
// is not tested here but makes CREATE TABLE fail, which ends in the same false.
bool WriteFederationDataFile(const QString& path, const FederationSetData& data, QString* error) {
    for (const QString& c : data.columns) {
        if (!plainColumnName(c)) {
            fail(error, QStringLiteral("the column name %1 is not allowed in a set").arg(c));
            return false;
        }
    }
    const QString temp = temporaryNameFor(path);
    if (!writeTable(temp, QStringLiteral("data"), data.columns, data.rows, error) || !syncFile(temp, error)) {
        QFile::remove(temp);
        return false;
    }
    return replaceFile(temp, path, error);
}

// May be called at any stage: names not yet set are skipped, and removing a file that is already
// gone has no effect.
void DiscardFederationSet(const FederationSetFiles& files) {
    if (!files.dataTemp.isEmpty()) QFile::remove(files.dataTemp);
    if (!files.headTemp.isEmpty()) QFile::remove(files.headTemp);
}

// Gives the header's values once their types, lengths and ranges hold. The signature is only
// measured here; VerifyFederationSet needs the data file's bytes as well.
std::optional<FederationSignedHead> ReadFederationHead(const QString& path, QString* error) {
    if (!fileSizeAllowedHere(path, error)) return std::nullopt;
    SetFile file(path, true);
    if (!file.open()) {
        fail(error, file.error());
        return std::nullopt;
    }
    const std::optional<QStringList> columns = onlyTable(file.db(), QStringLiteral("head"), error);
    if (!columns) return std::nullopt;
    for (const QString& c : headColumns()) {
        if (!columns->contains(c, Qt::CaseInsensitive)) {
            fail(error, QStringLiteral("the header has no %1").arg(c));
            return std::nullopt;
        }
    }
    QStringList select;
    for (const QString& c : headColumns()) select.append(quoted(c));
    QSqlQuery q(file.db());
    q.setForwardOnly(true);
    // A second row is asked for only to find out whether there is one.
    if (!exec(q, QStringLiteral("SELECT %1 FROM head LIMIT 2").arg(select.join(QStringLiteral(", "))), error)) return std::nullopt;
    if (!q.next()) {
        fail(error, q.lastError().isValid() ? q.lastError().text() : QStringLiteral("the header holds no row"));
        return std::nullopt;
    }
    FederationSignedHead out;
    const QSqlRecord r = q.record();
    const auto intAt = [&](int i, qlonglong low, qlonglong high, int* target) {
        const QVariant v = r.value(i);
        // The range is tested in 64 bits before the value is narrowed to int; 4294967297 would
        // otherwise be cut to 1 and pass as a valid ID.
        if (!isInteger(v) || v.toLongLong() < low || v.toLongLong() > high) return false;
        *target = static_cast<int>(v.toLongLong());
        return true;
    };
    const auto textAt = [&](int i, int max, QString* target) {
        const QVariant v = r.value(i);
        // A NULL text is accepted and read as empty, whereas a NULL number fails in intAt or the
        // range test.
        if (v.isNull()) {
            target->clear();
            return true;
        }
        if (v.metaType().id() != QMetaType::QString || v.toString().size() > max) return false;
        *target = v.toString();
        return true;
    };
    QString day;
    FederationSetHead& h = out.head;
    // The date may have 10 characters, the length of 2024-05-31, and is parsed below; an empty or
    // impossible date is then refused as invalid.
    const bool ok = intAt(0, 1, std::numeric_limits<int>::max(), &h.id) && intAt(1, 1, 4, &h.stype) &&
                    intAt(2, 0, std::numeric_limits<int>::max(), &h.clubId) && intAt(3, 0, std::numeric_limits<int>::max(), &h.orig) &&
                    textAt(4, kMaxSubject, &h.subject) && intAt(5, 1, 2, &h.nfiles) && textAt(6, kMaxEmail, &h.email) &&
                    textAt(7, 10, &day);
    h.upldate = QDate::fromString(day, Qt::ISODate);
    const QVariant pk = r.value(8);
    const QVariant sig = r.value(9);
    if (!ok || !h.upldate.isValid() || pk.metaType().id() != QMetaType::QByteArray || sig.metaType().id() != QMetaType::QByteArray ||
        pk.toByteArray().size() != crypto_sign_PUBLICKEYBYTES || sig.toByteArray().size() != crypto_sign_BYTES) {
        fail(error, QStringLiteral("the header holds a value out of range"));
        return std::nullopt;
    }
    out.publicKey = pk.toByteArray();
    out.signature = sig.toByteArray();
    // The values were copied into the record before this step, so moving on does not disturb them.
    // An error while stepping is refused just like a second row.
    if (q.next() || q.lastError().isValid()) {
        fail(error, QStringLiteral("the header holds more than one row"));
        return std::nullopt;
    }
    return out;
}

// Makes the readers' test of file type and size available to callers that load a file's bytes
// themselves, for example to verify them.
bool FederationFileAllowed(const QString& path, QString* error) { return fileSizeAllowedHere(path, error); }

// Returns the rows in the file's own column order and with SQLite's types: dates arrive as ISO
// text and Booleans as 0 or 1, as storable wrote them, and the caller converts them. One value
// that is not allowed refuses the whole set.
std::optional<FederationSetData> ReadFederationData(const QString& path, QString* error) {
    if (!fileSizeAllowedHere(path, error)) return std::nullopt;
    SetFile file(path, true);
    if (!file.open()) {
        fail(error, file.error());
        return std::nullopt;
    }
    const std::optional<QStringList> columns = onlyTable(file.db(), QStringLiteral("data"), error);
    if (!columns) return std::nullopt;
    QStringList select;
    for (const QString& c : *columns) select.append(quoted(c));
    QSqlQuery q(file.db());
    q.setForwardOnly(true);
    if (!exec(q, QStringLiteral("SELECT %1 FROM data").arg(select.join(QStringLiteral(", "))), error)) return std::nullopt;
    FederationSetData out;
    out.columns = *columns;
    while (q.next()) {
        if (qsizetype(out.rows.size()) >= kMaxRows) {
            fail(error, QStringLiteral("the set holds too many rows"));
            return std::nullopt;
        }
        QVariantList row;
        row.reserve(columns->size());
        const QSqlRecord r = q.record();
        for (int c = 0; c < columns->size(); ++c) {
            QVariant v = r.value(c);
            // SQLite types each value and not the column, so a column may hold a number in one row
            // and a text in the next; the test has to be made for every value.
            const int type = v.metaType().id();
            if (v.isNull()) v = QVariant();
            else if (type == QMetaType::QString) {
                if (v.toString().size() > kMaxText) {
                    fail(error, QStringLiteral("the set holds a text too long"));
                    return std::nullopt;
                }
            } else if (type == QMetaType::QByteArray) {
                if (v.toByteArray().size() > kMaxText) {
                    fail(error, QStringLiteral("the set holds a value too long"));
                    return std::nullopt;
                }
            } else if (type != QMetaType::LongLong && type != QMetaType::Int && type != QMetaType::Double) {
                fail(error, QStringLiteral("the set holds a value of an unknown type"));
                return std::nullopt;
            }
            row.append(v);
        }
        out.rows.push_back(std::move(row));
    }
    // next() also returns false on an error. Without this test a set that broke off halfway would
    // look complete.
    if (q.lastError().isValid()) {
        fail(error, q.lastError().text());
        return std::nullopt;
    }
    return out;
}

}  // namespace vd
