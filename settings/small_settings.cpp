/*
 * Moves the values of the small settings forms between their controls, the workstation's ini file
 * and the program-wide settings. A field table ties each key to a form and a control, and the
 * registry's entry for that key supplies the member to read or set. Loading turns those members
 * into integers. Saving applies the integers to a copy of the settings and writes the file; only
 * when that has succeeded do the live settings and the data module change. The language form has
 * its own table of buttons, with one call for a click and another for OK.
 */
#include "settings/small_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/frame/main_window_rules.h"
#include "core/texts/captions.h"
#include "platform/secret_store.h"
#include "settings/settings_log.h"

#include <QHash>

namespace vd {

namespace {
using F = SmallSettingsForm;
using S = WorkstationSettings;

// Both the declared kind and the type of the member pointer are tested, because std::get on the
// wrong alternative throws.
bool boolMember(const SettingKey& k) { return k.kind == SettingKind::Bool && std::holds_alternative<bool S::*>(k.member); }
bool intMember(const SettingKey& k) { return k.kind == SettingKind::Int && std::holds_alternative<int S::*>(k.member); }

// The entry when its kind is the control's; nullptr otherwise (the key table's test refuses it).
const SettingKey* fittingEntry(const SmallSettingField& f) {
    // Callers get the same nullptr for a key the registry lacks and for one of the wrong kind, and
    // skip the field in both cases.
    const SettingKey* k = smallSettingEntry(f);
    if (!k) return nullptr;
    return (f.kind == SmallControl::Check ? boolMember(*k) : intMember(*k)) ? k : nullptr;
}

// Expects an entry that came through fittingEntry: what is not a bool member is then an int
// member, and the second std::get cannot throw.
int valueOf(const SettingKey& k, const WorkstationSettings& s) {
    if (boolMember(k)) return s.*std::get<bool S::*>(k.member) ? 1 : 0;
    return s.*std::get<int S::*>(k.member);
}

// The keys shown as stored, read from the file by the registry's own reading; the file's other
// keys (its passwords among them) are not read.
WorkstationSettings storedSettings() {
    const IniFile ini = IniFile::load(iniFilePath());
    // Starts empty and receives just the keys marked asStored, at present TablesPro alone, so the
    // registry's reader gets nothing else from the file.
    IniFile only = IniFile::fromText(QString());
    for (const SmallSettingField& f : smallSettingFields()) {
        const SettingKey* k = f.asStored ? smallSettingEntry(f) : nullptr;
        if (!k) continue;
        const QString section = QString::fromUtf8(k->section), key = QString::fromUtf8(k->key);
        // A key absent from the file is left out rather than set to an empty text, so the reader
        // sees it as missing.
        if (const auto v = ini.value(section, key)) only.setValue(section, key, *v);
    }
    WorkstationSettings stored;
    stored.readFrom(only, SecretStore::installation(), programFolder(), {});
    return stored;
}

}  // namespace

// Loading, applying and saving all walk this list, so a new key for a form is added here once. The
// list is built on the first call and lives until the program ends, which keeps the returned
// reference valid.
const std::vector<SmallSettingField>& smallSettingFields() {
    using K = SmallControl;
    // In the order each form writes its keys.
    static const std::vector<SmallSettingField> fields = {
        {F::PostCodes, "PostCodes", "rgPostCodes", 983, K::RadioGroup},
        {F::Tables, "TablesPro", "chbTablesPro", 678, K::Check, true},
        {F::Tables, "ShowTabOpenAm", "chbShowTabOpenAm", 679, K::Check},
        {F::Tables, "showtabnames", "chbshowtabnames", 1213, K::Check},
        {F::Tables, "CreateGuestTableONCRSearch", "chbCreateGuestTable", 1452, K::Check},
        {F::Memberships, "Usemembership", "chbUsemembership", 398, K::Check},
        {F::Memberships, "ValidWithMship", "chbValidWithMship", 836, K::Check},
        {F::CallerId, "UseCallerID", "cbUseIDByPhone", 1553, K::Check},
        {F::CallerId, "maintainPhonesDB", "cbMaintainphoneBook", 1554, K::Check},
        {F::Language, "DebugLang", "rbDebug", 0, K::Check},
    };
    return fields;
}

std::vector<SmallSettingField> smallSettingFields(SmallSettingsForm form) {
    std::vector<SmallSettingField> out;
    for (const SmallSettingField& f : smallSettingFields())
        if (f.form == form) out.push_back(f);
    return out;
}

const SettingKey* smallSettingEntry(const SmallSettingField& field) {
    // The lookup uses the key's name without its section and minds case; of two registry entries
    // with one name, the later would replace the earlier. The map holds pointers into the
    // registry's list, so that list must stay in place while the program runs.
    static const QHash<QString, const SettingKey*> byName = [] {
        QHash<QString, const SettingKey*> out;
        for (const SettingKey& k : workstationSettingKeys()) out.insert(QString::fromUtf8(k.key).trimmed(), &k);
        return out;
    }();
    return byName.value(QString::fromUtf8(field.key), nullptr);
}

// The position in this list is the value that gets stored: Swiss is entry 5, caption 1543,
// matching kPostCodesSwiss. Reordering would change the meaning of files already written, so a new
// format belongs at the end.
const std::vector<int>& postCodeFormatCaptions() {
    // none, Dutch, Belgian, French, Luxembourg, Swiss, Norwegian, Greek
    static const std::vector<int> captions = {390, 67, 984, 68, 985, 1543, 1562, 1593};
    return captions;
}

const std::vector<SmallSettingsFormInfo>& smallSettingsForms() {
    static const std::vector<SmallSettingsFormInfo> forms = {
        {F::PostCodes, "msPostCodes", "frmPostCodes", 983}, {F::Tables, "mstablesSet", "frmTablesSet", 376},
        {F::Memberships, "msMShip", "frmMShipSet", 399},    {F::CallerId, "msIdentif", "frmIdentif", 1751},
        {F::Language, "msLangs", "frmLang", 64},
    };
    return forms;
}

const SmallSettingsFormInfo& smallSettingsFormInfo(SmallSettingsForm form) {
    for (const SmallSettingsFormInfo& i : smallSettingsForms())
        if (i.form == form) return i;
    // The five forms are all in the table, so this serves only a value outside the enumeration and
    // gives the reference something to refer to.
    return smallSettingsForms().front();
}

// An asStored field ignores the live value. With TablesPro on in the file but turned off
// program-wide, the box shows 1, and saving the form does not overwrite the stored choice with 0.
SmallSettingsValues LoadSmallSettings(SmallSettingsForm form, const WorkstationSettings& current, const WorkstationSettings& stored) {
    SmallSettingsValues out;
    for (const SmallSettingField& f : smallSettingFields(form))
        if (const SettingKey* k = fittingEntry(f)) out.insert(QString::fromUtf8(f.key), valueOf(*k, f.asStored ? stored : current));
    return out;
}

SmallSettingsValues LoadSmallSettings(SmallSettingsForm form) { return LoadSmallSettings(form, ws(), storedSettings()); }

WorkstationSettings ApplySmallSettings(SmallSettingsForm form, const SmallSettingsValues& values, const WorkstationSettings& current) {
    // Works on a copy, so a caller can pass ws() and still leave the live settings alone until the
    // file is written.
    WorkstationSettings next = current;
    for (const SmallSettingField& f : smallSettingFields(form)) {
        const SettingKey* k = fittingEntry(f);
        const auto v = values.constFind(QString::fromUtf8(f.key));
        if (!k || v == values.cend()) continue;  // a key the form does not hold keeps its value
        // Any value but 0 ticks a box. For a group 0 is a real choice, the first entry, so only
        // negative values are passed over.
        if (boolMember(*k)) next.*std::get<bool S::*>(k->member) = v.value() != 0;
        else if (v.value() >= 0) next.*std::get<int S::*>(k->member) = v.value();
    }
    return next;
}

bool SaveSmallSettings(TData& data, SmallSettingsForm form, const SmallSettingsValues& values) {
    const WorkstationSettings next = ApplySmallSettings(form, values, ws());
    const QString path = iniFilePath();
    // The file is read again right before the write, so keys that belong to other forms are
    // carried over as they stand.
    IniFile ini = IniFile::load(path);
    for (const SmallSettingField& f : smallSettingFields(form))
        if (const SettingKey* k = fittingEntry(f)) next.writeSetting(ini, *k, SecretStore::installation());
    if (!ini.save(path)) {
        qCWarning(lcSettings()) << "the settings file could not be written:" << path;
        return false;
    }
    WorkstationSettings& s = ws();
    // Copies this form's members one by one; the rest of the live settings is not assigned.
    for (const SmallSettingField& f : smallSettingFields(form)) {
        const SettingKey* k = fittingEntry(f);
        if (!k) continue;
        if (boolMember(*k)) s.*std::get<bool S::*>(k->member) = next.*std::get<bool S::*>(k->member);
        else s.*std::get<int S::*>(k->member) = next.*std::get<int S::*>(k->member);
    }
    if (form == F::Tables) {
        // The restaurant-tables mode needs module 2, as the main window decides it.
        FrameState state;
        // The state points at the live settings, which already hold the new tick, so this has to
        // follow the copying above. The file keeps the tick even if the live value is turned off
        // here.
        state.settings = &s;
        s.TablesPro = effectiveTablesPro(state);
    }
    if (form == F::CallerId) {
        data.UseCallerID = s.UseCallerID;
        data.MaintainPhonesDB = s.maintainPhonesDB;
    }
    return true;
}

// A button's index and its language number are different things: index 4 is Português, language 8.
// English and Debug share language 1 and differ only in the debug flag.
const std::vector<LanguageButton>& languageButtons() {
    static const std::vector<LanguageButton> buttons = {
        {"rbEnglish", "English", 1},
        {"rbDeutsch", "Deutsch", 2},
        {"rbNederlands", "Nederlands", 3},
        {"rbFrancais", "Fran\u00e7ais", 4},
        {"rbPortugues", "Portugu\u00eas", 8},
        {"rbTurkce", "T\u00fcrk\u00e7e", 7},
        {"rbEspagnol", "Espagnol", 5},
        {"rbItaliano", "Italiano", 6},
        {"rbNorsk", "Norsk", 9},
        {"rbGreek", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", 10},
        {"rbDebug", "Debug", 1, true},
    };
    return buttons;
}

int LanguageButtonAtOpen(const QString& uiLanguage, bool captionNumbers) {
    const QStringList& names = LanguageNames();
    int language = 0;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(uiLanguage.trimmed(), Qt::CaseInsensitive) == 0) language = i + 1;
    if (language == 0) return -1;
    // Caption numbers count only for English, as no other language has a debug button to match.
    // English with the numbers on passes over index 0 and gives 10, the Debug button; French is
    // language 4 and gives 3 either way.
    const bool debug = language == 1 && captionNumbers;
    const std::vector<LanguageButton>& buttons = languageButtons();
    for (int b = 0; b < int(buttons.size()); ++b)
        if (buttons[size_t(b)].language == language && buttons[size_t(b)].debug == debug) return b;
    return -1;
}

LanguageChoice ChooseLanguageButton(int button) {
    const std::vector<LanguageButton>& buttons = languageButtons();
    // An index outside the table, such as -1 for no button, switches nothing and reports the
    // present language and caption-number state.
    if (button < 0 || button >= int(buttons.size())) return {languageIndexOf(currentLanguage()), ShowCaptionNumbers()};
    const LanguageButton& b = buttons[size_t(button)];
    setShowCaptionNumbers(b.debug);
    return {b.language, b.debug};
}

bool SaveLanguageChoice(TData& data, const LanguageChoice& choice) {
    const QStringList& names = LanguageNames();
    // Language numbers start at 1 and the list at 0, so language 4 reads entry 3. A number outside
    // the list falls back to the first name.
    const QString language = choice.language >= 1 && choice.language <= names.size() ? names.at(choice.language - 1) : names.front();
    // The setting is written from a copy, so a failed save leaves the live DebugLang as it was.
    WorkstationSettings next = ws();
    next.DebugLang = choice.debug;
    const QString path = iniFilePath();
    IniFile ini = IniFile::load(path);
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("Language"), language);
    next.writeSetting(ini, QStringLiteral("DebugLang"), SecretStore::installation());
    if (!ini.save(path)) {
        qCWarning(lcSettings()) << "the settings file could not be written:" << path;
        return false;
    }
    data.UILanguage = language;
    ws().DebugLang = choice.debug;
    // Sets the switch again so that it agrees with the saved choice even when that did not come
    // from a click.
    setShowCaptionNumbers(choice.debug);
    return true;
}

}  // namespace vd
