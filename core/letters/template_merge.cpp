/*
 * Turns a letter template into finished text by finding its file, filling its "@[name]@" tags from
 * the database and expanding the blocks that remain. A TagTable gives each tag name its number,
 * and valueFor turns that number into text, reading records through one MergeRows that the tags of
 * a run share. A tag without a value is rewritten as "~[name]~"; once the merged source is in a
 * QTextDocument, ExpandBlockMarkers takes those marks out and lets a callback insert larger
 * content there. The order matters: tags are replaced in the template source before it is read as
 * RTF, blocks only afterwards.
 */
#include "core/letters/template_merge.h"

#include "core/db/shipped_texts.h"

#include "core/base/cp1252.h"
#include "core/base/languages.h"
#include "core/base/person_names.h"
#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/letters/rtf_reader.h"
#include "core/texts/captions.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <map>

namespace vd {

QString TemplateFolder(const QString& appDir, const QString& language) {
    return QDir(appDir).filePath(language);
}

namespace {

// The first file of the folder named by the number, an underscore and anything after it.
QString findTemplate(const QString& folder, int number) {
    QDir dir(folder);
    // A missing folder counts like a folder without a match: the empty result sends the caller on
    // to its next folder.
    if (!dir.exists()) return {};
    // The underscore right after the number keeps 12 from matching "120_x.rtf". The pattern also
    // asks for a dot in the name, and sorting by name makes the choice stable when several files
    // carry the same number.
    const QStringList files = dir.entryList({QString::number(number) + QStringLiteral("_*.*")}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : dir.filePath(files.first());
}

}  // namespace

// Looks in folderName first, when one is given, then in the folder of the user interface language.
// On false, text is left as it was, so a caller can try another place with the same variable.
bool LoadTemplateFile(const QString& appDir, int number, const QString& folderName, const QString& uiLanguage,
                      QString& text) {
    QString file;
    if (!folderName.isEmpty()) file = findTemplate(TemplateFolder(appDir, folderName), number);
    // This step depends on the file being found, not on its being readable: a file that was found
    // but cannot be opened ends this call with false.
    if (file.isEmpty()) file = findTemplate(TemplateFolder(appDir, uiLanguage), number);
    if (file.isEmpty()) return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Templates are written by the club's word processor in the system's code page, or as UTF-8.
    QString content = decodeTextFile(f.readAll());
    // Line ends become a single "\n" before the split, so no carriage return stays at the end of a
    // line.
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = content.split(QLatin1Char('\n'));
    // Only the one empty piece after a final line break goes: "a\nb\n" becomes "a\nb", while
    // "a\n\n" keeps one break. An empty file gives an empty text and still counts as loaded.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    text = lines.join(QLatin1Char('\n'));
    return true;
}

// Tries four places at most: the club's named folder, the club's language folder, the same two
// under the shipped templates, and last the shipped English folder. An empty template of the
// club's own counts as found and stops the search.
bool LoadTemplateFile(const TData& data, int number, const QString& folderName, QString& text) {
    if (LoadTemplateFile(data.AppDir, number, folderName, data.UILanguage, text)) return true;
    // A club that has not written a template of its own gets the one the program ships (of the
    // same language, else English), so a document never prints without its head.
    const QString shipped = shippedDataFolder() + QStringLiteral("templates");
    return LoadTemplateFile(shipped, number, folderName, data.UILanguage, text) ||
           LoadTemplateFile(shipped, number, QString(), QStringLiteral("English"), text);
}

// ---- tag table ----

TagTable TagTable::read(const TData& data) {
    // Reading in order of ID decides duplicates: add keeps the first entry of a name, so the
    // lowest ID wins. Rows without a name are left out.
    TagTable t;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM PrintFields ORDER BY ID"));
    while (q.next())
        if (!q.value(1).isNull()) t.add(q.value(0).toInt(), q.value(1).toString());
    return t;
}

// Files one trimmed name under two keys, as written for block and in upper case for placeholder.
// Two names that differ only in case are separate blocks, but as placeholders both give the number
// added first.
void TagTable::add(int number, const QString& name) {
    const QString stored = name.trimmed();
    if (!exact_.contains(stored)) exact_.insert(stored, number);
    const QString upper = stored.toUpper();
    if (!upper_.contains(upper)) upper_.insert(upper, number);
}

// Blanks at the ends and letter case do not matter here, unlike in block.
std::optional<int> TagTable::placeholder(const QString& name) const {
    auto it = upper_.constFind(name.trimmed().toUpper());
    if (it == upper_.constEnd()) return std::nullopt;
    return *it;
}

// Compares the name exactly as it stands between the marks. Stored names are trimmed, so a marker
// with a blank inside its brackets, as in "~[ Name ]~", finds nothing.
std::optional<int> TagTable::block(const QString& name) const {
    auto it = exact_.constFind(name);
    if (it == exact_.constEnd()) return std::nullopt;
    return *it;
}

// ---- values ----

namespace {

// The rows a merge reads, each read once per run.
class MergeRows {
public:
    // Keeps references only, so the data and the context must outlive this object.
    MergeRows(const TData& data, const MergeContext& c) : data_(data), c_(c) {}

