/*
 * Carries the printer form's values from the workstation settings into an edit object and back
 * into the settings and the ini file. The field table drives loading, applying and saving, and
 * each field's kind selects the conversion. A printer takes two keys, index and name, tied
 * together by a shared control and their order in the table; the edit holds one chosen index for
 * both. SavePrinterSettings applies the edit to a copy, writes the file and then updates ws().
 */
#include "settings/printer_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/printer_names.h"
#include "platform/secret_store.h"
#include "settings/settings_log.h"

#include <variant>

namespace vd {

namespace {
using S = WorkstationSettings;
using K = PrinterControl;

// Checks the member pointer's type as well as the registry's kind, so the std::get calls on
// entries that passed here cannot throw. A new PrinterControl value needs a case of its own, or
// its fields end at the false below and are skipped.
bool fits(PrinterControl kind, const SettingKey& k) {
    switch (kind) {
    case K::Printer:
    case K::FontSize:
    case K::Number:
    case K::Orientation: return k.kind == SettingKind::Int && std::holds_alternative<int S::*>(k.member);
    case K::PrinterName:
    case K::Text:
    case K::FontName: return k.kind == SettingKind::Text && std::holds_alternative<QString S::*>(k.member);
    case K::Check: return k.kind == SettingKind::Bool && std::holds_alternative<bool S::*>(k.member);
    }
    return false;
}

// The printer list a name key belongs to: the field before it, of the same control.
const PrinterSettingField* listOfName(const PrinterSettingField& name) {
    // Holds the latest matching list met so far, so a name field placed before its list in the
    // table would find none.
    const PrinterSettingField* list = nullptr;
    for (const PrinterSettingField& f : printerSettingFields()) {
        // Compares addresses, not contents: the argument must be an element of
        // printerSettingFields(), and a copy of one would end at nullptr.
        if (&f == &name) return list;
        if (f.kind == K::Printer && QLatin1String(f.control) == QLatin1String(name.control)) list = &f;
    }
    return nullptr;
}

// The name key of a printer list: the field after it, of the same control.
const PrinterSettingField* nameOfList(const PrinterSettingField& list) {
    // Asks listOfName for each name field instead of matching controls again, so both directions
    // give the same pairs: "TicketPrinterStr" leads to "TicketPrinter" and back.
    for (const PrinterSettingField& f : printerSettingFields())
        if (f.kind == K::PrinterName && listOfName(f) == &list) return &f;
    return nullptr;
}

// The visit picks the member's type at run time, so one line copies an int, a bool or a text.
void copyValue(const SettingKey& k, const WorkstationSettings& from, WorkstationSettings& to) {
    std::visit([&](auto member) { to.*member = from.*member; }, k.member);
}
}  // namespace

// Keep each name key after its list and with the same control text, since listOfName pairs them
// that way. Sizes share a control with their font too, but are loaded and saved on their own. The
// list is built once, which keeps the addresses of its elements stable for the pairing.
const std::vector<PrinterSettingField>& printerSettingFields() {
    // In the order Save writes them. "Pechka" (card printing) is the older settings form's own
    // switch: this form leaves it as it is.
    static const std::vector<PrinterSettingField> fields = {
        {"TicketFont", "edFont", 310, K::FontName},
        {"TicketFontSize", "edFont", 0, K::FontSize},
        {"KitchenFont", "edKitchenFont", 1711, K::FontName},
        {"KitchenFontSize", "edKitchenFont", 0, K::FontSize},
        {"TicketFontSize1", "edFont1", 0, K::FontSize},
        {"TicketFont1", "edFont1", 310, K::FontName},
        {"TicketPrinter", "cbTicketPrinter", 1749, K::Printer},
        {"TicketPrinterStr", "cbTicketPrinter", 0, K::PrinterName},
        {"DefaultPrinter", "cbdefault", 1750, K::Printer},
        {"DefaultPrinterStr", "cbdefault", 0, K::PrinterName},
        {"KitchenPrinter", "cbKItchenPrinter", 634, K::Printer},
        {"KitchenPrinterStr", "cbKItchenPrinter", 0, K::PrinterName},
        {"TablePrinter", "cbTablePrinter", 852, K::Printer},
        {"TablePrinterStr", "cbTablePrinter", 0, K::PrinterName},
        {"PreviewCards", "chbPreviewCards", 6650, K::Check},
        {"Orientation", "cbOrientation", 1102, K::Orientation},
        {"Orientcard", "cbOrientcard", 1102, K::Orientation},
        {"CardPrinter", "cbPrinter", 600, K::Printer},
        {"CardPrinterStr", "cbPrinter", 0, K::PrinterName},
        {"LabelsPrinter", "cbLabelsPrinter", 1101, K::Printer},
        {"LabelsPrinterStr", "cbLabelsPrinter", 0, K::PrinterName},
        {"PrintBarCodeNumber", "chbPrintBarCode", 601, K::Check, false},
        {"MagnCode", "chbMagnCode", 62, K::Check},
        {"BackgrBmp", "edBackgrBmp", 598, K::Text, false},
        {"CardHeader", "edCardHeader", 599, K::Text, false},
        {"AutTicket", "cbAut", 596, K::Check},
        {"PrintZState", "chbPrintZState", 602, K::Check},
        {"PrintDishes", "chbPrintDishes", 633, K::Check},
        {"TableOrderTicket", "chbTableOrderTicket", 851, K::Check},
        {"numPrintTickets", "neNumTickets", 1547, K::Number, true, 1},
        {"TicketText1", "edTT1", 787, K::Text},
        {"TicketText2", "edTT2", 0, K::Text},
        {"TicketText3", "edTT3", 0, K::Text},
        {"NotKitchenOrder", "chbNotKitchenOrder", 853, K::Check},
        {"PrintOrderTicket", "chbPrintOT", 856, K::Check},
        {"PrintCRstate", "chbPrintCRstate", 948, K::Check},
        {"PrintKitchInTablesOnly", "chbPrintKitchInTablesOnly", 1936, K::Check},
    };
    return fields;
}

// Blanks around the registry's key are ignored, unlike in moduleSettingEntry. The first entry of
// the name decides; when its kind does not fit the control, the field counts as missing.
const SettingKey* printerSettingEntry(const PrinterSettingField& field) {
    const QString name = QString::fromUtf8(field.key);
    for (const SettingKey& k : workstationSettingKeys())
        if (QString::fromUtf8(k.key).trimmed().compare(name, Qt::CaseInsensitive) == 0) return fits(field.kind, k) ? &k : nullptr;
    return nullptr;
}

PrinterSettingsEdit LoadPrinterSettings(const WorkstationSettings& s, const QStringList& printers) {
    PrinterSettingsEdit edit;
    edit.printers = printers;
    for (const PrinterSettingField& f : printerSettingFields()) {
        const SettingKey* k = printerSettingEntry(f);
        // A field without an entry gets no value in the edit, and ApplyPrinterSettings skips it in
        // the same way.
        if (!k) continue;
        const QString key = QString::fromUtf8(f.key);
        switch (f.kind) {
        case K::Printer: {
            // The list stands on the printer of the stored name, wherever the queues put it now.
            const PrinterSettingField* name = nameOfList(f);
            // The stored index is not consulted: with printers A and B, a stored index 0 and the
            // stored name B, the list stands on 1. Without a usable name key it stands on -1.
            const SettingKey* nk = name ? printerSettingEntry(*name) : nullptr;
            edit.chosen.insert(key, nk ? IndexOfPrinterName(s.*std::get<QString S::*>(nk->member), printers) : -1);
            break;
        }
        // Nothing to load: the name follows from the list's chosen index when the edit is applied.
        case K::PrinterName: break;
        case K::Check: edit.values.insert(key, s.*std::get<bool S::*>(k->member) ? QStringLiteral("1") : QStringLiteral("0")); break;
        case K::Text:
        case K::FontName: edit.values.insert(key, s.*std::get<QString S::*>(k->member)); break;
        case K::FontSize:
        case K::Number:
        case K::Orientation: edit.values.insert(key, QString::number(s.*std::get<int S::*>(k->member))); break;
        }
    }
    return edit;
}

// Works on a copy and leaves ws() alone, so the result can still be dropped when the file cannot
// be written. Keys outside the form keep their values from `current`.
WorkstationSettings ApplyPrinterSettings(const PrinterSettingsEdit& edit, const WorkstationSettings& current) {
    WorkstationSettings next = current;
    for (const PrinterSettingField& f : printerSettingFields()) {
        const SettingKey* k = printerSettingEntry(f);
        if (!k) continue;
        const QString key = QString::fromUtf8(f.key);
        switch (f.kind) {
        case K::Printer: {
            // A list absent from `chosen` counts as no printer, whereas the kinds read from
            // `values` keep the current setting when their key is absent.
            const int chosen = edit.chosen.value(key, -1);
            // With three printers 0 to 2 are stored as they are; 3 or a negative index becomes -1.
            next.*std::get<int S::*>(k->member) = chosen >= 0 && chosen < edit.printers.size() ? chosen : -1;
            break;
        }
        case K::PrinterName: {
            const PrinterSettingField* list = listOfName(f);
            // Looks up the list's key, not the name's own, and applies the same bounds as the
            // index above, so both stored keys describe one printer. With no printer chosen the
            // name is emptied.
            const int chosen = list ? edit.chosen.value(QString::fromUtf8(list->key), -1) : -1;
            next.*std::get<QString S::*>(k->member) =
                chosen >= 0 && chosen < edit.printers.size() ? NormalizePrinterName(edit.printers.at(chosen)) : QString();
            break;
        }
        case K::Check:
            // Just the exact text "1" ticks the switch; another text, an empty one included,
            // clears it.
            if (edit.values.contains(key)) next.*std::get<bool S::*>(k->member) = edit.values.value(key) == QLatin1String("1");
            break;
        case K::Text:
        case K::FontName:
            if (edit.values.contains(key)) next.*std::get<QString S::*>(k->member) = edit.values.value(key);
            break;
        case K::FontSize:
        case K::Orientation:
        case K::Number: {
            if (!edit.values.contains(key)) break;
            bool ok = false;
            const int n = edit.values.value(key).trimmed().toInt(&ok);
            // A text that is no number leaves a font size or orientation at its current value, but
            // sets a Number field to its fallback: "abc" for "numPrintTickets" stores 1.
            if (ok) next.*std::get<int S::*>(k->member) = n;
            else if (f.kind == K::Number) next.*std::get<int S::*>(k->member) = f.fallback;
            break;
        }
        }
    }
    return next;
}

bool SavePrinterSettings(const PrinterSettingsEdit& edit) {
    const WorkstationSettings next = ApplyPrinterSettings(edit, ws());
    const QString path = iniFilePath();
    IniFile ini = IniFile::load(path);
    // Writes all resolved fields, changed or not, from the applied copy, since ws() still holds
    // the old values here.
    for (const PrinterSettingField& f : printerSettingFields())
        if (const SettingKey* k = printerSettingEntry(f)) next.writeSetting(ini, *k, SecretStore::installation());
    // ws() has not been touched yet, so returning here needs no undoing.
    if (!ini.save(path)) {
        qCWarning(lcSettings()) << "the settings file could not be written:" << path;
        return false;
    }
    // Copies the form's own members one by one, so settings outside the table are not assigned at
    // all.
    WorkstationSettings& s = ws();
    for (const PrinterSettingField& f : printerSettingFields())
        if (const SettingKey* k = printerSettingEntry(f)) copyValue(*k, next, s);
    return true;
}

}  // namespace vd
