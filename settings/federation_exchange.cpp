/*
 * Exchanges signed sets of data between clubs and a central station, as files in folders handed to
 * external tools. ExportFederationFile queues a set of kind 1 to 4 in the database and writes its
 * files; ImportFederationFiles claims received files, checks them, applies them in a transaction
 * and may export an answer from within it. Files written inside an outer transaction wait in
 * station.pending, and whoever owns that transaction publishes them after its commit or discards
 * them. RunFederationExchange drives the sending side and ImportFederationReplies the receiving
 * side.
 */
#include "settings/federation_exchange.h"

#include "core/db/data_module.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "members/company_store.h"
#include "members/member_store.h"
#include "platform/private_files.h"
#include "platform/secret_store.h"
#include "settings/settings_log.h"
#include "settings/federation_members.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace vd {

namespace {

// The queue's table name; the UPDATE in ImportFederationFiles spells it out itself, so a rename
// has to reach both.
const QString kQueue = QStringLiteral("KRBUploads");

// Callers may pass no error text to fill, so a null pointer is accepted.
void fail(QString* error, const QString& text) {
    if (error) *error = text;
}

// Folder and name are joined as they are, so the separator has to be part of one of them.
QString toolPath(const FederationStation& station, const char* name) { return station.toolFolder + QLatin1String(name); }

bool toolExists(const FederationStation& station, const char* name) {
    const QFileInfo info(toolPath(station, name));
    return info.isFile() && info.isExecutable();
}

// A set startTool callback takes the place of the process start. Otherwise the tool runs detached:
// true means that it was started, not that it finished its work.
bool startTool(FederationStation& station, const QString& program, const QStringList& args) {
    if (station.startTool) return station.startTool(program, args, station.programFolder);
    return QProcess::startDetached(program, args, station.programFolder);
}

// Loads or creates the key on first use and keeps it in the station, so later sets are signed with
// the same one without another read. The pointer leads into station and is valid only while
// station.key stays. After a failure nothing is kept, so the next call tries again.
const FederationStationKey* stationKey(FederationStation& station, QString* error) {
    if (!station.key) {
        SecretStore& secrets = station.secrets ? *station.secrets : SecretStore::installation();
        station.key = LoadOrCreateStationKey(FederationStationKeyFile(station.programFolder), secrets, error);
        if (!station.key) return nullptr;
    }
    return &*station.key;
}

struct ClubCompany {
    int number = 0;
    int krbNo = 0;
    QString email;
};
// Gives nothing when the company does not exist. A NULL KRBNo or EMail comes out as 0 or an empty
// text.
std::optional<ClubCompany> clubCompany(TData& data, int number) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, KRBNo, EMail FROM Companies WHERE Number = ?"), {number});
    if (!q.next()) return std::nullopt;
    return ClubCompany{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
}

// Publishes the sets written inside a transaction that has committed now.
void publishPending(FederationStation& station) {
    for (const FederationSetFiles& files : station.pending) {
        QString why;
        // The database work is committed by now and cannot be taken back, so a failure is only
        // logged and the remaining sets are still tried.
        if (!PublishFederationSet(files, &why))
            qCWarning(lcSettings).noquote() << "a federation set could not be put in its folder:" << why;
    }
    station.pending.clear();
}

// Counterpart of publishPending for a transaction that did not go through: the queue rows of these
// sets are gone, so their files must not reach the folder.
void discardPending(FederationStation& station) {
    for (const FederationSetFiles& files : station.pending) DiscardFederationSet(files);
    station.pending.clear();
}

}  // namespace

// Fills in only what the settings, the folder and the date provide. The key, the pending list, the
// tool folder and the callbacks stay at their defaults for the caller to set.
FederationStation federationStationFrom(const WorkstationSettings& settings, const QString& programFolder, const QDate& today) {
    FederationStation station;
    station.programFolder = programFolder;
    station.today = today;
    station.centralLevel = settings.CentralLevel;
    station.internetComputer = settings.InternetCompKRB;
    station.downloadEmails = settings.DownLoadEmails;
    return station;
}