    // A row handed over in the context takes precedence, and the Members table is then not read
    // for it.
    const QVariantMap& member() { return c_.memberRow ? *c_.memberRow : row(member_, "Members", "Number", c_.memberNumber); }
    const QVariantMap& invoice() { return row(invoice_, "Invoices", "ID", c_.invoiceId); }
    const QVariantMap& inscription() { return row(inscription_, "Inscriptions", "ID", c_.inscriptionId); }
    const QVariantMap& membership() { return row(membership_, "MemberShips", "ID", c_.membershipId); }
    const QVariantMap& invoiceLine() { return row(line_, "InvoiceList", "ID", c_.invoiceLineId); }
    const QVariantMap& bankRow() { return row(bank_, "BankExport", "RecNo", c_.bankExportRecNo); }
    const QVariantMap& club() {
        if (!club_) club_ = first("Registration", "ID", data_.registrationRowId());
        return *club_;
    }
    // Not kept: every call reads the table again, unlike the rows above, which stay in their
    // slots.
    QVariantMap lookup(const char* table, const char* key, const QVariant& value) { return first(table, key, value); }
    // The payment-form reference of this run: every reference tag of one letter shows the same.
    std::optional<QString> reference;

private:
    // Fills the slot at the first call and returns a reference into it, valid as long as this
    // object lives. A number of 0 means no record and gives an empty row without a query; a record
    // not found is also remembered as empty, so it is not looked for again.
    const QVariantMap& row(std::optional<QVariantMap>& slot, const char* table, const char* key, int value) {
        if (!slot) slot = value == 0 ? QVariantMap() : first(table, key, value);
        return *slot;
    }
    QVariantMap first(const char* table, const char* key, const QVariant& value) {
        // A table the catalogue does not know gives an empty row instead of a failing query, so
        // its tags come out as if no record were there.
        if (!data_.catalogue().table(QString::fromUtf8(table))) return {};
        const auto rows = selectRows(data_, table, data_.dialect().ident(QString::fromUtf8(key)) + QStringLiteral(" = ?"), {value});
        return rows.empty() ? QVariantMap() : rows.front();
    }

