#pragma once
// The module switches and the master settings of a workstation. One table per form says, per key
// of VLINI.INI, its control and its caption and whether it is a switch or a number; the key's
// section, kind and default are the settings registry's (workstationSettingKeys, ws()).
//
// The modules form writes its keys at Save, the master settings form its keys and the registration
// row's fields (S7, L1, L2) when it closes; the body-data switch is written at each click. Every
// save sets ws() at once, so that the main window applies the switches without a restart.
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"

#include <QMap>
#include <QString>
#include <vector>

namespace vd {

class TData;

struct ModuleSettingField {
    const char* key;      // the key as stored (blanks and a leading backquote are part of it)
    const char* control;  // object name of its control
    int caption;          // caption of the control or its label
    int fallback = -1;    // a number field: the value of a text that is no number; -1: a switch
    bool shown = true;    // false: carried by the form without a control of its own
    bool isNumber() const { return fallback >= 0; }
};

// The modules form, in the order Save writes them: the twelve visibility switches ("ModesVis10"
// carried but not shown), the free module switches ("PersData" not shown either) and "PDAPOrt".
const std::vector<ModuleSettingField>& moduleSettingFields();
// The master settings form's keys, in the order its close writes them.
const std::vector<ModuleSettingField>& masterSettingFields();
// The body-data switch, written at each click.
const ModuleSettingField& bodyDataSettingField();

// The registry's entry of a field's key; nullptr when the registry lacks it.
const SettingKey* moduleSettingEntry(const ModuleSettingField& field);
// What the field's control shows of `s`: "1" or "0" for a switch, the number's text.
QString moduleSettingText(const WorkstationSettings& s, const ModuleSettingField& field);

// The controls' texts by key, as the form collected them.
using ModuleSettingValues = QMap<QString, QString>;
// Sets ws() from `values` (a key it lacks keeps its value; a number field holding no number takes
// the field's fallback) and writes every field's key into the workstation's ini file in one write.
// False, with ws() unchanged, when the file cannot be written.
bool SaveModuleSettings(const std::vector<ModuleSettingField>& fields, const ModuleSettingValues& values);

// The body-data switch clicked: ws() and the file at once. False when the file cannot be written.
bool StoreBodyDataSwitch(bool on);

// The registration row's fields of the master settings, as the form showed them and as edited.
struct MasterRegistration {
    ClubRegistration loaded;
    bool S7 = false;
    QString L1;
    QString L2;
};
MasterRegistration LoadMasterRegistration(TData& data);
// A card code limit is empty or up to 24 digits.
bool CardLimitValid(const QString& limit);
// Writes S7, L1 and L2 into the own registration row through its write path, when one of them
// changed; the other fields keep what is stored.
void StoreMasterRegistration(TData& data, const MasterRegistration& edited);

}  // namespace vd