// procMails is an index into the list, not a number of hours: 3 gives 4 hours. A value outside 0
// to 7 gives 24.
int FederationIntervalHours(int procMails) {
    static const int hours[] = {1, 2, 3, 4, 6, 8, 12, 24};
    return procMails >= 0 && procMails < 8 ? hours[procMails] : 24;
}

bool FederationRunDue(bool internetComputer, bool loginFormShown, int currentHour, int lastHour, int procMails) {
    if (!internetComputer || loginFormShown) return false;
    // With procMails 3 and a last run at hour 10, the next is due at hour 14. The second test
    // covers the change of day: a last run at 22 and a current hour of 1 is due at once, although
    // the difference is negative. An interval of 24 can become due only that way when hours run
    // from 0 to 23.
    return currentHour - lastHour >= FederationIntervalHours(procMails) || lastHour > currentHour;
}

// Queues one set and writes its signed files, and gives the id of its queue row. Nothing comes
// back when the set was not queued. Inside a caller's transaction an exception is passed on after
// `error` is filled, so that the caller's work is rolled back too.
std::optional<int> ExportFederationFile(TData& data, FederationStation& station, int kind, const FederationExportInput& input,
                                        QString* error) {
    const std::optional<FederationKindInfo> info = federationKind(kind);
    if (!info) {
        fail(error, QStringLiteral("no federation set of kind %1").arg(kind));
        return std::nullopt;
    }
    const FederationStationKey* key = stationKey(station, error);
    if (!key) return std::nullopt;
    const QSqlDatabase db = data.database();
    // Has to be read before the Transaction below is opened, since afterwards a transaction is
    // open in either case.
    const bool inner = transactionOpen(db.connectionName());
    std::optional<FederationSetFiles> written;
    int id = 0;
    try {
        Transaction tx(db);
        FederationSetHead head;
        FederationSetData set;
        if (kind == 1 || kind == 2) {
            const RegistrationFederation reg = LoadRegistrationFederation(data);
            head.clubId = reg.clubGroupNr;
            head.email = reg.krbEmail;
            if (kind == 1) {
                // Claimed first: two desks running at once queue the club's data once.
                if (!ClaimRegistrationClubDataUpload(data)) {
                    fail(error, QStringLiteral("the club's data are queued already"));
                    return std::nullopt;
                }
                // The values are fetched by column name in the order of set.columns, so each value
                // stands under its own column.
                const QVariantMap row = RegistrationRowForFederation(data);
                set.columns = row.keys();
                QVariantList values;
                for (const QString& c : set.columns) values.append(row.value(c));
                set.rows.push_back(values);
            } else {
                set = input.rows;
            }
        } else {
            const std::optional<ClubCompany> company = clubCompany(data, input.companyNumber);
            // The answers, kinds 3 and 4, take their club number and address from the company's
            // record, where kinds 1 and 2 use the registration.
            if (!company) {
                fail(error, QStringLiteral("the club's company %1 is not there").arg(input.companyNumber));
                return std::nullopt;
            }
            head.clubId = company->krbNo;
            head.email = company->email;
            // The id of the set being answered. The receiving club looks up its queue row by this
            // number, so an answer without the right one is not applied.
            head.orig = input.answered.id;
            if (kind == 3) {
                // These two names are what ImportFederationClubAnswer reads back; they have to
                // change together.
                set.columns = QStringList{QStringLiteral("Number"), QStringLiteral("KRBNo")};
                set.rows.push_back({company->number, company->krbNo});
            } else {
                set = input.rows;
            }
        }
        if (set.columns.isEmpty()) {
            fail(error, QStringLiteral("nothing to send"));
            return std::nullopt;
        }
        head.stype = info->stype;
        head.nfiles = info->nfiles;
        head.upldate = station.today;
        head.subject = FederationSubject(kind, head.clubId);
        // The row is inserted before the files are written because its new id belongs in the head
        // that WriteFederationSet gets.
        id = insertRow(data, kQueue,
                       {{QStringLiteral("UplStatus"), 1},
                        {QStringLiteral("Upldate"), head.upldate},
                        {QStringLiteral("SType"), head.stype},
                        {QStringLiteral("SUBJ"), head.subject},
                        {QStringLiteral("NFiles"), head.nfiles},
                        {QStringLiteral("ClubID"), head.clubId},
                        {QStringLiteral("email"), head.email},
                        {QStringLiteral("Orig"), head.orig}})
                 .toInt();
        head.id = id;
        // Marked in the same transaction as the queue row, so if writing the files fails the
        // records count as unsent again.
        if (kind == 2 || kind == 4) MarkFederationRecordsSent(data, set);
        const QString folder = station.programFolder + QLatin1String(info->outFolder);
        QDir().mkpath(folder);
        FederationSetFiles files;
        QString why;
        if (!WriteFederationSet(folder, head, set, *key, &files, &why)) throw std::runtime_error(why.toStdString());
        // Remembered only once both files are written, so that the handler below removes them if
        // the commit fails.
        written = files;
        tx.commit();
    } catch (const std::exception& e) {
        if (written) DiscardFederationSet(*written);
        fail(error, QString::fromUtf8(e.what()));
        // A caller's transaction must not go on as if the set were queued, so the exception
        // travels up to it.
        if (inner) throw;
        return std::nullopt;
    }
    data.notifyChanged(kQueue);
    if (inner) {
        // The outer transaction may still roll back, so the files are kept out of the folder until
        // its owner calls publishPending.
        station.pending.push_back(*written);
    } else {
        QString why;
        // At this point the queue row is committed. A failed publish therefore still returns the
        // id, with the reason in `error`; a caller that cares has to look at both.
        if (!PublishFederationSet(*written, &why)) {
            qCWarning(lcSettings).noquote() << "the federation set" << id << "could not be put in its folder:" << why;
            fail(error, why);
        }
    }
    return id;
}

