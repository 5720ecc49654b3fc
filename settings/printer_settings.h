#pragma once
// The printer settings of a workstation (TfrmPrintSet): the six printers of its printouts, the
// ticket and kitchen fonts, the orientations of labels and cards and the ticket switches. One key
// table says, per key of VLINI.INI, its control, its caption and how the control shows it; the
// key's section, kind and default are the settings registry's (workstationSettingKeys, ws()).
//
// Every printer is chosen by its name: the print system's queues come and go and their indexes
// shift with them, so a list shows the printer whose stored name it holds (none when that printer
// is gone), and Save stores the chosen entry's index and its name without a session suffix.
#include "core/settings/workstation_settings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

enum class PrinterControl {
    Printer,      // a printer list: the index of the chosen printer (-1: none)
    PrinterName,  // the name of the same list's chosen printer, normalised
    Check,        // a check box: "1" ticked, "0" not
    Text,         // a text field, as typed
    FontName,     // a read-only field filled by the font button
    FontSize,     // the size the font button chose, kept by the form
    Number,       // a whole number; a text that is no number saves `fallback`
    Orientation,  // a list of captions 1103, 1104: the chosen entry's index
};

struct PrinterSettingField {
    const char* key;      // the registry's name of the key
    const char* control;  // object name of its control; a name or size shares its list's or field's
    int caption;          // of the control or its label; 0: none of its own
    PrinterControl kind;
    bool shown = true;    // false: carried by the form without a visible control
    int fallback = 0;     // Number: the value of a text that is no number
};
// In the order Save writes them.
const std::vector<PrinterSettingField>& printerSettingFields();
// The registry's entry of a field's key; nullptr when the registry lacks it or has it of another kind.
const SettingKey* printerSettingEntry(const PrinterSettingField& field);

// What the form shows and the user chose: the system's printers as the lists show them, the
// chosen entry of each printer list by its index key, and every other key's text ("1"/"0" for a
// box, the entry's index for an orientation list, the number for a size).
struct PrinterSettingsEdit {
    QStringList printers;
    QMap<QString, int> chosen;
    QMap<QString, QString> values;
};
// The form's values from `s` over the system's `printers`: each list on the printer its stored
// name names (IndexOfPrinterName), none for an empty name or a printer that is gone.
PrinterSettingsEdit LoadPrinterSettings(const WorkstationSettings& s, const QStringList& printers);
// `current` with every key of the form applied.
WorkstationSettings ApplyPrinterSettings(const PrinterSettingsEdit& edit, const WorkstationSettings& current);
// Writes every key of the form into the workstation's ini file in one write, then sets ws().
// False, with nothing changed, when the file cannot be written.
bool SavePrinterSettings(const PrinterSettingsEdit& edit);

}  // namespace vd
