#pragma once
// The small settings forms of the settings menu: post codes, restaurant tables, memberships,
// caller identification and the interface language. One key table says, per key, its form, its
// control and caption; the key's section, kind and default are the settings registry's
// (workstationSettingKeys, ws()). A form shows the program-wide values; Save writes its keys in
// the table's order in one write of the file and then sets the program-wide values.
#include "core/settings/workstation_settings.h"

#include <QMap>
#include <QString>
#include <vector>

namespace vd {

class TData;

enum class SmallSettingsForm { PostCodes, Tables, Memberships, CallerId, Language };

// How a control shows its key: a check box (a Bool key), or the chosen entry of a radio group
// (an Int key: the entry's index).
enum class SmallControl { Check, RadioGroup };

struct SmallSettingField {
    SmallSettingsForm form;
    const char* key;      // the registry's name of the key
    const char* control;  // object name of the control
    int caption;
    SmallControl kind;
    // Shown and kept as the file stores it rather than as the program-wide value, which the
    // main window may have turned off (TablesPro without module 2).
    bool asStored = false;
};
const std::vector<SmallSettingField>& smallSettingFields();
std::vector<SmallSettingField> smallSettingFields(SmallSettingsForm form);
// The registry's entry of a field's key; nullptr when the registry lacks it.
const SettingKey* smallSettingEntry(const SmallSettingField& field);

// The post-code formats of the radio group, in index order, by caption.
const std::vector<int>& postCodeFormatCaptions();
constexpr int kPostCodesSwiss = 5;

// The form captions and the objects of each form.
struct SmallSettingsFormInfo {
    SmallSettingsForm form;
    const char* command;     // the settings menu's entry that opens it
    const char* objectName;  // the form's
    int caption;
};
const std::vector<SmallSettingsFormInfo>& smallSettingsForms();
const SmallSettingsFormInfo& smallSettingsFormInfo(SmallSettingsForm form);

// What a form shows, by key: 1/0 for a box, the entry's index for a group.
using SmallSettingsValues = QMap<QString, int>;
// The form's values from `current` (ws()), those shown as stored from `stored` (the file read
// into the registry's defaults).
SmallSettingsValues LoadSmallSettings(SmallSettingsForm form, const WorkstationSettings& current,
                                      const WorkstationSettings& stored);
// The same, with the file read from the workstation's ini file.
SmallSettingsValues LoadSmallSettings(SmallSettingsForm form);
// `current` with the form's values applied as the file is to store them; a group without a
// chosen entry (-1) keeps the key's value.
WorkstationSettings ApplySmallSettings(SmallSettingsForm form, const SmallSettingsValues& values,
                                       const WorkstationSettings& current);

// Writes the form's keys into the ini file in one write, then sets ws() and the data module's
// copies (UseCallerID, MaintainPhonesDB); TablesPro takes effect only while module 2 is shown.
// False, with nothing changed, when the file cannot be written (message 5351).
bool SaveSmallSettings(TData& data, SmallSettingsForm form, const SmallSettingsValues& values);

// ---- The language form

// Its radio buttons in screen order: the language number (1-based in LanguageNames) and
// whether the button is "Debug" (English with caption numbers).
struct LanguageButton {
    const char* control;
    const char* text;  // the language's own name, shown as it stands
    int language;
    bool debug = false;
};
const std::vector<LanguageButton>& languageButtons();

struct LanguageChoice {
    int language = 1;
    bool debug = false;
};
// The button checked when the form is activated: that of the language, "Debug" for English
// while caption numbers are on; -1 for a language without a button.
int LanguageButtonAtOpen(const QString& uiLanguage, bool captionNumbers);
// A button clicked: its language, and caption numbers on exactly for "Debug". The caption
// numbers switch at once (also when the form is then cancelled).
LanguageChoice ChooseLanguageButton(int button);
// OK: the language and the caption-number switch written ("Language", "DebugLang") in one write
// of the file, then the data module's language and ws().DebugLang. False when the file cannot
// be written (nothing changed then).
bool SaveLanguageChoice(TData& data, const LanguageChoice& choice);

}  // namespace vd