    const TData& data_;
    const MergeContext& c_;
    std::optional<QVariantMap> member_, invoice_, inscription_, membership_, line_, bank_, club_;
};

QString textOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDate) return QLocale::system().toString(v.toDate(), QLocale::ShortFormat);
    // The time of day is dropped: a date column prints alike whether the driver gives a date or a
    // date with time.
    if (v.metaType().id() == QMetaType::QDateTime) return QLocale::system().toString(v.toDateTime().date(), QLocale::ShortFormat);
    return v.toString();
}
QString field(const QVariantMap& row, const char* column) { return textOf(valueOf(row, QString::fromUtf8(column))); }
QString money(const QVariant& v) { return FormatMoney(Money::fromVariant(v)); }
// A date column read as a date whatever the driver gave (PostgreSQL a date, SQLite a text).
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    // The first ten characters hold the date of an ISO text: "2024-03-05 00:00:00" is cut to
    // "2024-03-05". Any other form gives an invalid date, which dateText prints as nothing.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
QString dateText(const QVariant& v) {
    const QDate d = dateOf(v);
    return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QString();
}

QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
// A null is tested for first because it is not the same as 0: a member without an entry gets the
// other caption in tags 132 and 133.
bool sexIsZero(const QVariantMap& member) {
    const QVariant sex = valueOf(member, QStringLiteral("Sex"));
    return !sex.isNull() && sex.toString().trimmed() == QLatin1String("0");
}

// An amount in whole hundredths, rounded to the nearest.
qint64 hundredths(Money amount) { return qint64(std::llround(amount.toDouble() * 100.0)); }

// Two kinds of nothing are kept apart. An empty string is a value, so the tag disappears from the
// letter; std::nullopt says there is no value here, and the caller turns the tag into a "~[name]~"
// marker for the block step. A new case must choose between the two on purpose.
std::optional<QString> valueFor(const TData& data, MergeRows& rows, int tag, const MergeContext& c) {
    auto member = [&](const char* col) -> std::optional<QString> { return field(rows.member(), col); };
    auto club = [&](const char* col) -> std::optional<QString> { return field(rows.club(), col); };
    auto inv = [&](const char* col) -> std::optional<QString> { return field(rows.invoice(), col); };
    auto invMoney = [&](const char* col) -> std::optional<QString> {
        // Without an invoice the tag prints empty rather than an amount made from a missing value.
        if (rows.invoice().isEmpty()) return QString();
        return money(valueOf(rows.invoice(), QString::fromUtf8(col)));
    };
    // Each part is followed by a blank whether or not it holds text, so an empty second line
    // leaves two blanks in a row and a missing invoice gives three blanks.
    auto threeLines = [&](const char* a, const char* b, const char* c3) -> std::optional<QString> {
        const QVariantMap& i = rows.invoice();
        return field(i, a) + QLatin1Char(' ') + field(i, b) + QLatin1Char(' ') + field(i, c3) + QLatin1Char(' ');
    };
    // The name of the user interface language is also the name of the column that holds the
    // translated country name; tags 4 and 36 read their tables the same way.
    auto countryName = [&](const char* col) -> std::optional<QString> {
        const QVariant id = valueOf(rows.invoice(), QString::fromUtf8(col));
        if (id.isNull()) return QString();
        const QVariantMap country = rows.lookup("Countries", "ID", id);
        return field(country, data.UILanguage.toUtf8().constData());
    };
    // The amount to pay of an invoice (55, 56) and the client's balance (58, 59).
    auto payable = [&]() { return Money::fromVariant(valueOf(rows.invoice(), QStringLiteral("Amount"))); };
    // Gives nothing without a balance function or an invoice, so tags 58 and 59 then stay as
    // markers. A CliType of 2 tells the function that ClientID is a company's number.
    auto balance = [&]() -> std::optional<Money> {
        if (!c.balance || rows.invoice().isEmpty()) return std::nullopt;
        const bool company = valueOf(rows.invoice(), QStringLiteral("CliType")).toInt() == 2;
        return c.balance(company, valueOf(rows.invoice(), QStringLiteral("ClientID")).toInt());
    };
    // The Swiss payment form's reference: the club's reference number, the member's number, the
    // debit and its batch (or random digits), two random digits and the check digit.
    auto esrReference = [&]() -> QString {
        // The reference holds random digits, so it is made once and kept in rows; otherwise tags
        // 130 and 131 in one letter would show different numbers.
        if (rows.reference) return *rows.reference;
        // Reduces a text to exactly width digits: others are removed, the rightmost are kept, and
        // zeros fill the rest. "12-345" becomes "123450000" with width 9 padded on the right, and
        // "012345" with width 6 padded on the left.
        auto lastDigits = [](QString digits, int width, bool padRight) {
            digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));  // a check digit is over digits only
            if (digits.size() > width) digits = digits.right(width);
            return padRight ? digits.leftJustified(width, QLatin1Char('0')) : digits.rightJustified(width, QLatin1Char('0'));
        };
        auto random = [](int count) {
            QString digits;
            for (int i = 0; i < count; ++i) digits += QChar(u'0' + QRandomGenerator::global()->bounded(9));
            return digits;
        };
        // The parts add up to 9 + 6 + 9 + 2 = 26 digits before the check digit. The debit's 5 + 4
        // digits and the random 9 are equally long, so the later digits keep their places in both
        // cases.
        QString ref = lastDigits(field(rows.club(), "LSVRefNr"), 9, true) + lastDigits(field(rows.member(), "IDMethod"), 6, false);
        if (!rows.bankRow().isEmpty())
            ref += lastDigits(field(rows.bankRow(), "RecNo"), 5, false) + lastDigits(field(rows.bankRow(), "BatchID"), 4, false);
        else
            ref += random(9);
        ref += random(2);
        // The check digit is taken over all the digits before it, so it has to be added last.
        ref += GetMod10RecursiveDigit(ref);
        rows.reference = ref;
        return ref;
    };
    switch (tag) {
    case 129: {
        const qint64 h = hundredths(payable());
        // Two fixed digits, eight for the whole amount and two for the hundredths: 1234.50 gives
        // "01", "00001234" and "50", so "010000123450". The check digit is then computed over
        // these twelve.
        const QString block = QStringLiteral("01") + QString::number(h / 100).rightJustified(8, QLatin1Char('0')).right(8) +
                              QStringLiteral("%1").arg(std::abs(h % 100), 2, 10, QLatin1Char('0'));
        return block + GetMod10RecursiveDigit(block);
    }
    case 130: return esrReference();
    case 131: {
        const QString ref = esrReference();
        // Groups of 2, 5, 5, 5, 5 and 5 use up the 27 digits exactly; a change to the length of a
        // part above must be matched here.
        return QStringList{ref.mid(0, 2), ref.mid(2, 5), ref.mid(7, 5), ref.mid(12, 5), ref.mid(17, 5), ref.mid(22, 5)}.join(QLatin1Char(' '));
    }
    case 1: {
        const QVariantMap& m = rows.member();
        if (m.isEmpty()) return QString();
        return GetFullName(field(m, "Name"), field(m, "Interjection"), field(m, "Lastname"));
    }
    case 2: return member("Address");
    case 3: return member("City");
    case 9: return member("ZipCode");
    case 125: return member("Address2");
    case 10: return club("Name");
    case 11: return club("ZipCode");
    case 12: return club("City");
    case 13: return club("RegNo");
    case 14: return club("CompanyBankAccount");
    case 15: return club("CompanyVatNo");
    case 16: return club("Phone");
    case 17: return club("FAX");
    case 18: return club("Email");
    case 19: return member("IDMethod");
    case 20: return QLocale::system().toString(c.today, QLocale::ShortFormat);
    case 21: {
        const QVariant type = valueOf(rows.membership(), QStringLiteral("MShipID"));
        return type.isNull() ? QString() : field(rows.lookup("MShipsTypes", "ID", type), "Name");
    }
    case 22: return dateText(valueOf(rows.membership(), QStringLiteral("StartDate")));
    case 23: return dateText(valueOf(rows.membership(), QStringLiteral("EndDate")));
    case 24: return rows.membership().isEmpty() ? QString() : money(valueOf(rows.membership(), QStringLiteral("PriceInclVat")));
    case 25: {
        const QVariant type = valueOf(rows.inscription(), QStringLiteral("SubscrID"));
        return type.isNull() ? QString() : field(rows.lookup("InscrTypes", "ID", type), "Name");
    }
    case 26: return dateText(valueOf(rows.inscription(), QStringLiteral("StartDate")));
    case 27: return dateText(valueOf(rows.inscription(), QStringLiteral("EndDate")));
    case 128: return dateText(valueOf(rows.inscription(), QStringLiteral("StartPayDate")));
    case 139: case 140: case 141: case 142: {
        const QVariantMap& i = rows.inscription();
        if (i.isEmpty()) return QString();
        const Money first = Money::fromVariant(valueOf(i, QStringLiteral("AdvancedPayment")));
        const Money second = Money::fromVariant(valueOf(i, QStringLiteral("AdvancedPayment1")));
        if (tag == 139) return money(valueOf(i, QStringLiteral("AdvancedPayment")));
        if (tag == 140) return money(valueOf(i, QStringLiteral("AdvancedPayment1")));
        if (tag == 141) return FormatMoney(first + second);
        return money(valueOf(i, QStringLiteral("AmountInclVat2")));
    }
    case 4: {
        const QVariant id = valueOf(rows.member(), QStringLiteral("Country"));
        return id.isNull() ? QString() : field(rows.lookup("Countries", "ID", id), data.UILanguage.toUtf8().constData());
    }
    case 36: {
        const QVariant id = valueOf(rows.member(), QStringLiteral("Status"));
        return id.isNull() ? QString() : field(rows.lookup("MembStatus", "ID", id), data.UILanguage.toUtf8().constData());
    }
    case 38: {
        // The month of the inscription's first instalment not yet booked; none: empty. Only the
        // inscription's own rows: a membership's rows may carry the same number.
        if (c.inscriptionId == 0) return QString();
        const QDate first = dateOf(scalar(data.database(),
                                          QStringLiteral("SELECT MIN(ActDate) FROM MonthlyPayments WHERE Type = 1 AND "
                                                         "OrderNoSubscrID = ? AND Booked = ?"),
                                          {c.inscriptionId, false}));
        // Month captions follow one another from 706 for January to 717 for December, so March is
        // 705 + 3 = 708. Tags 124, 143 and 144 count in the same way.
        return first.isValid() ? GetCaption(705 + first.month()) : QString();
    }
    case 116: return member("UserName");
    case 46: return c.memberNumber == 0 ? QString() : field(rows.lookup("KRB", "PersNoKRB", c.memberNumber), "FedNo");
    case 31: return member("AccountNo");
    case 32: return dateText(valueOf(rows.member(), QStringLiteral("BirthDate")));
    case 33: return club("Address");
    case 39: return member("Name");
    case 40: return member("Interjection");
    case 41: return member("Lastname");
    case 42: {
        const QVariant sex = valueOf(rows.member(), QStringLiteral("Sex"));
        // A missing or other value prints nothing here, whereas tags 132 and 133 always pick one
        // of their two captions.
        if (sex.isNull()) return QString();
        if (sex.toString() == QLatin1String("0")) return GetCaption(10);
        if (sex.toString() == QLatin1String("1")) return GetCaption(11);
        return QString();
    }
    case 43: return member("Phone");
    case 44: return member("Phone1");
    case 45: return member("EMail");
    // These tags are known but print nothing. The empty string takes them out of the text, where
    // the default branch would turn them into markers.
    case 47: case 57: return QString();
    case 48: return field(rows.invoiceLine(), "ProdName");
    case 49: {
        const QVariantMap& i = rows.invoice();
        const int cliType = valueOf(i, QStringLiteral("CliType")).toInt();
        const QVariant client = valueOf(i, QStringLiteral("ClientID"));
        // Without this test a missing invoice would pass for a member's, since a missing CliType
        // reads as 0.
        if (i.isEmpty()) return QString();
        if (cliType == 2) return field(rows.lookup("Companies", "Number", client), "ID");
        if (cliType == 0) return field(rows.lookup("Members", "Number", client), "IDMethod");
        return QString();
    }
    case 50: return inv("BankAccount");
    case 51: return inv("InvCompany");
    case 52: return threeLines("InvAddress1", "InvAddress2", "InvAddress3");
    case 53: return inv("InvZip");
    case 54: return inv("InvCity");
    case 55: return QString::number(hundredths(payable()) / 100);
    case 56: return QStringLiteral("%1").arg(std::abs(hundredths(payable()) % 100), 2, 10, QLatin1Char('0'));
    case 58: {
        const auto b = balance();
        if (!b) return std::nullopt;
        return QString::number(hundredths(*b) / 100);
    }
    case 59: {
        const auto b = balance();
        if (!b) return std::nullopt;
        return QString::number(std::abs(hundredths(*b) % 100));
    }
    case 60: case 85: return inv("InvNoStr");
    case 61: {
        const QVariant id = valueOf(rows.invoice(), QStringLiteral("PaymentMethod"));
        return id.isNull() ? QString() : field(rows.lookup("PaymentMethods", "ID", id), "Name");
    }
    case 62: {
        const QVariant id = valueOf(rows.invoice(), QStringLiteral("SalesPerson"));
        return id.isNull() ? QString() : field(rows.lookup("Users", "Number", id), "Name");
    }
    case 63: return countryName("InvCountryCode");
    case 64: return inv("VatNo");
    case 65: return dateText(valueOf(rows.invoice(), QStringLiteral("PayDate")));
    case 73: return club("IBAN");
    case 88: return club("CompanyBankAccount");
    case 89: return club("IncassoNo");
    case 91: return club("SWIFT");
    case 92: return invMoney("Exclvat");
    case 93: return invMoney("ShipExcl");
    case 94: return invMoney("vat");
    case 95: return invMoney("Amount");
    case 96: return inv("LinkInvStr");
    case 97: return dateText(valueOf(rows.invoice(), QStringLiteral("RegDate")));
    case 98: {
        const QDate printed = dateOf(valueOf(rows.invoice(), QStringLiteral("printdate")));
        if (!printed.isValid()) return QString();
        const qint64 days = printed.daysTo(c.today);
        // Full days from printing to today: printed on 1 March and merged on 11 March gives "10".
        // A print date after today gives "-1", however far ahead it lies.
        return QString::number(days < 0 ? -1 : days);
    }
    case 111: return threeLines("DelAddress1", "DelAddress2", "DelAddress3");
    case 112: return inv("DelCity");
    case 113: return inv("DelZip");
    case 114: return countryName("DelCountryCode");
    case 115: return inv("DelCompany");
    case 124: {
        const int month = valueOf(rows.invoice(), QStringLiteral("InvMonth")).toInt();
        // A month outside 1 to 12 has no caption; the tag then has no value and becomes a marker.
        // Month 3 prints caption 708, a blank and the year.
        if (month <= 0 || month > 12) return std::nullopt;
        return GetCaption(705 + month) + QLatin1Char(' ') + inv("InvYear").value_or(QString());
    }
    case 110: {
        if (c.companyNumber == 0) return QString();
        const QVariant rule = valueOf(rows.lookup("Companies", "Number", c.companyNumber), QStringLiteral("PayRule"));
        return rule.isNull() ? QString() : field(rows.lookup("payRules", "ID", rule), "Name");
    }
    case 143: case 144: {
        // addMonths passes over the year's end and shortens the day where needed, so 31 January
        // leads to the end of February and the month is always the next one.
        const QDate month = tag == 143 ? c.today : c.today.addMonths(1);
        const QVariant lang = valueOf(rows.member(), QStringLiteral("NativeLang"));
        return lang.isNull() ? GetCaption(705 + month.month()) : GetCaptionNative(705 + month.month(), lang.toInt());
    }
    // Tags 5 to 8 print empty when the context has no contract. Tags 119 to 123 differ: without a
    // reservation they have no value and stay as markers.
    case 5: return c.contract ? std::optional<QString>(FormatMoney(c.contract->tarif)) : QString();
    case 6: return c.contract ? std::optional<QString>(QString::number(c.contract->hours)) : QString();
    case 7:
        if (!c.contract) return QString();
        return timeText(c.contract->start) + QStringLiteral(" - ") + timeText(c.contract->end);
    case 8: return c.contract && c.contract->workDate.isValid() ? QLocale::system().toString(c.contract->workDate, QLocale::ShortFormat) : QString();
    case 28:
        if (rows.inscription().isEmpty() || !c.inscriptionTotal) return QString();
        return FormatMoney(c.inscriptionTotal(c.inscriptionId));
    case 29: case 34: case 35: {
        // What the member pays for his inscription and membership together; a part he does not
        // have counts for nothing.
        Money total, paid, due;
        // What is paid is worked out from price and debt. An inscription of 100 with 30 owed and a
        // membership of 50 with nothing owed give a total of 150, 120 paid and 30 due.
        auto add = [&](Money price, Money owed) {
            total = total + price;
            paid = paid + (price - owed);
            due = due + owed;
        };
        // The flag passed to amountDue tells which kind of number follows: false for an
        // inscription, true for a membership.
        if (!rows.inscription().isEmpty() && c.inscriptionTotal)
            add(c.inscriptionTotal(c.inscriptionId), c.amountDue ? c.amountDue(false, c.inscriptionId) : Money());
        if (!rows.membership().isEmpty())
            add(Money::fromVariant(valueOf(rows.membership(), QStringLiteral("PriceInclVat"))),
                c.amountDue ? c.amountDue(true, c.membershipId) : Money());
        return FormatMoney(tag == 29 ? total : tag == 34 ? paid : due);
    }
    case 30: {
        // The inscription's last instalment row: its amount, unless it is the advance row.
        if (c.inscriptionId == 0) return QString();
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT PeriodVisit, AmountInclVAT FROM MonthlyPayments WHERE Type = 1 AND OrderNoSubscrID = ? "
                                             "ORDER BY PeriodVisit DESC, ID DESC"),
                              {c.inscriptionId});
        // Rows come with the highest PeriodVisit first, so a value of 0 or less in the first row
        // means that no later instalment exists.
        if (!q.next() || q.value(0).toInt() <= 0) return QString();
        return money(q.value(1));
    }
    case 37: {
        bool number = false;
        QString text = field(rows.member(), "Reduction");
        const double own = text.trimmed().toDouble(&number);
        // The member's own reduction counts only as a number of at least 0.001. Otherwise the
        // reduction set for the inscription's type and the member's status is looked up, which
        // needs both values and an existing type.
        if (!number || own < 0.001) {
            const QVariant type = valueOf(rows.inscription(), QStringLiteral("SubscrID"));
            const QVariant status = valueOf(rows.member(), QStringLiteral("Status"));
            if (!type.isNull() && !status.isNull() && !rows.lookup("InscrTypes", "ID", type).isEmpty()) {
                QSqlQuery q = execSql(data.database(),
                                      QStringLiteral("SELECT Reduction FROM InsTypeStatusReductions WHERE InsID = ? AND Status = ?"),
                                      {type, status});
                // When no such row exists the member's own text stays, so an entered "0" prints as
                // "0"; caption 390 appears only when the text is empty at the end.
                if (q.next()) text = textOf(q.value(0));
            }
        }
        return text.isEmpty() ? GetCaption(390) : text;
    }
    case kTagPortalPassword:
        // Only onto paper: an e-mail, a queued row or a saved file gets nothing.
        // The stored one is a hash: never printed.
        return c.purpose == MergePurpose::PrintedLetter ? c.drawnPortalPassword : QString();
    case 119: return c.reservation && c.reservation->date.isValid() ? QLocale::system().toString(c.reservation->date, QLocale::ShortFormat) : std::optional<QString>();
    case 120: return c.reservation ? std::optional<QString>(timeText(c.reservation->start)) : std::nullopt;
    case 121: return c.reservation ? std::optional<QString>(c.reservation->activity) : std::nullopt;
    case 122: return c.reservation ? std::optional<QString>(c.reservation->resource) : std::nullopt;
    case 123: return c.reservation ? std::optional<QString>(MembershipAgeCode(data, c.reservation->clientNumber, c.reservation->inscriptionId, c.today))
                                   : std::nullopt;
    case 132: return GetCaption(sexIsZero(rows.member()) ? 1614 : 1615);
    case 133: return GetCaption(sexIsZero(rows.member()) ? 1612 : 1613);
    case 126: return member("IncassoNo");
    case 127: case 138: return QLocale::system().toString(c.today, QLocale::LongFormat);
    case 134: return field(rows.bankRow(), "PName");
    case 135: return dateText(valueOf(rows.bankRow(), QStringLiteral("Actdate")));
    case 136: return field(rows.bankRow(), "Amount");
    default: return std::nullopt;
    }
}

