#include "members/member_page_tools.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/loyalty_points.h"
#include "members/member_store.h"
#include "members/members_log.h"
#include "platform/device_port.h"

namespace vd {

// ---- Copying a member -----------------------------------------------------------------------

const QStringList& CloneLeftOutColumns() {
    static const QStringList columns{
        QStringLiteral("IDMethod"), QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("FSNO"),
        QStringLiteral("CreationDate"), QStringLiteral("EditDate"), QStringLiteral("Picture"), QStringLiteral("Reduction"),
        QStringLiteral("Days"), QStringLiteral("Barcode"), QStringLiteral("Amount"), QStringLiteral("APNo"),
        QStringLiteral("AccountNo"), QStringLiteral("Minutes"), QStringLiteral("FixedReduction"), QStringLiteral("IncassoNo"),
        // A code names one person, a link one person in the other program, and balances have
        // their own write paths: a copy starts without them.
        QStringLiteral("Par2"), QStringLiteral("HasCard"), QStringLiteral("Par1"), QStringLiteral("FSLinkNo"),
        QStringLiteral("Points"), QStringLiteral("Opened"), QStringLiteral("Aqiured"),
        // His number at the mother club is his own (the chip card and the look-up by club and
        // number read it), and an upload flag belongs to the source's history: a copy starts
        // without them, as a new member does.
        QStringLiteral("ClubNumber"), QStringLiteral("ClubIDmethod"), QStringLiteral("ToUpload"),
    };
    return columns;
}

bool IsCloneLeftOut(const QString& column) { return CloneLeftOutColumns().contains(column, Qt::CaseInsensitive); }

void CopyMemberFields(const QStringList& columns, const QVariantMap& source, QVariantMap& target) {
    for (const QString& column : columns) {
        if (column.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0 || IsCloneLeftOut(column)) continue;
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            if (it.key().compare(column, Qt::CaseInsensitive) != 0) continue;
            target.insert(column, it.value());
            break;
        }
    }
}

// ---- Address from the post code -------------------------------------------------------------

namespace {

QString withoutBlanks(const QString& text) {
    QString out;
    for (QChar c : text)
        if (!c.isSpace()) out += c;
    return out;
}

// The single-table countries, each from a fixed choice.
QString placeTableOf(int postCodes) {
    switch (postCodes) {
    case 2: return QStringLiteral("ZipCodesBelg");
    case 5: return QStringLiteral("ZipCodesSuisse");
    case 6: return QStringLiteral("ZipCodesNorg");
    case 7: return QStringLiteral("ZipCodesGreek");
    default: return {};
    }
}

int houseNumberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString joined(const QString& first, const QString& separator, const QString& second) { return first + separator + second; }

}  // namespace

bool LooksUpOnLeavingZip(int postCodes) { return postCodes == 2 || postCodes == 5 || postCodes == 6 || postCodes == 7; }

QString PostCodeKey(int postCodes, const QString& zip) {
    if (postCodes == 7) {
        QString key = zip.trimmed();
        if (key.size() == 5 && key.at(3) != QLatin1Char(' ')) key = key.left(3) + QLatin1Char(' ') + key.right(2);
        return key.toUpper();
    }
    if (postCodes == 4) {
        QString typed = zip;
        if (!typed.isEmpty() && typed.at(0).isDigit()) typed = QStringLiteral("L-") + typed;
        return withoutBlanks(typed).toUpper();
    }
    return withoutBlanks(zip).toUpper();
}

PostCodeAddress LookUpPostCodeAddress(const TData& data, const PostCodeQuery& query) {
    PostCodeAddress out;
    const QSqlDatabase db = data.database();
    const QString key = PostCodeKey(query.postCodes, query.zip);
    if (query.postCodes == 1) {
        out.lookedUp = true;
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT p.PlaatsID, pl.ID, pl.Plaats, s.ID, s.Straat FROM Postcode p "
                                             "LEFT JOIN Plaats pl ON pl.ID = p.PlaatsID LEFT JOIN Straat s ON s.ID = p.StraatID "
                                             "WHERE p.Postcode = ?"),
                              {key});
        if (!q.next()) {
            out.city = QString();
            out.address = QString();
            return out;
        }
        if (!q.value(1).isNull()) out.city = q.value(2).toString();
        if (!q.value(3).isNull()) out.address = joined(q.value(4).toString(), query.separator, query.houseNumber);
        return out;
    }
    if (const QString table = placeTableOf(query.postCodes); !table.isEmpty()) {
        out.lookedUp = true;
        const QVariant place = scalar(db, QStringLiteral("SELECT Place FROM %1 WHERE Zip = ?").arg(table), {key});
        out.city = place.isValid() ? place.toString() : QString();
        return out;
    }
    if (query.postCodes == 4) {
        out.lookedUp = true;
        if (!query.zip.isEmpty() && query.zip.at(0).isDigit()) out.zip = QStringLiteral("L-") + query.zip;
        const Dialect& sql = data.dialect();
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT Start, %1, City, Street FROM luxcodes WHERE ZIP = ? ORDER BY Start, %1, Street")
                                  .arg(sql.ident(QStringLiteral("End"))),
                              {key});
        struct Row {
            int start, end;
            QString city, street;
        };
        std::vector<Row> rows;
        while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
        if (rows.empty()) {
            out.city = QString();
            out.address = QString();
            return out;
        }
        const int n = houseNumberOf(query.houseNumber);
        const Row* chosen = &rows.back();
        if (rows.size() == 1) chosen = &rows.front();
        else
            for (const Row& r : rows)
                if (r.start <= n && n <= r.end) {
                    chosen = &r;
                    break;
                }
        out.city = chosen->city;
        out.address = query.houseBefore ? joined(query.houseNumber, query.separator, chosen->street)
                                        : joined(chosen->street, query.separator, query.houseNumber);
        return out;
    }
    return out;
}