// Without an executable scan tool it gives up before the wait notice is shown. The first argument
// is "1" or "0" for fetching e-mails, the second the message handle. A startScan callback comes
// before the general startTool.
bool RunReraVuvur(FederationStation& station) {
    if (!toolExists(station, kFederationScanTool)) return false;
    if (station.showWait) station.showWait();
    const QStringList args{station.downloadEmails ? QStringLiteral("1") : QStringLiteral("0"), station.messageHandle};
    if (station.startScan) return station.startScan(toolPath(station, kFederationScanTool), args, station.programFolder);
    return startTool(station, toolPath(station, kFederationScanTool), args);
}

// One round of the sending side: start the mail scan, queue the club's data if they are due, offer
// the waiting members, then start the send tool. When this computer is not the internet computer
// or the send tool is missing, nothing happens and lastHour is left alone.
FederationRunResult RunFederationExchange(TData& data, FederationStation& station, int currentHour, int& lastHour) {
    FederationRunResult result;
    if (!station.internetComputer || !toolExists(station, kFederationSendTool)) return result;
    result.ran = true;
    // Set before the work starts, so that a round that ends in an exception is not due again at
    // once by FederationRunDue.
    lastHour = currentHour;
    const RegistrationFederation reg = LoadRegistrationFederation(data);
    // A club scans for mail only once its data went out: before that nothing can be answered.
    if (station.centralLevel || reg.uplStatus > 1) result.scanStarted = RunReraVuvur(station);
    QString why;
    // Needs a club number, an address and a status below 2. The status read here may be out of
    // date by the time of the export, whose own claim then decides between two desks.
    if (reg.clubGroupNr != 0 && !reg.krbEmail.trimmed().isEmpty() && reg.uplStatus < 2) {
        result.clubDataSet = ExportFederationFile(data, station, 1, {}, &why);
        if (!result.clubDataSet) qCInfo(lcSettings).noquote() << "the club's federation data were not queued:" << why;
    }
    // A club known at the central station offers the members waiting to be sent. The set is
    // written inside the upload's transaction and put in its folder once that one commits.
    if (!station.centralLevel && LoadRegistrationFederation(data).clubId > 0) {
        try {
            const bool sent = UploadFederationMembers(
                data, [&station] { return !station.offerMembers || station.offerMembers(); },
                [&](const FederationSetData& rows) {
                    FederationExportInput members;
                    members.rows = rows;
                    result.membersSet = ExportFederationFile(data, station, 2, members, &why);
                    return result.membersSet.has_value();
                });
            // The export in the callback ran inside the upload's transaction and left its files
            // pending, so exactly one of these two calls has to follow.
            if (sent) publishPending(station);
            else discardPending(station);
            // The id was set inside the callback; when the upload as a whole did not go through,
            // it would name a queue row that was not kept.
            if (!sent) result.membersSet.reset();
        } catch (const std::exception& e) {
            discardPending(station);
            result.membersSet.reset();
            qCWarning(lcSettings).noquote() << "the members were not queued for the federation:" << e.what();
        }
    }
    // Started in each round that gets this far, also when nothing new was queued.
    result.sendStarted = startTool(station, toolPath(station, kFederationSendTool), {});
    lastHour = currentHour;
    return result;
}