bool isBlankOrControl(QChar ch) { return ch.isSpace() || ch.category() == QChar::Other_Control; }

// Takes blanks and control characters off both ends only, so those inside a name still count. The
// result is in upper case, as placeholder compares it.
QString tagName(const QString& raw) {
    qsizetype b = 0, e = raw.size();
    while (b < e && isBlankOrControl(raw.at(b))) ++b;
    while (e > b && isBlankOrControl(raw.at(e - 1))) --e;
    return raw.mid(b, e - b).toUpper();
}

}  // namespace

// Puts a band for the time since the client's first inscription in front of the months left on the
// given one. A known start gives one digit, an unknown one "000": band 3 with five months left is
// "305", and nothing known at all is "00000".
QString MembershipAgeCode(const TData& data, int clientNumber, int inscriptionId, const QDate& today) {
    // How long the client has been a member, in bands of months ...
    QString code = QStringLiteral("000");
    const QDate first = dateOf(scalar(data.database(), QStringLiteral("SELECT MIN(StartDate) FROM Inscriptions WHERE ClientID = ?"), {clientNumber}));
    // A first date before 1980 is treated like a missing one and keeps "000".
    if (first.isValid() && first >= QDate(1980, 1, 1)) {
        // A month is 30 days and the first counts as 1. Started 45 days ago: 46 / 30 = 1, plus 1
        // is 2, band "2". A start in the future is held at 0 days and falls into band "1".
        const qint64 months = std::max<qint64>(0, first.daysTo(today) + 1) / 30 + 1;
        code = months <= 1 ? QStringLiteral("1") : months <= 3 ? QStringLiteral("2") : months <= 6 ? QStringLiteral("3") : QStringLiteral("4");
    }
    // ... and how many months are left of the inscription booked on.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT StartDate, EndDate FROM Inscriptions WHERE ID = ?"), {inscriptionId});
    if (!q.next()) return code + QStringLiteral("00");
    const QDate end = dateOf(q.value(1));
    // Only full months of 30 days count: 100 days left give 101 / 30 = 3, printed "03". An end
    // that has passed or is missing gives "00".
    const qint64 left = end.isValid() ? std::max<qint64>(0, today.daysTo(end) + 1) / 30 : 0;
    return code + QString::number(left).rightJustified(2, QLatin1Char('0'));
}