// ---- Swiss bank -------------------------------------------------------------------------------

SwissBank LookUpSwissBank(const TData& data, const QString& clearingNumber) {
    SwissBank out;
    const QString key = clearingNumber.trimmed();
    if (key.isEmpty()) return out;
    const QSqlDatabase db = data.database();
    const QVariant bank = scalar(db, QStringLiteral("SELECT BankINstitut FROM Bankclearingsuissenew WHERE BcNrNeu = ?"), {key});
    if (bank.isValid()) out.bank = bank.toString();
    if (!out.bank.isEmpty()) return out;
    const QVariant old = scalar(db, QStringLiteral("SELECT BankINstitut FROM SuiseBanksandnumbers WHERE BcNr = ?"), {key});
    if (!old.isValid()) return out;
    out.bank = old.toString();
    const QVariant replaced = scalar(db, QStringLiteral("SELECT BcNrNeu FROM Bankclearingsuissenew WHERE BcNr = ?"), {key});
    if (replaced.isValid()) out.newNumber = replaced.toString();
    return out;
}

// ---- Personal comments ------------------------------------------------------------------------

QString StampPersonalComment(const QString& memo, const QDateTime& now, const QString& userName, QChar dateSeparator) {
    const QString date = now.date().toString(QStringLiteral("dd%1MM%1yyyy").arg(dateSeparator));
    return memo + QStringLiteral("\r\n") + date + QLatin1Char(' ') + now.time().toString(QStringLiteral("hh:mm:ss")) +
           QLatin1Char(' ') + userName + QStringLiteral("\r\n");
}

std::optional<QString> CommentsWithAddedPart(const QString& read, const QString& edited, const QString& storedNow) {
    if (!edited.startsWith(read)) return std::nullopt;
    return storedNow + edited.mid(read.size());
}

// ---- Magnetic-card encoder --------------------------------------------------------------------

QByteArray MagneticCardLine(int number) {
    const QByteArray n = QByteArray::number(number);
    return QByteArray("\x1B") + "Smw;|1" + n + "|2" + n + "|3" + n + "|\r\n";
}

namespace {
CardEncoding encodingOf(MemberStore::CardCodeLink link) {
    switch (link) {
    case MemberStore::CardCodeLink::Linked: return CardEncoding::Encoded;
    case MemberStore::CardCodeLink::InUse: return CardEncoding::CodeInUse;
    case MemberStore::CardCodeLink::NoMember:
    case MemberStore::CardCodeLink::OutOfRange: break;
    }
    return CardEncoding::NoMember;
}
}  // namespace

CardEncoding EncodeMemberCard(MemberStore& store, DevicePort& port, int number, QString* error) {
    // The port is written with no transaction open: a slow or hanging encoder must not hold the
    // database. Whether the code is free is only a hint before it; the link claims it after.
    if (const CardEncoding free = encodingOf(store.cardCodeFree(number, QStringLiteral("FSNo"), number, true));
        free != CardEncoding::Encoded)
        return free;
    const bool written = port.open() && port.write(MagneticCardLine(number));
    if (!written && error) *error = port.errorString();
    port.close();
    if (!written) {
        qCWarning(lcMembers).noquote() << "the card encoder was not written:" << port.errorString();
        return CardEncoding::PortFailed;
    }
    const CardEncoding linked = encodingOf(store.linkCardCode(number, QStringLiteral("FSNo"), number, true));
    if (linked == CardEncoding::CodeInUse) return CardEncoding::EncodedCodeLost;
    return linked;
}

// ---- The multi-club view ----------------------------------------------------------------------

ClubView ClubViewOf(const TData& data) {
    ClubView view;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Central, CountryCode, ID FROM Registration WHERE ID = ?"),
                          {data.registrationRowId()});
    const bool found = q.next();
    const QString name = found ? q.value(0).toString() : QString();
    const bool central = found && q.value(1).toBool();
    const int country = found ? q.value(2).toInt() : 0;
    view.multi = data.TSMultiClub && (country == 1 || country == 2);
    view.coachClub = data.TSMultiClub && !central && found ? q.value(3).toInt() : 0;
    view.caption = data.TSMultiClub ? QStringLiteral("Velmora: ") + name : QStringLiteral("Velmora");
    return view;
}

// ---- Loyalty points by hand -------------------------------------------------------------------

bool AddPointsByHand(TData& data, int member, const QString& typed) {
    bool ok = false;
    const int points = typed.trimmed().toInt(&ok);
    if (!ok || points == 0 || member <= 0) return false;
    return AddPointsHistory(data, member, kPointsByHand, points, 0, GetCaption(kCaptionPointsByHand));
}

}  // namespace vd