// Runs at the central station: stores the club as a company, binds its key and queues the answer
// of kind 3. False means the content does not fit the head and nothing was stored; an exception
// makes ImportFederationFiles put the files back and stop.
bool ImportFederationClubData(TData& data, FederationStation& station, const FederationSignedHead& signedHead,
                              const FederationSetData& set) {
    const FederationSetHead& head = signedHead.head;
    if (set.rows.empty()) return false;
    const auto text = [&](const char* column) { return set.value(0, QLatin1String(column)).toString().trimmed(); };
    bool numeric = false;
    const int clubNo = set.value(0, QStringLiteral("ClubGroupNr")).toString().toInt(&numeric);
    // The number inside the data has to equal the one in the head: head 120 with "120" passes,
    // while "120a", a different number or a head with 0 does not.
    if (head.clubId == 0 || !numeric || clubNo != head.clubId) return false;
    FederationClub club;
    club.clubNo = clubNo;
    club.name = text("Name");
    club.officialName = text("CompanyName");
    club.phone = text("Phone");
    club.fax = text("FAX");
    club.email = text("Email");
    club.bank = text("Bank");
    club.vatNo = text("CompanyVatNo");
    club.collectionNo = text("IncassoNo");
    club.bankAccount = text("CompanyBankAccount");
    club.officialZip = text("CompanyZip");
    club.officialCity = text("CompanyCity");
    club.officialAddress = text("CompanyAddress");
    club.address = text("Address");
    club.city = text("City");
    club.zip = text("ZipCode");
    // The club's own country, not always the Netherlands.
    const int country = set.value(0, QStringLiteral("CountryCode")).toInt();
    // A missing, unreadable or non-positive country code gives 2.
    club.country = country > 0 ? country : 2;
    Transaction tx(data.database());
    const FederationClubSave saved = StoreFederationClub(data, club, station.today, FederationClubMerge::FillEmpty);
    // The club is stored first because the key is bound to its company number. If the binding
    // fails, the exception undoes the stored club as well.
    if (!BindFederationClubKey(data, saved.number, federationKeyText(signedHead.publicKey)))
        throw std::runtime_error("the club's company holds another federation key");
    FederationExportInput answer;
    answer.answered = head;
    answer.companyNumber = saved.number;
    QString why;
    // Exported inside the open transaction, so the answer's files wait in station.pending until
    // ImportFederationFiles has committed.
    if (!ExportFederationFile(data, station, 3, answer, &why)) throw std::runtime_error(why.toStdString());
    tx.commit();
    return true;
}