// Uses rows of its own for each call, so nothing read is shared between calls and the random
// digits of a reference are drawn anew. The value comes back as plain text, not escaped for RTF.
std::optional<QString> TagValue(const TData& data, int tag, const MergeContext& context) {
    MergeRows rows(data, context);
    return valueFor(data, rows, tag, context);
}

QString ReplaceTemplatePlaceholders(const TagTable& tags, const QString& source,
                                    const std::function<std::optional<QString>(int)>& value) {
    QString text = source;
    static const QString open = QStringLiteral("@["), close = QStringLiteral("]@");
    // Each round deals with one tag and searches again from the front, so a tag inside an inserted
    // value is replaced too. The limit ends the case of a value that contains its own tag; it also
    // caps how many tags one text can have, and those beyond it stay as written.
    for (int round = 0; round < kMaxPlaceholderRounds; ++round) {
        const qsizetype p1 = text.indexOf(open);
        if (p1 < 0) break;
        const qsizetype p2 = text.indexOf(close);
        if (p2 < 0 || p2 < p1) break;
        const QString name = tagName(text.mid(p1 + 2, p2 - p1 - 2));
        const std::optional<int> number = tags.placeholder(name);
        // A number of 0 in the table counts as no number, and value is not asked.
        const std::optional<QString> v = number && *number != 0 ? value(*number) : std::nullopt;
        if (v) {
            text.replace(p1, p2 + 2 - p1, *v);
        } else {
            // Changing both "@" to "~" keeps the name for ExpandBlockMarkers and also lets the
            // loop advance: left unchanged, the same tag would be found again in every further
            // round.
            text[p1] = QLatin1Char('~');
            text[p2 + 1] = QLatin1Char('~');
        }
    }
    return text;
}

