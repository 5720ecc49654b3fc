/*
 * Builds a fixed table of ini keys for two settings forms and moves their values between the
 * settings file, the program-wide settings and a map of values by key. Each table field is matched
 * to a registry entry, whose pointer to member says where in WorkstationSettings the value lives.
 * Loading copies values out into the map. Saving applies the map to a copy of the settings, writes
 * the form's keys from that copy, and changes the program-wide settings only once the file is
 * written.
 */
#include "settings/look_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "platform/secret_store.h"
#include "settings/settings_log.h"

#include <QDir>

namespace vd {

namespace {
using F = LookSettingsForm;
using K = LookControl;
using S = WorkstationSettings;

// The declared kind and the type of the member pointer must both agree, since valueOf and
// copyValue go by the pointer alone. The default covers colour buttons, colour panels, size lists
// and kept keys, which are all ints.
bool fits(const LookSettingField& f, const SettingKey& k) {
    switch (f.kind) {
    case K::Check: return k.kind == SettingKind::Bool && std::holds_alternative<bool S::*>(k.member);
    case K::SoundFile: return k.kind == SettingKind::Text && std::holds_alternative<QString S::*>(k.member);
    default: return k.kind == SettingKind::Int && std::holds_alternative<int S::*>(k.member);
    }
}

// The variant holds a pointer to a member and get_if returns a pointer to that, hence the two
// stars: *b is the member pointer, s.**b the value in s. What is neither bool nor int is taken as
// text; std::get would throw on another type.
QVariant valueOf(const SettingKey& k, const WorkstationSettings& s) {
    if (const auto* b = std::get_if<bool S::*>(&k.member)) return s.**b;
    if (const auto* i = std::get_if<int S::*>(&k.member)) return s.**i;
    return s.*std::get<QString S::*>(k.member);
}

void copyValue(const SettingKey& k, const WorkstationSettings& from, WorkstationSettings& to) {
    if (const auto* b = std::get_if<bool S::*>(&k.member)) to.**b = from.**b;
    else if (const auto* i = std::get_if<int S::*>(&k.member)) to.**i = from.**i;
    else to.*std::get<QString S::*>(k.member) = from.*std::get<QString S::*>(k.member);
}

}  // namespace

// Built on the first call and kept for the program's life, so references to it stay valid.
const std::vector<LookSettingField>& lookSettingFields() {
    static const std::vector<LookSettingField> fields = [] {
        std::vector<LookSettingField> out;
        out.push_back({F::Sounds, "Settings", "bSCinstall", "chbSCinstall", 304, K::Check});
        // The group captions of the eight desk events.
        static const int events[8] = {307, 308, 309, 284, 700, 896, 1049, 1200};
        static const char* const switches[8] = {"bSound1", "bSound2", "bSound3", "bSound4",
                                                "bSound5", "bSound6", "bSound7", "bSound8"};
        static const char* const switchControls[8] = {"chbSound1", "chbSound2", "chbSound3", "chbSound4",
                                                      "chbSound5", "chbSound6", "chbSound7", "chbSound8"};
        static const char* const files[8] = {"Sound1", "Sound2", "Sound3", "Sound4", "Sound5", "Sound6", "Sound7", "Sound8"};
        static const char* const fileControls[8] = {"edSound1", "edSound2", "edSound3", "edSound4",
                                                    "edSound5", "edSound6", "edSound7", "edSound8"};
        // Slot i + 1 ties a switch to its file: bSound3 and Sound3 both carry slot 3 and caption
        // 309. All switches come before all files, and so they are written.
        for (int i = 0; i < 8; ++i) out.push_back({F::Sounds, "Settings", switches[i], switchControls[i], events[i], K::Check, i + 1});
        for (int i = 0; i < 8; ++i) out.push_back({F::Sounds, "Settings", files[i], fileControls[i], events[i], K::SoundFile, i + 1});

        // No control shows this key, yet it is loaded and saved like the rest.
        out.push_back({F::ClientColors, "Checkin", "mainColor ", nullptr, 0, K::Kept});
        out.push_back({F::ClientColors, "Checkin", "PanelColor ", "btPanelColor", 1526, K::ColorButton});
        out.push_back({F::ClientColors, "Checkin", "GridHeaderColor ", "btGridHeaderColor", 1524, K::ColorButton});
        out.push_back({F::ClientColors, "Checkin", "CheckinClockColor ", "btCheckinClockColor", 1528, K::ColorButton});
        out.push_back({F::ClientColors, "Checkin", "CheckinHelloColor ", "btCheckinHelloColor", 1525, K::ColorButton});
        out.push_back({F::ClientColors, "Checkin", "CheckinNumberColor ", "btCheckinNumberColor", 1698, K::ColorButton});
        out.push_back({F::ClientColors, "Checkin", "CliResNumberColor ", "btCliResNumberColor", 1843, K::ColorButton});
        // Unlike the seven keys above, this one ends without a blank. The match is exact, so a
        // blank more or less names another key.
        out.push_back({F::ClientColors, "Checkin", "CliResCalendarFontColor", "btCliResCalendarFontColor", 1844, K::ColorButton});
        // The five font pairs: their group captions.
        static const int pairs[5] = {646, 419, 125, 63, 63};
        // Pairs 4 and 5 share caption 63, so the caption can't tell them apart; the slot does.
        static const char* const sizes[5] = {"FSize1", "FSize2", "FSize3", "FSize4", "FSize5"};
        static const char* const sizeControls[5] = {"cbFSize1", "cbFSize2", "cbFSize3", "cbFSize4", "cbFSize5"};
        static const char* const colors[5] = {"FColor11", "FColor22", "FColor33", "FColor44", "FColor55"};
        static const char* const colorControls[5] = {"pnFColor1", "pnFColor2", "pnFColor3", "pnFColor4", "pnFColor5"};
        for (int i = 0; i < 5; ++i) out.push_back({F::ClientColors, "Settings", sizes[i], sizeControls[i], pairs[i], K::SizeList, i + 1});
        for (int i = 0; i < 5; ++i)
            out.push_back({F::ClientColors, "Settings", colors[i], colorControls[i], pairs[i], K::ColorPanel, i + 1});
        return out;
    }();
    return fields;
}

std::vector<LookSettingField> lookSettingFields(LookSettingsForm form) {
    std::vector<LookSettingField> out;
    for (const LookSettingField& f : lookSettingFields())
        if (f.form == form) out.push_back(f);
    return out;
}

// Section and key are compared byte for byte. The first match decides: if its kind doesn't fit the
// control, the search ends with nullptr and the callers below skip the field.
const SettingKey* lookSettingEntry(const LookSettingField& field) {
    for (const SettingKey& k : workstationSettingKeys())
        if (qstrcmp(k.section, field.section) == 0 && qstrcmp(k.key, field.key) == 0) return fits(field, k) ? &k : nullptr;
    return nullptr;
}

// The pair counts from 1, like the slot. Only pair 3 gets 28 and 36; any other number gets the
// common list.
const std::vector<int>& fontSizesOfPair(int pair) {
    static const std::vector<int> common = {8, 10, 12, 14, 18, 24};
    static const std::vector<int> third = {8, 10, 12, 14, 18, 24, 28, 36};
    return pair == 3 ? third : common;
}

QString soundFileFilter() { return QStringLiteral("Sound files (*.wav)"); }
QString soundBrowseFolder() { return QDir::homePath(); }

// The map uses the key without its section, which works because no key occurs twice within a form.
LookSettingsValues LoadLookSettings(LookSettingsForm form, const WorkstationSettings& current) {
    LookSettingsValues out;
    for (const LookSettingField& f : lookSettingFields(form))
        if (const SettingKey* k = lookSettingEntry(f)) out.insert(QString::fromUtf8(f.key), valueOf(*k, current));
    return out;
}

WorkstationSettings ApplyLookSettings(LookSettingsForm form, const LookSettingsValues& values, const WorkstationSettings& current) {
    WorkstationSettings next = current;
    for (const LookSettingField& f : lookSettingFields(form)) {
        const SettingKey* k = lookSettingEntry(f);
        const auto v = values.constFind(QString::fromUtf8(f.key));
        // An invalid QVariant counts as absent. A valid one is converted the way QVariant does it,
        // so text that is no number becomes 0 in an int key.
        if (!k || v == values.cend() || !v->isValid()) continue;
        if (const auto* b = std::get_if<bool S::*>(&k->member)) next.**b = v->toBool();
        else if (const auto* i = std::get_if<int S::*>(&k->member)) next.**i = v->toInt();
        else next.*std::get<QString S::*>(k->member) = v->toString();
    }
    return next;
}

bool SaveLookSettings(LookSettingsForm form, const LookSettingsValues& values) {
    // Starts from the program-wide values at the time of saving, so a key the map lacks is written
    // with its present value.
    const WorkstationSettings next = ApplyLookSettings(form, values, ws());
    const QString path = iniFilePath();
    // The file is read first so that keys outside this form are still there when it is saved.
    IniFile ini = IniFile::load(path);
    for (const LookSettingField& f : lookSettingFields(form))
        if (const SettingKey* k = lookSettingEntry(f)) next.writeSetting(ini, *k, SecretStore::installation());
    if (!ini.save(path)) {
        qCWarning(lcSettings()) << "the settings file could not be written:" << path;
        return false;
    }
    // Reached only once the file is written, so a failed save leaves the running program as it
    // was. Only this form's keys are copied.
    WorkstationSettings& s = ws();
    for (const LookSettingField& f : lookSettingFields(form))
        if (const SettingKey* k = lookSettingEntry(f)) copyValue(*k, next, s);
    return true;
}

}  // namespace vd