// Runs at the club. Number is the club's company number at the central station: with a head for
// club 120, a row with KRBNo 120 and Number 57 stores 57 and links the unlinked members to it.
bool ImportFederationClubAnswer(TData& data, const FederationSetHead& head, const FederationSetData& set) {
    if (set.rows.empty() || head.clubId == 0) return false;
    const int krbNo = set.value(0, QStringLiteral("KRBNo")).toInt();
    const int number = set.value(0, QStringLiteral("Number")).toInt();
    if (krbNo != head.clubId || number == 0) return false;
    // An answer meant for another club is none of this club's business.
    if (LoadRegistrationFederation(data).clubGroupNr != head.clubId) return false;
    // Storing the number and linking the members go together, so a failure leaves neither half
    // done.
    Transaction tx(data.database());
    StoreRegistrationFederationClub(data, number);
    MemberStore(data).linkUnlinkedMembersToClub(number);
    tx.commit();
    return true;
}

namespace {

// Moves a file in one step; false when it is not there (another desk took it).
bool moveFile(const QString& from, const QString& to) {
    // rename does not cross file systems, so the working and refused folders have to stay on the
    // one that holds the received folder.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Takes a claimed set out of the working folder for good, keeping its files for inspection. Later
// runs do not pick it up, because only the received folder itself is listed.
void refuse(const QString& folder, const QString& workHead, const QString& workData, const QString& headName,
            const QString& dataName, const QString& reason) {
    const QString refused = folder + QStringLiteral("/refused");
    QDir().mkpath(refused);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // Under a name of its own, so that a refused set never takes another one's place.
    moveFile(workHead, refused + QLatin1Char('/') + stamp + QLatin1Char('-') + headName);
    // A header can arrive without its data file, and then there is nothing more to move.
    if (QFileInfo::exists(workData)) moveFile(workData, refused + QLatin1Char('/') + stamp + QLatin1Char('-') + dataName);
    qCWarning(lcSettings).noquote() << "federation set" << headName << "refused:" << reason;
    QFile log(refused + QStringLiteral("/refused.log"));
    // One line per refused set: local time, header name and reason, separated by tabs. If the log
    // cannot be opened, the set is refused all the same.
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t') + headName + QLatin1Char('\t') + reason +
                   QLatin1Char('\n'))
                      .toUtf8());
}

// The key a set of this kind must carry: empty when any key may bind (a club's first data, the
// central station's first answer); nothing when the sender is unknown to the binding.
std::optional<QString> expectedKey(TData& data, int kind, const FederationSetHead& head) {
    switch (kind) {
    case 1: return FederationClubKey(data, head.clubId);
    // Members are accepted only from a club whose key was bound by an earlier set of kind 1. The
    // same holds for kind 4, which needs the central key bound through kind 3.
    case 2: {
        const QString key = FederationClubKey(data, head.clubId);
        if (key.isEmpty()) return std::nullopt;
        return key;
    }
    case 3: return LoadRegistrationFederation(data).centralKey;
    case 4: {
        const QString key = LoadRegistrationFederation(data).centralKey;
        if (key.isEmpty()) return std::nullopt;
        return key;
    }
    default: return std::nullopt;
    }
}

}  // namespace

