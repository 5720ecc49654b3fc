/*
 * Moves signed data sets between stations through plain folders, a set being a header file ending
 * in `$.sqlite` and the data file named after it. Sending takes sets from the two outgoing folders
 * to the mailbox of the peer named in the ini file; filing takes them from the mailbox to the
 * folder of their kind. Both directions look for headers first, and both hand the copying to one
 * routine that puts the header in place last. A source is deleted only after its copy is complete,
 * so a set that could not be delivered is tried again on the next run.
 */
#include "tools/federation_mail/mail_folders.h"

#include "core/base/ini_file.h"
#include "settings/federation_sets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vd::federation_mail {

namespace {

bool moveFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Copies into `folder` under a name free there: data first, then the header, each written under
// a temporary name and moved, so a reader of the folder never sees half a set.
bool deliver(const QString& headPath, const QString& dataPath, const QString& folder, const QString& stem) {
    QDir().mkpath(folder);
    // Both names must be free, since one number serves the pair: if either `s4711-12` file exists,
    // the next try is `s4711-12-1`.
    QString name = stem;
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral("$.sqlite")) ||
                    QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".sqlite"));
         ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    const QString headTarget = folder + QLatin1Char('/') + name + QStringLiteral("$.sqlite");
    const QString dataTarget = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    // The `.part` ending keeps a half-written header out of the `*$.sqlite` pattern the scans use.
    const QString headTemp = headTarget + QStringLiteral(".part");
    const QString dataTemp = dataTarget + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a leftover from a broken run would block this name.
    QFile::remove(headTemp);
    QFile::remove(dataTemp);
    if (!QFile::copy(dataPath, dataTemp) || !QFile::copy(headPath, headTemp) || !moveFile(dataTemp, dataTarget) ||
        !moveFile(headTemp, headTarget)) {
        QFile::remove(headTemp);
        QFile::remove(dataTemp);
        // The header moves last, so on failure none stands under its final name and only the data
        // may need taking back.
        QFile::remove(dataTarget);
        return false;
    }
    return true;
}

}  // namespace

QString peerFolder(const QString& programFolder, int clubId) {
    const QString path = programFolder + QStringLiteral("/KRBMail.ini");
    if (!QFileInfo::exists(path)) return {};
    const IniFile ini = IniFile::load(path);
    // The club's own entry wins over the general `Peer`; an empty value counts as not named.
    QString peer = ini.value(QStringLiteral("Mail"), QStringLiteral("Peer%1").arg(clubId)).value_or(QString());
    if (peer.isEmpty()) peer = ini.value(QStringLiteral("Mail"), QStringLiteral("Peer")).value_or(QString());
    return peer;
}

int sendQueuedSets(const QString& programFolder) {
    int sent = 0;
    for (const char* out : {"KRBOut", "KRBOutCentral"}) {
        const QString folder = programFolder + QLatin1Char('/') + QLatin1String(out);
        for (const QString& headName : QDir(folder).entryList({QStringLiteral("*$.sqlite")}, QDir::Files)) {
            const QString headPath = folder + QLatin1Char('/') + headName;
            const QString dataPath = folder + QLatin1Char('/') + FederationDataTableName(headName);
            if (!QFileInfo::exists(dataPath)) continue;
            const std::optional<FederationSignedHead> head = ReadFederationHead(headPath);
            if (!head) continue;
            const QString peer = peerFolder(programFolder, head->head.clubId);
            if (peer.isEmpty()) continue;
            const QString stem = QStringLiteral("s%1-%2").arg(head->head.clubId).arg(head->head.id);
            if (!deliver(headPath, dataPath, peer + QLatin1Char('/') + QLatin1String(kMailbox), stem)) continue;
            // The header goes first: data left without one is not picked up again.
            QFile::remove(headPath);
            QFile::remove(dataPath);
            ++sent;
        }
    }
    return sent;
}

int fileReceivedSets(const QString& programFolder) {
    int filed = 0;
    const QString mailbox = programFolder + QLatin1Char('/') + QLatin1String(kMailbox);
    for (const QString& headName : QDir(mailbox).entryList({QStringLiteral("*$.sqlite")}, QDir::Files)) {
        const QString headPath = mailbox + QLatin1Char('/') + headName;
        const QString dataName = FederationDataTableName(headName);
        const QString dataPath = mailbox + QLatin1Char('/') + dataName;
        const std::optional<FederationSignedHead> head = ReadFederationHead(headPath);
        const int kind = head ? federationKindOfHead(head->head) : 0;
        // Delivery places the data before the header, so a header without data here is no set
        // still arriving.
        if (kind == 0 || !QFileInfo::exists(dataPath)) {
            const QString bad = mailbox + QStringLiteral("/bad");
            QDir().mkpath(bad);
            moveFile(headPath, bad + QLatin1Char('/') + headName);
            if (QFileInfo::exists(dataPath)) moveFile(dataPath, bad + QLatin1Char('/') + dataName);
            continue;
        }
        const QString target = programFolder + QLatin1Char('/') + QLatin1String(federationKind(kind)->receivedFolder);
        // `s4711-12$.sqlite` gives `s4711-12`.
        const QString stem = headName.left(headName.size() - int(qstrlen("$.sqlite")));
        if (!deliver(headPath, dataPath, target, stem)) continue;
        QFile::remove(headPath);
        QFile::remove(dataPath);
        ++filed;
    }
    return filed;
}

}  // namespace vd::federation_mail