QString ReplaceTemplatePlaceholders(const TData& data, const QString& text, const MergeContext& context) {
    // A text without tags is returned before the tag table is read.
    if (!text.contains(QStringLiteral("@["))) return text;
    const TagTable tags = TagTable::read(data);
    // Made once outside the lambda, so all tags of this text share the rows read and the one
    // payment reference.
    MergeRows rows(data, context);
    // Values are the members' and clients' own texts: in an RTF template they go in as text, so
    // a name with a brace or a backslash cannot break the letter's groups.
    const bool rtf = IsRtfText(text);
    return ReplaceTemplatePlaceholders(tags, text, [&](int tag) -> std::optional<QString> {
        std::optional<QString> v = valueFor(data, rows, tag, context);
        if (v && rtf) *v = RtfEscapeText(*v);
        return v;
    });
}

// Replaces each "~[name]~" by what insert puts at the cursor. The marker is removed in any case:
// with an unknown name, without an insert function, or when insert returns false, the place is
// simply left empty.
void ExpandBlockMarkers(QTextDocument& document, const TagTable& tags,
                        const std::function<bool(int tag, QTextCursor& cursor)>& insert) {
    static const QString open = QStringLiteral("~["), close = QStringLiteral("]~");
    qsizetype from = 0;
    for (;;) {
        // Read anew for each marker, because the removal and the insertion before it have moved
        // the positions.
        const QString plain = document.toPlainText();
        const qsizetype p1 = plain.indexOf(open, from);
        if (p1 < 0) break;
        const qsizetype p2 = plain.indexOf(close, p1 + 2);
        if (p2 < 0) break;
        const QString name = plain.mid(p1 + 2, p2 - p1 - 2);
        QTextCursor cursor(&document);
        cursor.setPosition(int(p1));
        cursor.setPosition(int(p2 + 2), QTextCursor::KeepAnchor);
        // Taken before the marker is deleted and set again afterwards, so that text inserted there
        // looks like the marker did.
        const QTextCharFormat format = cursor.charFormat();
        cursor.removeSelectedText();
        cursor.setCharFormat(format);
        // Counted after the marker is gone, so the difference below is just the length of what was
        // inserted. A marker at 40 replaced by 25 characters makes the search go on at 65.
        const int before = document.characterCount();
        if (const std::optional<int> tag = tags.block(name); tag && insert) insert(*tag, cursor);
        // What was put in is not searched again for markers.
        from = p1 + (document.characterCount() - before);
    }
}

void PutTemplateIntoRichText(const TData& data, QTextDocument& document, const QString& templateText,
                             const MergeContext& context, const BlockInserter& blocks) {
    const QString merged = ReplaceTemplatePlaceholders(data, templateText, context);
    ReadRtfInto(document, merged);
    // Without a marker in the document the tag table need not be read a second time.
    if (!document.toPlainText().contains(QStringLiteral("~["))) return;
    const TagTable tags = TagTable::read(data);
    ExpandBlockMarkers(document, tags, [&](int tag, QTextCursor& cursor) {
        // Handled here, so the invoice's comments appear even when the caller gives no block
        // inserter. They enter the finished document as plain text and need no RTF escaping.
        if (tag == kTagInvoiceComments) {
            MergeRows rows(data, context);
            cursor.insertText(field(rows.invoice(), "Comments"));
            return true;
        }
        return blocks ? blocks(tag, cursor, context) : false;
    });
}

}  // namespace vd