// Handles the received sets of one kind, one after another, each in its own transaction. Refused
// sets are kept in the refused folder, applied and unapplied ones are deleted, and the first
// exception ends the run with the current set put back. An unknown kind or a missing folder gives
// an empty result, not a failure.
FederationImportResult ImportFederationFiles(TData& data, FederationStation& station, int kind) {
    FederationImportResult result;
    const std::optional<FederationKindInfo> info = federationKind(kind);
    if (!info) return result;
    const QString folder = station.programFolder + QLatin1String(info->receivedFolder);
    const QString working = folder + QStringLiteral("/working");
    if (!QDir(folder).exists()) return result;
    QDir().mkpath(working);
    // Only headers are listed; the data file's name is derived from each. Hidden and system files
    // are asked for too, and the filter for files skips the working and refused folders.
    const QStringList heads = QDir(folder).entryList({QStringLiteral("*$.sqlite")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& headName : heads) {
        const QString dataName = FederationDataTableName(headName);
        const QString workHead = working + QLatin1Char('/') + headName;
        const QString workData = working + QLatin1Char('/') + dataName;
        // The claim: only one desk moves the header; the others find it gone.
        if (!moveFile(folder + QLatin1Char('/') + headName, workHead)) continue;
        // Moved only after the header was won, so two desks never split a set. A missing data file
        // is not noticed here but by the checks below.
        moveFile(folder + QLatin1Char('/') + dataName, workData);
        QString why;
        const std::optional<FederationSignedHead> head = ReadFederationHead(workHead, &why);
        if (!head) {
            refuse(folder, workHead, workData, headName, dataName, why);
            ++result.refused;
            continue;
        }
        // What the signed head says decides the kind, so a set dropped into the wrong folder is
        // refused.
        if (federationKindOfHead(head->head) != kind) {
            refuse(folder, workHead, workData, headName, dataName, QStringLiteral("the set is not of this folder's kind"));
            ++result.refused;
            continue;
        }
        // Size and kind first: a data file that is no plain file of a set's size is never read.
        QFile dataFile(workData);
        if (!FederationFileAllowed(workData, &why)) {
            refuse(folder, workHead, workData, headName, dataName, why);
            ++result.refused;
            continue;
        }
        if (!dataFile.open(QIODevice::ReadOnly)) {
            refuse(folder, workHead, workData, headName, dataName, QStringLiteral("the set has no data file"));
            ++result.refused;
            continue;
        }
        const QByteArray dataBytes = dataFile.readAll();
        dataFile.close();
        // The signature is checked on the raw bytes before ReadFederationData interprets the file
        // as data.
        if (!VerifyFederationSet(*head, dataBytes)) {
            refuse(folder, workHead, workData, headName, dataName, QStringLiteral("the signature does not fit the set"));
            ++result.refused;
            continue;
        }
        const QString senderKey = federationKeyText(head->publicKey);
        const std::optional<QString> bound = expectedKey(data, kind, head->head);
        // Three cases: no value means the sender is unknown and the set is refused, an empty key
        // lets any signer through for a first contact, and otherwise the key must match exactly.
        if (!bound || (!bound->isEmpty() && *bound != senderKey)) {
            refuse(folder, workHead, workData, headName, dataName,
                   bound ? QStringLiteral("signed by another key than the one bound to its sender")
                         : QStringLiteral("its sender has no bound key"));
            ++result.refused;
            continue;
        }
        const std::optional<FederationSetData> set = ReadFederationData(workData, &why);
        if (!set) {
            refuse(folder, workHead, workData, headName, dataName, why);
            ++result.refused;
            continue;
        }
        bool applied = false;
        try {
            Transaction tx(data.database());
            // An answer takes in only what answers one of our own sets still waiting for it:
            // its queue row is claimed first, so a set sent twice (or played again) does nothing.
            const bool answer = head->head.stype >= 3;
            // Requests pass without this test. For an answer exactly one row must change; when the
            // same answer comes a second time the status is already 3, no row changes and it is
            // not applied. COALESCE lets a row with a NULL status count as waiting.
            const bool answersOpenSet =
                !answer || execSql(data.database(),
                                   QStringLiteral("UPDATE KRBUploads SET UplStatus = 3 WHERE ID = ? AND SType = 1 AND ClubID = ? "
                                                  "AND COALESCE(UplStatus, 0) <> 3"),
                                   {head->head.orig, head->head.clubId})
                                   .numRowsAffected() == 1;
            if (!answersOpenSet)
                qCWarning(lcSettings).noquote() << "federation set" << headName << "answers no set of ours that waits for it";
            if (answersOpenSet) switch (kind) {
            case 1: applied = ImportFederationClubData(data, station, *head, *set); break;
            case 3:
                applied = ImportFederationClubAnswer(data, head->head, *set);
                // The first answer binds the central station's key, against which later sets are
                // checked. If another key is already bound, the exception takes the applied answer
                // back too.
                if (applied && !BindRegistrationCentralKey(data, senderKey))
                    throw std::runtime_error("the club holds another key of the central station");
                break;
            case 2: {
                const FederationMemberListResult r = ImportFederationMemberList(data, head->head, *set, station.today);
                applied = r.applied;
                // An answer is sent only when there are rows to send; an applied list without any
                // ends here.
                if (applied && !r.answer.columns.isEmpty() && !r.answer.rows.empty()) {
                    int company = 0;
                    // Called for its last argument, which receives the number of the club's
                    // company; the key itself was compared earlier.
                    FederationClubKey(data, head->head.clubId, &company);
                    FederationExportInput answer;
                    answer.answered = head->head;
                    answer.companyNumber = company;
                    answer.rows = r.answer;
                    QString answerError;
                    if (!ExportFederationFile(data, station, 4, answer, &answerError))
                        throw std::runtime_error(answerError.toStdString());
                }
                break;
            }
            case 4: applied = ImportFederationMemberAnswer(data, head->head, *set); break;
            default: break;
            }
            // An answer not applied leaves its set's queue row waiting (the guard takes the claim back).
            if (applied || !answer) tx.commit();
        } catch (const std::exception& e) {
            // The answer exported for this set belongs to the transaction that failed, so its
            // files go as well.
            discardPending(station);
            // Put back for the next hand-off; the sets not yet taken wait too.
            moveFile(workData, folder + QLatin1Char('/') + dataName);
            // The header goes back last, since it is what other desks look for; by then the data
            // file is in its place.
            moveFile(workHead, folder + QLatin1Char('/') + headName);
            qCWarning(lcSettings).noquote() << "federation set" << headName << "failed:" << e.what();
            result.failed = true;
            result.error = QString::fromUtf8(e.what());
            return result;
        }
        // Comes after the block that holds the transaction, so an answer's files reach their
        // folder only once the commit is done.
        publishPending(station);
        if (applied) {
            ++result.applied;
            data.notifyChanged(kQueue);
        } else {
            ++result.unapplied;
        }
        // Unapplied sets are deleted as well and leave only their count, unlike refused ones.
        QFile::remove(workHead);
        QFile::remove(workData);
        if (station.processEvents) station.processEvents();
    }
    return result;
}

// The central station takes kinds 1 and 2, a club kinds 3 and 4. The lower kind goes first because
// it binds the key that the higher one requires. If it fails, the second folder is left for the
// next call.
FederationImportResult ImportFederationReplies(TData& data, FederationStation& station) {
    const int first = station.centralLevel ? 1 : 3;
    FederationImportResult a = ImportFederationFiles(data, station, first);
    if (a.failed) return a;
    const FederationImportResult b = ImportFederationFiles(data, station, first + 1);
    a.applied += b.applied;
    a.unapplied += b.unapplied;
    a.refused += b.refused;
    a.failed = b.failed;
    a.error = b.error;
    return a;
}

// Writes a company's KRB records to one unsigned data file, apart from the queue. An empty path
// has two meanings: with `error` untouched the company has no members, otherwise the write failed.
// programFolder has to end in a separator.
QString ExportFederationClubRecords(TData& data, const QString& programFolder, int companyNumber, QString* error) {
    const QSqlDatabase db = data.database();
    if (!scalar(db, QStringLiteral("SELECT 1 FROM Members WHERE ClubID = ?"), {companyNumber}).isValid()) return {};
    const QString folder = programFolder + QStringLiteral("KRBOut");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/krb.sqlite");  // replaced in one step by the write
    FederationSetData set;
    // The columns come from the table's declaration and not from the rows, so the file has its
    // columns even when no record matches.
    for (const ColumnDef& c : declaredTable(data, QStringLiteral("KRB")).columns) set.columns.append(c.name);
    for (const QVariantMap& row : selectRows(data, QStringLiteral("KRB"), QStringLiteral("ClubID = ?"), {companyNumber},
                                             QStringLiteral("PersNoKRB"))) {
        QVariantList values;
        for (const QString& c : set.columns) values.append(valueOf(row, c));
        set.rows.push_back(std::move(values));
    }
    if (!WriteFederationDataFile(path, set, error)) return {};
    return path;
}

}  // namespace vd
