/*
 * Carries the settings window's data from store to screen and back in three stages. Loading turns
 * the running settings and several tables into texts in a GeneralSettingsEdit, next to copies of
 * the table texts as they were loaded. The small edit functions keep linked fields consistent
 * while the user works. CheckGeneralSettings parses the texts into a GeneralSettingsCheck and
 * writes nothing, and SaveGeneralSettings takes that result, writes tables and ini file together
 * and replaces the running settings last. Both forms, Newer and Older, share this path and differ
 * in which keys are written and which extra tables take part.
 */
#include "settings/general_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/frame/shared_checks.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "ledger/loyalty_points.h"
#include "core/base/printer_names.h"
#include "desk/code_taxes.h"
#include "members/add_field_lists.h"
#include "platform/secret_store.h"
#include "reservations/booking_checks.h"
#include "reservations/reservation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QSqlQuery>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcGeneralSettings, "veldesk.settings.general")

using S = WorkstationSettings;
using C = Conversion;

// The two turnstile lookups that ChooseModuleRelay sets to 0 when a module relay is chosen.
const QString kEntryIn = QStringLiteral("IPTurngateIn");
const QString kEntryOut = QStringLiteral("IPTurngateOut");

// Blanks around the number are accepted; empty text, a fraction or a number beyond the int range
// gives no value. " 12 " is 12, "12.5" is nothing, and the caller decides whether that is an error
// or a default.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> decimalNumber(const QString& text) { return parseDecimalNumber(text.trimmed()); }

// These readers follow the pointer to member held in the key's variant. std::get throws when the
// variant holds another type, so conversionFits must have accepted the field before one of them is
// called.
int intOf(const S& s, const SettingKey& k) { return s.*std::get<int S::*>(k.member); }
bool boolOf(const S& s, const SettingKey& k) { return s.*std::get<bool S::*>(k.member); }
QString textOf(const S& s, const SettingKey& k) { return s.*std::get<QString S::*>(k.member); }
double doubleOf(const S& s, const SettingKey& k) { return s.*std::get<double S::*>(k.member); }
Money moneyOf(const S& s, const SettingKey& k) { return s.*std::get<Money S::*>(k.member); }
QTime timeOf(const S& s, const SettingKey& k) { return s.*std::get<QTime S::*>(k.member); }

// A time as its edit shows it.
QString timeText(const QTime& t) { return t.toString(QStringLiteral("hh:mm")); }
// The formats are tried in order and the first valid one wins: "7:45" matches at once, "7:45:30"
// only in a format with seconds, and "24:00" in none. Rounding to the time unit is left to
// CheckGeneralSettings.
std::optional<QTime> timeValue(const QString& typed) {
    const QString t = typed.trimmed();
    for (const char* format : {"h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss"}) {
        const QTime v = QTime::fromString(t, QLatin1String(format));
        if (v.isValid()) return v;
    }
    return std::nullopt;
}

// Whether two settings hold the same value under a key.
bool sameValue(const S& a, const S& b, const SettingKey& k) {
    // One pointer to member is applied to both objects, so the comparison has the member's own
    // type; doubles are compared exactly.
    return std::visit([&](auto member) { return a.*member == b.*member; }, k.member);
}

