/*
 * Reads and writes table-driven switches and numbers between a form's texts, the live settings
 * ws() and the workstation's ini file. Fields are resolved through moduleSettingEntry, whose
 * registry entry carries the member pointer used to read or set the value; a key without a usable
 * entry is skipped. Saving changes a copy, writes the file and then replaces ws(). The
 * registration part keeps the row as loaded beside the edited fields, to tell whether anything
 * must be stored.
 */
#include "settings/module_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "platform/secret_store.h"

#include <variant>

namespace vd {

namespace {
using S = WorkstationSettings;

// ASCII digits only, where QChar::isDigit would accept those of other scripts too. An empty text
// passes, and CardLimitValid relies on that.
bool isDigits(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

// The fourth value decides the type: "PDAPOrt" with 12 is a number, and -1 is spelled out where
// the shown flag has to follow it.
const std::vector<ModuleSettingField>& moduleSettingFields() {
    static const std::vector<ModuleSettingField> fields = {
        {"ModesVis1", "chbMode1", 8},
        {"ModesVis2", "chbMode2", 375},
        {"ModesVis3", "chbMode3", 25},
        {"ModesVis4", "chbMode4", 684},
        {"ModesVis5", "chbMode5", 39},
        {"ModesVis6", "chbMode6", 799},
        {"ModesVis7", "chbMode7", 826},
        {"ModesVis8", "chbMode8", 913},
        {"ModesVis9", "chbMode9", 270},
        {"ModesVis10", "chbMode10", 0, -1, false},
        {"ModesVis11", "chbMode11", 1391},
        {"ModesVis12", "chbMode12", 6721},
        {"PersData", "chbPersData", 4, -1, false},
        {"CashPage", "chbCashPage", 5},
        {"Inscriptions", "chbInscriptions", 41},
        {"Visitors", "chbVisitors", 409},
        {"CheckinPage", "chbCheckinPage", 828},
        {"Chipcard", "chbChipcard", 829},
        {"Docs", "chbDocs", 831},
        {"ImportPage", "chbImportPage", 435},
        {"PayControl", "chbPayControl", 228},
        {"SummaryRep", "chbSummaryRep", 1644},
        {"Clocking", "chbClocking", 1712},
        {"PDAPOrt", "edPDAPort", 6720, 12},
    };
    return fields;
}

const std::vector<ModuleSettingField>& masterSettingFields() {
    static const std::vector<ModuleSettingField> fields = {
        {"KRB", "chbKRB", 6723},
        {"`Quikfit", "chbQuikfit", 6724},
        {"ModesVis10", "chbMode10", 6725},
    };
    return fields;
}

const ModuleSettingField& bodyDataSettingField() {
    static const ModuleSettingField field{"Bodygegevens", "chbBodygegevens", 6726};
    return field;
}

// The first entry of that name decides, blanks included in the comparison. A number needs an Int
// entry and a switch a Bool one, so a text entry gives nullptr for both; callers pick the member's
// type by isNumber().
const SettingKey* moduleSettingEntry(const ModuleSettingField& field) {
    const QString name = QString::fromUtf8(field.key);
    for (const SettingKey& k : workstationSettingKeys())
        if (QString::fromUtf8(k.key).compare(name, Qt::CaseInsensitive) == 0)
            return (k.kind == SettingKind::Int) == field.isNumber() && (field.isNumber() || k.kind == SettingKind::Bool) ? &k : nullptr;
    return nullptr;
}

QString moduleSettingText(const WorkstationSettings& s, const ModuleSettingField& field) {
    const SettingKey* k = moduleSettingEntry(field);
    if (!k) return QString();
    if (field.isNumber()) return QString::number(s.*std::get<int S::*>(k->member));
    return s.*std::get<bool S::*>(k->member) ? QStringLiteral("1") : QStringLiteral("0");
}

bool SaveModuleSettings(const std::vector<ModuleSettingField>& fields, const ModuleSettingValues& values) {
    WorkstationSettings after = ws();
    for (const ModuleSettingField& f : fields) {
        const SettingKey* k = moduleSettingEntry(f);
        const QString key = QString::fromUtf8(f.key);
        // A switch the form did not hand over must not turn off, so its current value stays and is
        // written again below.
        if (!k || !values.contains(key)) continue;
        const QString t = values.value(key).trimmed();
        if (f.isNumber()) {
            bool ok = false;
            const int n = t.toInt(&ok);
            // With the fallback 12, " 80 " gives 80, while an empty text or "abc" gives 12.
            after.*std::get<int S::*>(k->member) = ok ? n : f.fallback;
        } else {
            after.*std::get<bool S::*>(k->member) = t == QLatin1String("1");
        }
    }
    IniFile ini = IniFile::load(iniFilePath());
    for (const ModuleSettingField& f : fields)
        if (const SettingKey* k = moduleSettingEntry(f)) after.writeSetting(ini, *k, SecretStore::installation());
    // ws() is replaced after the file is written, so a failed save leaves the running settings as
    // they were.
    if (!ini.save(iniFilePath())) return false;
    ws() = after;
    return true;
}

bool StoreBodyDataSwitch(bool on) {
    const bool before = ws().Bodygegevens;
    // storeSetting gets just the key, so the new value has to be in ws() before the call; a
    // failure puts the old one back.
    ws().Bodygegevens = on;
    if (storeSetting(QStringLiteral("Bodygegevens"))) return true;
    ws().Bodygegevens = before;
    return false;
}

MasterRegistration LoadMasterRegistration(TData& data) {
    MasterRegistration r;
    r.loaded = LoadClubRegistration(data);
    r.S7 = r.loaded.S7;
    r.L1 = r.loaded.L1;
    r.L2 = r.loaded.L2;
    return r;
}

bool CardLimitValid(const QString& limit) { return limit.size() <= 24 && isDigits(limit); }

void StoreMasterRegistration(TData& data, const MasterRegistration& edited) {
    const ClubRegistration& loaded = edited.loaded;
    // An untouched form writes nothing. A null and an empty QString compare equal here, so they
    // are no change.
    if (edited.S7 == loaded.S7 && edited.L1 == loaded.L1 && edited.L2 == loaded.L2) return;
    // Starting from the loaded row keeps its other fields identical in both rows handed to
    // StoreClubRegistration.
    ClubRegistration after = loaded;
    after.S7 = edited.S7;
    after.L1 = edited.L1;
    after.L2 = edited.L2;
    StoreClubRegistration(data, loaded, after);
}

}  // namespace vd
