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
#include <optional>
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

// A header as read from a received set: the queue row, the sender's public key and signature.
struct FederationSignedHead {
    FederationSetHead head;
    QByteArray publicKey;  // crypto_sign public key, 32 bytes
    QByteArray signature;  // detached Ed25519 signature, 64 bytes
};

// The kinds of set and what belongs to each: the subject's prefix, the kind code (`SType`), the
// number of files the sender counts, the outgoing and the received folder.
struct FederationKindInfo {
    int kind = 0;
    const char* subjectPrefix = "";
    int stype = 0;
    int nfiles = 0;
    const char* outFolder = "";
    const char* receivedFolder = "";
};
// Kinds 1 to 4; nothing for another number.
std::optional<FederationKindInfo> federationKind(int kind);
// The kind a header's code and subject name: 1 and 2 share SType 1 and differ by the subject's
// prefix; 0 when they fit no kind.
int federationKindOfHead(const FederationSetHead& head);
// The subject of a set: the kind's prefix followed by the number ("VELMO773 4711").
QString FederationSubject(int kind, int number);

// The data file of a header file's name: the "$" of its first "$." taken out ("12$.sqlite" →
// "12.sqlite"); empty when the name holds no "$.".
QString FederationDataTableName(const QString& headerName);
QString FederationHeadFileName(int id);  // "<id>$.sqlite"
QString FederationDataFileName(int id);  // "<id>.sqlite"

// The key pair of this station, which signs the sets it writes.
struct FederationStationKey {
    QByteArray publicKey;  // 32 bytes, kept in the clear
    QByteArray secretKey;  // 64 bytes, kept protected by the installation's secret store
    bool valid() const;
};
// The file of the station's key pair in the program folder (with its trailing '/').
QString FederationStationKeyFile(const QString& programFolder);
// The station's key pair from `keyFile`; made there (mode 0600, the secret key protected by
// `secrets`) when the file is missing. Nothing, with the reason, when the file is damaged, the
// secret cannot be opened with this installation's key, or cannot be protected: a damaged file
// is never replaced, since the stations that bound its public key would refuse a new one.
class SecretStore;
std::optional<FederationStationKey> LoadOrCreateStationKey(const QString& keyFile, SecretStore& secrets, QString* error = nullptr);
// The public key as stored beside a company or the registration (base64) and back.
QString federationKeyText(const QByteArray& publicKey);
QByteArray federationKeyFromText(const QString& text);

// The bytes a set's signature covers: every field of the queue row, the sender's public key and a
// hash of the data file's bytes.
QByteArray FederationSignedBytes(const FederationSetHead& head, const QByteArray& publicKey, const QByteArray& dataBytes);
// True when the signature of `head` is the signature of its key over its row and `dataBytes`.
bool VerifyFederationSet(const FederationSignedHead& head, const QByteArray& dataBytes);

// The files of a set being written: first under temporary names in the folder, then published.
struct FederationSetFiles {
    QString headPath, dataPath;  // the final names
    QString headTemp, dataTemp;  // the names while written
};
// Writes both files of a set under temporary names in `folder` (data first, then the header,
// signed with `key`). False, with nothing left, when a column name is not a plain name, a value
// has a type a set cannot carry, or the files cannot be written.
bool WriteFederationSet(const QString& folder, const FederationSetHead& head, const FederationSetData& data,
                        const FederationStationKey& key, FederationSetFiles* files, QString* error = nullptr);
// Moves a written set to its names, the data file first so that a reader who sees the header
// finds its data; a set of that number already there is never overwritten. False, with both
// temporary files removed, when either cannot be moved.
bool PublishFederationSet(const FederationSetFiles& files, QString* error = nullptr);
// Removes the temporary files of a set that is not to be published.
void DiscardFederationSet(const FederationSetFiles& files);

// A plain data file (table `data`) at `path`, written under a temporary name and then put in
// place of the one there, if any.
bool WriteFederationDataFile(const QString& path, const FederationSetData& data, QString* error = nullptr);

// A received header, opened read-only: exactly one table `head` with one row whose values all
// have their types and ranges. Nothing, with the reason, for anything else (not a database,
// another layout, a view or trigger, a value out of range).
std::optional<FederationSignedHead> ReadFederationHead(const QString& path, QString* error = nullptr);
// A received data file, opened read-only: exactly one table `data` with plain column names and
// plain values (null, whole number, number, text, bytes), within the limits of a set.
std::optional<FederationSetData> ReadFederationData(const QString& path, QString* error = nullptr);
// Whether a received file may be read at all: a plain file (no link, pipe or device) within a
// set's size. The reason in *error when not.
bool FederationFileAllowed(const QString& path, QString* error = nullptr);

}  // namespace vd
