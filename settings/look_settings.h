#pragma once
// The desk's sounds and the client screens' colours and fonts: two settings forms made from one
// key table. The table says, per key, its form, its control and caption; the key's section,
// kind and default are the settings registry's (workstationSettingKeys, ws()), found by its
// exact stored name (the trailing blank of most "Checkin" keys included). A form shows the
// program-wide values; Save writes its keys in the table's order in one write of the file and
// then sets the program-wide values.
#include "core/settings/workstation_settings.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

enum class LookSettingsForm { Sounds, ClientColors };

// How a control shows its key.
enum class LookControl {
    Check,        // a Bool key
    SoundFile,    // a Text key: the file field of a sound slot
    ColorButton,  // an Int key: a Windows colour value
    ColorPanel,   // the same, as a panel
    SizeList,     // an Int key: a font size among the pair's sizes
    Kept,         // not on the form: written back as loaded
};

struct LookSettingField {
    LookSettingsForm form;
    const char* section;
    const char* key;      // as the file stores it
    const char* control;  // object name of the control; nullptr for a kept key
    int caption;          // the control's, or its group's
    LookControl kind;
    int slot = 0;         // the sound slot or font pair (1-based); 0 for none
};
// In the order each form writes its keys.
const std::vector<LookSettingField>& lookSettingFields();
std::vector<LookSettingField> lookSettingFields(LookSettingsForm form);
// The registry's entry of the field's section and exact key, when its kind fits the control;
// nullptr otherwise (the key table's test refuses it).
const SettingKey* lookSettingEntry(const LookSettingField& field);

// The sizes the size list of a font pair offers.
const std::vector<int>& fontSizesOfPair(int pair);

// The open dialog of a sound slot: its filter and where it starts (the user's home folder).
QString soundFileFilter();
QString soundBrowseFolder();

// What a form shows, by key as stored: a bool, a file name, a colour value or a size.
using LookSettingsValues = QMap<QString, QVariant>;
LookSettingsValues LoadLookSettings(LookSettingsForm form, const WorkstationSettings& current);
// `current` with the form's values applied; a key the values lack keeps its value (a size list
// without a selection keeps the stored size).
WorkstationSettings ApplyLookSettings(LookSettingsForm form, const LookSettingsValues& values,
                                      const WorkstationSettings& current);
// Writes the form's keys into the ini file in one write, then sets ws(). False, with nothing
// changed, when the file cannot be written.
bool SaveLookSettings(LookSettingsForm form, const LookSettingsValues& values);

}  // namespace vd