// Two digits are the least width, not a limit: 10 gives "0A", 255 gives "FF" and 256 gives "100".
QString hexText(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// A hexadecimal text as typed: "0A", "$0A"; anything else is 0.
int hexValue(const QString& typed) {
    // "$0A" loses its one leading dollar and is read as 10.
    QString t = typed.trimmed();
    if (t.startsWith(QLatin1Char('$'))) t = t.mid(1);
    bool ok = false;
    const int v = t.toInt(&ok, 16);
    // toInt would take a minus sign, so it is refused here and the result is never negative. Empty
    // text and a number beyond the int range also end as 0.
    return ok && !t.isEmpty() && !t.contains(QLatin1Char('$')) && !t.startsWith(QLatin1Char('-')) ? v : 0;
}

// Adds the closing slash that a path needs before a file name is appended: "/data" becomes
// "/data/". An empty text stays empty, since a slash alone would turn "no folder" into the root
// folder.
QString folderText(const QString& typed) {
    QString t = typed.trimmed();
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

// The label a message names a field by.
QString fieldName(const GeneralSettingField& f) { return QString::fromUtf8(f.label); }

// Treats AddrLabels as a table of one row: the UPDATE has no WHERE, and the INSERT follows when
// there was no row to change. Columns and binds are collected in the same loop, so their order
// agrees in both statements. Every column is set, so the caller must pass a complete row; a column
// left out would be bound as NULL.
void storeAddressLabels(TData& data, const QMap<QString, QVariant>& row) {
    const QSqlDatabase db = data.database();
    QStringList sets, cols;
    QVariantList binds;
    for (const AddressLabelField& f : addressLabelFields()) {
        const QString c = QString::fromLatin1(f.column);
        sets << c + QStringLiteral(" = ?");
        cols << c;
        binds << row.value(c);
    }
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE AddrLabels SET ") + sets.join(QStringLiteral(", ")), binds);
    if (q.numRowsAffected() <= 0) {
        const QString marks = QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        execSql(db, QStringLiteral("INSERT INTO AddrLabels (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks), binds);
    }
    data.notifyChanged(QStringLiteral("AddrLabels"));
}

// Also a one-row table: update without a WHERE, insert when nothing was updated. It runs inside
// the transaction of SaveGeneralSettings, so a later failure there undoes it.
void storeFederationTypes(TData& data, int inscr, int insur) {
    const QSqlDatabase db = data.database();
    QSqlQuery q = execSql(db, QStringLiteral("UPDATE KRBInscr SET Inscr = ?, Insur = ?"), {inscr, insur});
    if (q.numRowsAffected() <= 0) execSql(db, QStringLiteral("INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, ?)"), {inscr, insur});
    data.notifyChanged(QStringLiteral("KRBInscr"));
}


}  // namespace

// The enum's value is the index, so the page table must keep the order of the enum.
const GeneralSettingsPageInfo& generalSettingsPage(GeneralSettingsPage page) {
    return generalSettingsPages().at(size_t(page));
}

// The command must match exactly, including upper and lower case; an unknown one gives no page.
std::optional<GeneralSettingsPage> generalSettingsPageOfCommand(const QString& command) {
    for (const GeneralSettingsPageInfo& p : generalSettingsPages())
        if (command == QLatin1String(p.command)) return p.page;
    return std::nullopt;
}

// Finds the registry entry that tells a field's section, kind and member. The result is null for a
// key the registry does not have, and callers pass over such a field.
const SettingKey* registryEntry(const GeneralSettingField& field) {
    // By the key's name without its blanks, looked up once: a save asks for every key.
    static const QHash<QString, const SettingKey*> byName = [] {
        // The map holds the addresses of the registry's entries, so the registry must stay in
        // place as long as the program runs. Should two entries have the same trimmed name, the
        // later one replaces the earlier.
        QHash<QString, const SettingKey*> out;
        for (const SettingKey& k : workstationSettingKeys()) out.insert(QString::fromUtf8(k.key).trimmed(), &k);
        return out;
    }();
    return byName.value(QString::fromUtf8(field.key), nullptr);
}

// Guards the std::get calls in fieldText and CheckGeneralSettings: each conversion is tied to the
// one kind whose member type it reads and writes. A new conversion needs its case here, or its
// fields are skipped by both.
bool conversionFits(Conversion conversion, SettingKind kind) {
    switch (conversion) {
    case C::Check:
    case C::ClubSwitch: return kind == SettingKind::Bool;
    case C::IntStrict:
    case C::IntDefault:
    case C::IntPositive:
    case C::Hex:
    case C::ItemIndex:
    case C::Lookup: return kind == SettingKind::Int;
    case C::ItemText:
    case C::Text:
    case C::Trimmed:
    case C::BlankIfEmpty:
    case C::Folder:
    case C::Memo: return kind == SettingKind::Text;
    case C::PrinterName: return kind == SettingKind::Text;
    case C::TimeSlot: return kind == SettingKind::Time;
    case C::Password: return kind == SettingKind::Secret;
    case C::DoubleStrict:
    case C::DoubleIfFilled:
    case C::DoubleOrZero: return kind == SettingKind::Number;
    case C::MoneyStrict:
    case C::MoneyCents:
    case C::MoneyIfFilled: return kind == SettingKind::Money;
    }
    return false;
}

// The way from setting to text; CheckGeneralSettings holds the way back, so a conversion changed
// here must be changed there too. A field without a fitting registry entry shows as empty.
QString fieldText(const GeneralSettingField& field, const WorkstationSettings& s) {
    const SettingKey* k = registryEntry(field);
    if (!k || !conversionFits(field.conversion, k->kind)) return QString();
    switch (field.conversion) {
    case C::Check:
    case C::ClubSwitch: return boolOf(s, *k) ? QStringLiteral("1") : QStringLiteral("0");
    case C::IntStrict:
    case C::IntDefault:
    case C::ItemIndex:
    case C::Lookup: return QString::number(intOf(s, *k));
    // 0 and negative values show as an empty edit, and the check reads an empty edit back as 0.
    case C::IntPositive: return intOf(s, *k) > 0 ? QString::number(intOf(s, *k)) : QString();
    case C::Hex: return hexText(intOf(s, *k));
    case C::ItemText:
    case C::Text:
    case C::Trimmed:
    case C::BlankIfEmpty:
    case C::Folder:
    case C::Memo:
    case C::PrinterName:
    case C::Password: return textOf(s, *k);
    case C::TimeSlot: return timeText(timeOf(s, *k));
    case C::DoubleStrict:
    case C::DoubleIfFilled: return formatDecimalNumber(doubleOf(s, *k));
    // As with IntPositive, an empty edit stands for 0 in both directions.
    case C::DoubleOrZero: return doubleOf(s, *k) > 0 ? formatDecimalNumber(doubleOf(s, *k)) : QString();
    case C::MoneyStrict:
    case C::MoneyCents:
    case C::MoneyIfFilled: return FormatMoney(moneyOf(s, *k));
    }
    return QString();
}

namespace {
// Fills the edit for either form. The texts of the settings come from the running settings, not
// from the ini file; the rest is read from the database.
GeneralSettingsEdit loadSettings(TData& data, SettingsForm form, GeneralSettingsPage shownPage, bool supportUser) {
    GeneralSettingsEdit edit;
    edit.form = form;
    edit.shownPage = shownPage;
    edit.accessCodeShown = supportUser;
    const WorkstationSettings& s = ws();
    for (const GeneralSettingField& f : settingsFields(form)) {
        const QString key = QString::fromUtf8(f.key);
        // When two fields of a form share a key, the first one's text is kept.
        if (!edit.values.contains(key)) edit.values.insert(key, fieldText(f, s));
    }
    const QSqlDatabase db = data.database();
    // Bases, counters and the single fields are collected into one list so that a single read
    // fetches them.
    QStringList columns;
    for (const NumberSeries& n : numberSeries()) columns << QString::fromLatin1(n.base) << QString::fromLatin1(n.counter);
    for (const CounterRowField& f : counterRowFields()) columns << QString::fromLatin1(f.column);
    const QVariantMap row = ReadCounterRowFields(db, columns);
    for (const QString& c : columns) {
        const QVariant v = row.value(c);
        // NULL and a missing column show as empty text, which the check turns into 0 for a numeric
        // column.
        QString text = v.isNull() ? QString() : v.toString();
        if (c == QLatin1String("ActPrice") && !v.isNull()) text = FormatMoney(Money::fromDouble(v.toDouble()));
        edit.counterRow.insert(c, text);
    }
    // The copies named "Loaded" are what CheckGeneralSettings compares with to find changes. Each
    // must be taken after its map is complete, or untouched entries would count as changed.
    edit.counterRowLoaded = edit.counterRow;

    const AddFieldNameList names = LoadAddFieldNames(data);
    // The name lists are read from index 1 up to and including count().
    for (int i = 1; i <= names.count(); ++i) edit.addFieldNames.insert(names.ids.at(i), names.names.at(i));
    // The ids 1 to 10 are present even when the table has no such row, so a name can be typed for
    // each of them.
    for (int id = 1; id <= 10; ++id)
        if (!edit.addFieldNames.contains(id)) edit.addFieldNames.insert(id, QString());
    edit.addFieldNamesLoaded = edit.addFieldNames;

    QStringList labelColumns;
    for (const AddressLabelField& f : addressLabelFields()) labelColumns << QString::fromLatin1(f.column);
    QSqlQuery q = execSql(db, data.dialect().limit(QStringLiteral("SELECT ") + labelColumns.join(QStringLiteral(", ")) +
                                                       QStringLiteral(" FROM AddrLabels"), 1));
    // Without a row the labels are loaded as empty texts. Storing them later inserts the row.
    const bool haveLabels = q.next();
    for (int i = 0; i < labelColumns.size(); ++i) {
        const QVariant v = haveLabels ? q.value(i) : QVariant();
        edit.addressLabels.insert(labelColumns.at(i),
                                  v.isNull() || !v.isValid() ? QString()
                                  : addressLabelFields().at(size_t(i)).whole ? QString::number(v.toInt())
                                                                             : formatDecimalNumber(v.toDouble()));
    }
    edit.addressLabelsLoaded = edit.addressLabels;
    q.finish();

    QSqlQuery f = execSql(db, data.dialect().limit(QStringLiteral("SELECT Inscr, Insur FROM KRBInscr"), 1));
    // Without a row both types keep the edit's initial values, and federationRowLoaded tells the
    // window the difference.
    if (f.next()) {
        edit.federationRowLoaded = true;
        edit.federationInscr = edit.federationInscrLoaded = f.value(0).toInt();
        edit.federationInsur = edit.federationInsurLoaded = f.value(1).toInt();
    }
    f.finish();
    if (form == SettingsForm::Newer) edit.daysPoints = DurationPointsRows(data);
    if (form == SettingsForm::Older) {
        // A missing tax shows as empty rather than as 0.
        const std::optional<double> tax = ReadCodeTax(data);
        edit.codeTax = edit.codeTaxLoaded = tax ? formatDecimalNumber(*tax) : QString();
    }
    return edit;
}
}  // namespace

GeneralSettingsEdit LoadGeneralSettings(TData& data, GeneralSettingsPage shownPage, bool supportUser) {
    return loadSettings(data, SettingsForm::Newer, shownPage, supportUser);
}

GeneralSettingsEdit LoadOlderSettings(TData& data) {
    // The older form opens on the general page and never shows the access code.
    return loadSettings(data, SettingsForm::Older, GeneralSettingsPage::General, false);
}

// Starts from a copy of the current settings and overwrites what the window holds, so other
// settings pass through unchanged. The first bad input ends the check with a message number and
// the field's label; `next` is then only partly filled and must not be used. SaveGeneralSettings
// refuses such a result through ok().
GeneralSettingsCheck CheckGeneralSettings(const GeneralSettingsEdit& edit, const WorkstationSettings& current) {
    GeneralSettingsCheck out;
    out.form = edit.form;
    out.next = current;
    S& n = out.next;
    auto fail = [&](const QString& field) {
        out.message = kMsgGeneralSettingNotANumber;
        out.field = field;
        return out;
    };
    bool clubSwitch = false;
    const SettingKey* clubSwitchKey = nullptr;
    std::vector<std::pair<const SettingKey*, QTime>> slotTimes;  // rounded once the time unit is known
    for (const GeneralSettingField& f : settingsFields(edit.form)) {
        const SettingKey* k = registryEntry(f);
        if (!k || !conversionFits(f.conversion, k->kind)) continue;  // the key table's test refuses such a row
        const QString key = QString::fromUtf8(f.key);
        if (!edit.values.contains(key)) continue;  // a key the window does not hold keeps its value
        const QString t = edit.values.value(key);
        switch (f.conversion) {
        case C::Check: n.*std::get<bool S::*>(k->member) = t == QLatin1String("1"); break;
        case C::ClubSwitch:
            // Only remembered here, because the result depends on the club, whose field may come
            // later in the list.
            clubSwitch = t == QLatin1String("1");
            clubSwitchKey = k;
            break;
        case C::IntStrict: {
            const auto v = wholeNumber(t);
            if (!v) return fail(fieldName(f));
            // atMost caps the value when it is above 0: with atMost 20 a typed 35 is stored as 20.
            // With 0 there is no cap, and low or negative numbers pass as typed.
            n.*std::get<int S::*>(k->member) = f.atMost > 0 ? std::min(*v, f.atMost) : *v;
            break;
        }
        // Text that is no number is not an error for this conversion and the four after it; each
        // falls back to a value of its own.
        case C::IntDefault: n.*std::get<int S::*>(k->member) = wholeNumber(t).value_or(f.fallback); break;
        case C::IntPositive: n.*std::get<int S::*>(k->member) = wholeNumber(t).value_or(0); break;
        case C::Hex: n.*std::get<int S::*>(k->member) = hexValue(t); break;
        case C::ItemIndex: n.*std::get<int S::*>(k->member) = wholeNumber(t).value_or(-1); break;
        case C::Lookup: n.*std::get<int S::*>(k->member) = wholeNumber(t).value_or(0); break;
        case C::Memo:
            // The file holds one line per key: the memo's lines are joined by blanks.
            n.*std::get<QString S::*>(k->member) = QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            break;
        case C::ItemText:
        case C::Text:
        case C::Password: n.*std::get<QString S::*>(k->member) = t; break;
        case C::PrinterName: n.*std::get<QString S::*>(k->member) = NormalizePrinterName(t); break;
        case C::TimeSlot: {
            const auto v = timeValue(t);
            if (!v) {
                out.message = kMsgGeneralSettingNotATime;
                out.field = fieldName(f);
                return out;
            }
            // The time unit may itself be changed by a field further down, so the typed time waits
            // for the end of the loop.
            slotTimes.emplace_back(k, *v);
            break;
        }
        case C::Trimmed: n.*std::get<QString S::*>(k->member) = t.trimmed(); break;
        case C::BlankIfEmpty: n.*std::get<QString S::*>(k->member) = t.isEmpty() ? QStringLiteral(" ") : t; break;
        case C::Folder: n.*std::get<QString S::*>(k->member) = folderText(t); break;
        case C::DoubleStrict: {
            const auto v = decimalNumber(t);
            if (!v) return fail(fieldName(f));
            n.*std::get<double S::*>(k->member) = *v;
            break;
        }
        case C::DoubleIfFilled:
        case C::DoubleOrZero: {
            // An empty edit means 0 for DoubleOrZero. For DoubleIfFilled it means no change, and
            // the value copied from `current` stays.
            if (t.trimmed().isEmpty()) {
                if (f.conversion == C::DoubleOrZero) n.*std::get<double S::*>(k->member) = 0.0;
                break;
            }
            const auto v = decimalNumber(t);
            if (!v) return fail(fieldName(f));
            n.*std::get<double S::*>(k->member) = *v;
            break;
        }
        case C::MoneyStrict:
        case C::MoneyCents:
        case C::MoneyIfFilled: {
            // Empty keeps the current amount; the other two money conversions report empty text as
            // not a number if it cannot be parsed.
            if (f.conversion == C::MoneyIfFilled && t.trimmed().isEmpty()) break;
            const auto v = decimalNumber(t);
            if (!v) return fail(fieldName(f));
            const Money m = Money::fromDouble(*v);
            // MoneyCents alone is rounded to cents; the others keep the precision of Money.
            n.*std::get<Money S::*>(k->member) = f.conversion == C::MoneyCents ? RoundToCents(m) : m;
            break;
        }
        }
    }
    // Ticked without a club is no restriction, and is saved so.
    if (clubSwitchKey) n.*std::get<bool S::*>(clubSwitchKey->member) = clubSwitch && n.TSClubID_g > 0;
    // The time unit counts at once, also for the times of the same save.
    if (n.TimeUnit < 0 || n.TimeUnit > 5) n.TimeUnit = 3;
    // An index outside 0 to 5 has become 3 by now, so the minutes and the rounding below work from
    // the same valid unit.
    n.TimeUnitMinutes = timeUnitMinutes(n.TimeUnit);
    for (const auto& [k, time] : slotTimes) n.*std::get<QTime S::*>(k->member) = RoundTimeToSlot(time, n.TimeUnit);
    // Collects what goes to the ini file. A memoryOnly field takes effect in `next` but is not
    // written, and a key shared by two fields is listed once.
    for (const GeneralSettingField& f : settingsFields(edit.form)) {
        const SettingKey* k = registryEntry(f);
        if (!k || f.memoryOnly || !edit.values.contains(QString::fromUtf8(f.key))) continue;
        // The older form writes only changed keys; the newer one writes each key it holds, changed
        // or not.
        if (edit.form == SettingsForm::Older && sameValue(n, current, *k)) continue;
        if (std::find(out.keysToWrite.begin(), out.keysToWrite.end(), k) == out.keysToWrite.end()) out.keysToWrite.push_back(k);
    }

    // The counter row: bases, the invoice year and the activity price must be numbers (empty: 0).
    auto counterNumber = [&](const QString& column, bool money, QVariant* value) {
        const QString t = edit.counterRow.value(column).trimmed();
        if (t.isEmpty()) {
            *value = money ? QVariant(0.0) : QVariant(0);
            return true;
        }
        // The amount goes through Money and back, so the number stored has the precision of a
        // Money value.
        if (money) {
            const auto v = decimalNumber(t);
            if (v) *value = Money::fromDouble(*v).toDouble();
            return v.has_value();
        }
        const auto v = wholeNumber(t);
        if (v) *value = *v;
        return v.has_value();
    };
    // Each base must be a number, even one that was not touched, because a reset copies it to the
    // counter. With base "5000" and its series in resetSeries, the counter is set to 5000; the
    // base itself is stored only if its text differs from the loaded one.
    for (const NumberSeries& s : numberSeries()) {
        const QString base = QString::fromLatin1(s.base);
        QVariant value;
        if (!counterNumber(base, false, &value)) return fail(QString::fromUtf8(s.label));
        if (edit.counterRow.value(base) != edit.counterRowLoaded.value(base)) out.counterRowChanges.insert(base, value);
        if (edit.resetSeries.contains(base)) out.counterRowChanges.insert(QString::fromLatin1(s.counter), value);
    }
    for (const CounterRowField& f : counterRowFields()) {
        const QString column = QString::fromLatin1(f.column);
        // Skipped before parsing, so old content that is no number does not block a save of other
        // fields.
        if (edit.counterRow.value(column) == edit.counterRowLoaded.value(column)) continue;
        if (f.text) {
            out.counterRowChanges.insert(column, edit.counterRow.value(column));
            continue;
        }
        QVariant value;
        if (!counterNumber(column, column == QLatin1String("ActPrice"), &value)) return fail(QString::fromUtf8(f.label));
        out.counterRowChanges.insert(column, value);
    }
    // The code counts only when it was both shown and changed. Text that is not a whole number
    // above 0 leaves accessCode unset, and no new code is stored.
    if (edit.accessCodeShown && edit.accessCodeChanged) {
        const auto code = wholeNumber(edit.accessCode);
        if (code && *code > 0) out.accessCode = *code;
    }
    for (auto it = edit.addFieldNames.cbegin(); it != edit.addFieldNames.cend(); ++it)
        if (it.value() != edit.addFieldNamesLoaded.value(it.key())) out.addFieldNameChanges.insert(it.key(), it.value());
    // One changed label brings the whole row along, because storeAddressLabels sets every column.
    // So the unchanged labels must be valid as well, and empty ones become 0.
    if (edit.addressLabels != edit.addressLabelsLoaded) {
        QMap<QString, QVariant> row;
        for (const AddressLabelField& f : addressLabelFields()) {
            const QString c = QString::fromLatin1(f.column);
            const QString t = edit.addressLabels.value(c).trimmed();
            if (t.isEmpty()) {
                row.insert(c, f.whole ? QVariant(0) : QVariant(0.0));
                continue;
            }
            if (f.whole) {
                const auto v = wholeNumber(t);
                if (!v) return fail(QString::fromUtf8(f.label));
                row.insert(c, *v);
            } else {
                const auto v = decimalNumber(t);
                if (!v) return fail(QString::fromUtf8(f.label));
                row.insert(c, *v);
            }
        }
        out.addressLabels = row;
    }
    if (edit.federationInscr != edit.federationInscrLoaded || edit.federationInsur != edit.federationInsurLoaded)
        out.federationTypes = std::make_pair(edit.federationInscr, edit.federationInsur);
    // A blank points cell gives nothing; points are never below 0.
    for (const DurationPointsRow& row : edit.daysPoints) {
        // Only cells that were typed in are looked at. For 12 months with 100 points, typing "100"
        // changes nothing, "80" stores {12, 80} and an emptied cell stores {12, 0}.
        const auto typed = edit.daysPointsTyped.constFind(row.months);
        if (typed == edit.daysPointsTyped.cend()) continue;
        const QString t = typed.value().trimmed();
        const std::optional<int> points = t.isEmpty() ? std::optional<int>(0) : wholeNumber(t);
        if (!points || *points < 0) {
            out.message = kMsgDurationPointsNotANumber;
            // The message names the row by its number of months, as it has no label.
            out.field = QString::number(row.months);
            return out;
        }
        if (*points != row.points) out.durationPoints.push_back({row.months, *points});
    }
    // A new hash is taken over only for a registry key of kind KeyHash; another key name is passed
    // over. keyHashesChanged then has the save write these keys apart from keysToWrite.
    for (auto it = edit.newKeyHashes.cbegin(); it != edit.newKeyHashes.cend(); ++it) {
        for (const SettingKey& k : workstationSettingKeys()) {
            if (k.kind != SettingKind::KeyHash || it.key() != QLatin1String(k.key)) continue;
            out.next.*std::get<QString S::*>(k.member) = it.value();
            out.keyHashesChanged << it.key();
        }
    }
    // Compared as text, so an untouched tax is neither parsed nor stored. An emptied edit is
    // stored as 0.
    if (edit.form == SettingsForm::Older && edit.codeTax != edit.codeTaxLoaded) {
        const QString t = edit.codeTax.trimmed();
        const std::optional<double> tax = t.isEmpty() ? std::optional<double>(0.0) : decimalNumber(t);
        if (!tax) return fail(QStringLiteral("Tax"));
        out.codeTax = *tax;
    }
    out.logoFile = edit.logoFile;
    out.pointsPageShown = edit.shownPage == GeneralSettingsPage::Points;
    return out;
}

// Choosing a module relay clears both turnstile lookups; TouchTurnstileLookup does the reverse. So
// the edit does not keep a choice of both sorts.
void ChooseModuleRelay(GeneralSettingsEdit& edit, const QString& key, int index) {
    edit.values.insert(key, QString::number(index));
    edit.values.insert(kEntryIn, QStringLiteral("0"));
    edit.values.insert(kEntryOut, QStringLiteral("0"));
}

// -1 is the index the check also uses for an item list without a choice.
void TouchTurnstileLookup(GeneralSettingsEdit& edit) {
    edit.values.insert(QStringLiteral("Relay"), QStringLiteral("-1"));
    edit.values.insert(QStringLiteral("Relay1"), QStringLiteral("-1"));
}

// To be called after the tick has changed, as it reads the new state: with personal data off, the
// two options that go with it are cleared. Ticking it again does not bring them back.
void TickPersonalData(GeneralSettingsEdit& edit) {
    if (edit.values.value(QStringLiteral("PersData")) == QLatin1String("1")) return;
    edit.values.insert(QStringLiteral("Inscriptions"), QStringLiteral("0"));
    edit.values.insert(QStringLiteral("Visitors"), QStringLiteral("0"));
}

// Reads the state after the click. Ticking one of the two options clears the other; unticking
// leaves the other alone, so both may be off.
void TickExclusive(GeneralSettingsEdit& edit, const QString& key) {
    static const QString a = QStringLiteral("UseResScreen"), b = QStringLiteral("SunbCheckin");
    if (edit.values.value(key) != QLatin1String("1")) return;
    if (key == a) edit.values.insert(b, QStringLiteral("0"));
    else if (key == b) edit.values.insert(a, QStringLiteral("0"));
}

// The JPG is looked for first and wins when both files exist. The result is empty when there is
// none.
QString invoiceLogoFile(const QString& programFolder) {
    const QDir dir(programFolder);
    for (const char* name : {"InvLogo.jpg", "InvLogo.bmp"})
        if (QFileInfo::exists(dir.filePath(QLatin1String(name)))) return dir.filePath(QLatin1String(name));
    return QString();
}

// Copies the picture into the program folder under the name invoiceLogoFile looks for. It returns
// false when the picture cannot be read or the file cannot be written.
bool StoreInvoiceLogo(const QString& programFolder, const QString& picture) {
    QImage image(picture);
    if (image.isNull()) return false;
    const QDir dir(programFolder);
    // Only a .bmp stays a bitmap, in upper or lower case; other pictures are converted, so
    // "Club.PNG" ends as InvLogo.jpg.
    const bool bmp = QFileInfo(picture).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
    const QString target = dir.filePath(bmp ? QStringLiteral("InvLogo.bmp") : QStringLiteral("InvLogo.jpg"));
    const QString other = dir.filePath(bmp ? QStringLiteral("InvLogo.jpg") : QStringLiteral("InvLogo.bmp"));
    // The new picture first, under a name of its own, so that a failed write leaves the old logo.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // The format is named because the ending ".part" does not tell QImage which one to write.
    if (!image.save(part, bmp ? "BMP" : "JPG")) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old logo has to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    // Removed last, once the new logo is in place. An InvLogo.jpg left behind would be found
    // before a new InvLogo.bmp.
    QFile::remove(other);
    return true;
}

// Prepares the ini file in memory, writes the tables in a transaction, saves the file just before
// the commit and replaces the running settings after it. A failure up to the commit leaves ws() as
// it was. A message can also come with saved settings: the logo is copied at the end, and its
// failure undoes nothing.
GeneralSettingsSaved SaveGeneralSettings(TData& data, const GeneralSettingsCheck& checked,
                                         const GeneralSettingsSaveHooks& hooks) {
    GeneralSettingsSaved out;
    if (!checked.ok()) {
        out.message = checked.message;
        return out;
    }
    // A chosen logo must be a picture before anything is written.
    if (!checked.logoFile.isEmpty() && QImage(checked.logoFile).isNull()) {
        out.message = kMsgLogoNotStored;
        return out;
    }
    SecretStore& secrets = SecretStore::installation();
    const QString path = iniFilePath();
    // Read afresh, so keys this form does not know keep what the file holds.
    IniFile ini = IniFile::load(path);
    // Kept for two uses: to see whether the older form changed the file, and to put the old text
    // back when the commit fails.
    const QString before = ini.toText();
    for (const SettingKey* k : checked.keysToWrite) {
        if (k->kind == SettingKind::Secret) {
            // A value stored protected and unchanged stays as it is; a plain one of an older
            // file, or a changed one, is stored protected.
            const auto stored = ini.value(QString::fromUtf8(k->section), QString::fromUtf8(k->key));
            const QString plain = checked.next.*std::get<QString S::*>(k->member);
            if (stored && SecretStore::isProtected(*stored) && secrets.unprotect(*stored) == std::optional<QString>(plain))
                continue;
        }
        checked.next.writeSetting(ini, *k, secrets);
    }
    for (const QString& key : checked.keyHashesChanged) checked.next.writeSetting(ini, key, secrets);
    // A password an older file holds in the clear is stored protected, also when unchanged.
    if (checked.form == SettingsForm::Older) {
        // keysToWrite holds only changed keys for this form, so an unchanged plain password would
        // be missed without this pass. One written above is already protected and is passed over,
        // as is an empty one.
        for (const GeneralSettingField& f : settingsFields(checked.form)) {
            const SettingKey* k = registryEntry(f);
            if (!k || k->kind != SettingKind::Secret) continue;
            const auto stored = ini.value(QString::fromUtf8(k->section), QString::fromUtf8(k->key));
            if (stored && !stored->isEmpty() && !SecretStore::isProtected(*stored)) checked.next.writeSetting(ini, *k, secrets);
        }
    }
    // The hash is slow on purpose: made before the transaction takes the write lock.
    const bool newer = checked.form == SettingsForm::Newer;
    // The hash is made of the number's digits, not of the typed text: " 0420" is hashed as "420".
    // The unmasked older code below is hashed in the same form.
    const QString newCodeHash = checked.accessCode ? hashPassword(QString::number(*checked.accessCode)) : QString();

    const QSqlDatabase db = data.database();
    bool fileWritten = false;
    try {
        Transaction tx(db);
        StoreCounterRowFields(db, checked.counterRowChanges);
        if (checked.accessCode) {
            StoreOverviewCodeHash(db, newCodeHash);
        } else if (newer) {
            // A code of older data, kept masked, is stored as its hash from now on.
            const StoredOverviewCode stored = ReadOverviewCode(db);
            // An existing hash has precedence; the masked code is converted only where there is
            // none.
            if (stored.hash.isEmpty() && stored.masked)
                StoreOverviewCodeHash(db, hashPassword(QString::number(unmaskOverviewCode(*stored.masked))));
        }
        StoreAddFieldNames(data, checked.addFieldNameChanges);
        if (checked.addressLabels) storeAddressLabels(data, *checked.addressLabels);
        if (checked.federationTypes) storeFederationTypes(data, checked.federationTypes->first, checked.federationTypes->second);
        StoreDurationPoints(data, checked.durationPoints);
        if (checked.codeTax) StoreCodeTax(data, *checked.codeTax);
        // The older form leaves the support row's copy of the file alone.
        if (newer) StoreIniInSupportRow(data, checked.next.ComputerNumber, iniTextWithoutSecrets(ini.toText()));
        // Asked inside the transaction, after StoreDurationPoints, so the answer takes in the
        // points just stored.
        out.pointsByDuration = checked.pointsPageShown && DurationPointsInUse(data, checked.next);
        // The file is saved after the table writes, so an error in one of them leaves it
        // untouched. The older form saves it only when its text has changed.
        if ((newer || ini.toText() != before) && !ini.save(path)) {
            out.message = kMsgGeneralSettingsNotWritten;
            return out;  // the guard rolls the tables back
        }
        // Set before the commit on purpose: if the commit throws, the file is already new while
        // the tables roll back, and the handler must restore the old text.
        fileWritten = true;
        tx.commit();
    } catch (const std::exception& e) {
        if (fileWritten) IniFile::fromText(before).save(path);
        logError(e, lcGeneralSettings(), QStringLiteral("the general settings were not saved"));
        out.message = kMsgGeneralSettingsDatabase;
        // May have been set before the error, and would then speak of points that were rolled
        // back.
        out.pointsByDuration = false;
        return out;
    }
    // From here on the program works with the new values. The lines below read ws(), so they must
    // come after this one.
    ws() = checked.next;
    data.setTerminalServerClub(ws().TSClubID_g, ws().TSMulticlub);
    // The data module's own copies follow at once, as after a login: the caller identification
    // and the phone book's upkeep, and the federation's menus with "KRB".
    data.UseCallerID = ws().UseCallerID;
    data.MaintainPhonesDB = ws().maintainPhonesDB;
    data.FederationModule = ws().KRB;
    if (!checked.logoFile.isEmpty() && !StoreInvoiceLogo(programFolder(), checked.logoFile)) out.message = kMsgLogoNotStored;
    // The settings are saved: a registration that cannot be queued now is asked for again at the
    // next save or start, and the save is not reported as failed for it.
    try {
        // The hook is optional; an empty one is skipped.
        if (hooks.queueComputerUpload) hooks.queueComputerUpload();
    } catch (const std::exception& e) {
        logError(e, lcGeneralSettings(), QStringLiteral("the workstation's support registration was not queued"));
    }
    return out;
}

// Gives the number and name of each row for a lookup edit, sorted by name. The first column is the
// value a Lookup field stores, whatever it is called in its table (IDAct, ID or Pos).
std::vector<std::pair<int, QString>> lookupRows(TData& data, LookupSource source) {
    QString sql;
    switch (source) {
    case LookupSource::None:
    // These two have no table to read, so the list is empty without a query.
    case LookupSource::Printers: return {};
    // Entry and exit relays share one table and are told apart by Turngate, 1 for entry and 2 for
    // exit.
    case LookupSource::EntryRelays: sql = QStringLiteral("SELECT IDAct, Name FROM TCPIPRelay WHERE Turngate = 1 ORDER BY Name"); break;
    case LookupSource::ExitRelays: sql = QStringLiteral("SELECT IDAct, Name FROM TCPIPRelay WHERE Turngate = 2 ORDER BY Name"); break;
    case LookupSource::Clubs: sql = QStringLiteral("SELECT ID, Name FROM clubs ORDER BY Name"); break;
    case LookupSource::RegistrationRows: sql = QStringLiteral("SELECT ID, Name FROM Registration ORDER BY Name"); break;
    case LookupSource::Floors: sql = QStringLiteral("SELECT ID, Name FROM Floors ORDER BY Name"); break;
    case LookupSource::InscriptionTypes: sql = QStringLiteral("SELECT ID, Name FROM InscrTypes ORDER BY Name"); break;
    case LookupSource::PointsOfSale: sql = QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Name"); break;
    }
    std::vector<std::pair<int, QString>> out;
    QSqlQuery q = execSql(data.database(), sql);
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

}  // namespace vd
