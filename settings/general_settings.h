#pragma once
// The general settings of a workstation: fifteen pages of keys of VLINI.INI, each key shown by
// one control and turned back into its value by one conversion. One table (generalSettingFields)
// says, per key, its page, its control, its caption and its conversion; the key's section, kind
// and default are those of the settings registry (workstationSettingKeys, ws()), never repeated.
//
// The window collects what was typed into a GeneralSettingsEdit. CheckGeneralSettings turns every
// field of every page into its value, or names the first field that holds no number, before
// anything is written; SaveGeneralSettings then writes the tables the pages edit in one
// transaction and every key in one write of the file, and sets ws().
#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "pos/duration_points.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

enum class GeneralSettingsPage {
    General = 0,
    Clients,
    Checkin,
    BankFiles,
    Inscriptions,
    Cash,
    Company,
    Federation,
    Products,
    Mailing,
    Multiclub,
    Lockers,
    Exports,
    Points,
    Internet,
};
constexpr int kGeneralSettingsPageCount = 15;

// The older form of the general settings (TfrmGeneral) shows its eighteen pages at once, in
// this order. It writes most keys of the newer form, spread over its pages somewhat
// differently, and the printer, font, module, table, pole-display, contract and card-printing
// keys that only it shows. `Twin`: the page of the newer form of the same name; `None`: a key
// the older form does not show and leaves as it is.
enum class OlderSettingsPage {
    Checkin = 0,
    Clients,
    BankFiles,
    Inscriptions,
    Cash,
    Contracts,
    CardPrinting,
    General,
    Service,
    Modules,
    Company,
    Federation,
    Products,
    Mailing,
    Multiclub,
    Lockers,
    Exports,
    Points,
    None,
    Twin,
};
constexpr int kOlderSettingsPageCount = 18;

struct OlderSettingsPageInfo {
    OlderSettingsPage page;
    const char* tabSheet;
    int caption;  // 0: `label`
    const char* label;
    std::optional<GeneralSettingsPage> twin;  // the newer page of the same name, whose extras it shows
};
const std::vector<OlderSettingsPageInfo>& olderSettingsPages();

// Which of the two forms a field list, an edit or a check belongs to.
enum class SettingsForm { Newer, Older };

struct GeneralSettingsPageInfo {
    GeneralSettingsPage page;
    const char* command;   // the settings menu's entry that opens it
    const char* tabSheet;  // object name of its tab
    int caption;           // tab caption; 0: `label`
    const char* label;
    int width;             // width of the form on this page, pixels
};
const std::vector<GeneralSettingsPageInfo>& generalSettingsPages();
const GeneralSettingsPageInfo& generalSettingsPage(GeneralSettingsPage page);
// The page a settings menu command opens; nullopt for another command.
std::optional<GeneralSettingsPage> generalSettingsPageOfCommand(const QString& command);

// How a control's text becomes the key's value, and the value the control's text.
enum class Conversion {
    Check,             // a check box: "1" ticked, "0" not
    IntStrict,         // a whole number; anything else stops the save
    IntDefault,        // a whole number; anything else gives `fallback`
    IntPositive,       // shown only above 0; empty or no number gives 0
    Hex,               // hexadecimal, "$" allowed in front; shown as two digits; no number gives 0
    ItemIndex,         // the index of the chosen item (-1: none)
    ItemText,          // the text of the chosen item (the control's items)
    Lookup,            // the key value of a row chosen from a table
    Text,              // as typed
    Trimmed,           // without blanks around it
    BlankIfEmpty,      // as typed; empty is stored as one blank
    Folder,            // trimmed; a final "/" added when not empty
    Memo,              // the whole text of a memo, its lines joined by blanks (the file holds one line)
    Password,          // masked; stored protected
    DoubleStrict,      // a number; anything else stops the save
    DoubleIfFilled,    // a number when filled; empty keeps the value
    DoubleOrZero,      // shown only above 0; empty gives 0, anything else must be a number
    MoneyStrict,       // an amount; anything else stops the save
    MoneyCents,        // an amount rounded to cents; anything else stops the save
    MoneyIfFilled,     // an amount when filled; empty keeps the value
    ClubSwitch,        // a check box saved ticked only while TSClubID_g is above 0
    TimeSlot,          // a time "hh:mm", rounded down to the time unit of the same save; anything else stops the save
    PrinterName,       // the chosen printer's name (of the list of the index key), without a session suffix
};

// The rows a lookup control chooses from.
enum class LookupSource { None, EntryRelays, ExitRelays, Clubs, RegistrationRows, Floors, InscriptionTypes, PointsOfSale,
                          Printers /* an index into the system's printers, no table */ };

// When a control is shown.
enum class FieldShown { Always, Never, SupportLogin, BelgianClub };

struct GeneralSettingField {
    const char* key;  // the registry's name of the key (its member of ws())
    GeneralSettingsPage page;
    const char* control;  // object name of the control; two keys may share one (a combo's text and index)
    int caption;          // the control's or its label's caption; 0: `label`
    const char* label;    // English text
    Conversion conversion;
    int fallback = 0;                       // IntDefault: the value of a text that is no number
    const char* items = "";                 // item lists: "|"-separated, "#n" is caption n
    LookupSource lookup = LookupSource::None;
    FieldShown shown = FieldShown::Always;
    // The older form: its page there, and its own conversion where it reads the key otherwise.
    OlderSettingsPage older = OlderSettingsPage::Twin;
    std::optional<Conversion> olderConversion = std::nullopt;
    int atMost = 0;            // a whole number above it is saved as it (0: no limit)
    bool memoryOnly = false;   // Save sets the program-wide value only; another form writes its key
};
// The newer form's fields.
const std::vector<GeneralSettingField>& generalSettingFields();
// The older form's fields: the newer form's that it shows, with its page and conversion, then
// the keys only it shows (their `page` is not used).
const std::vector<GeneralSettingField>& olderSettingFields();
const std::vector<GeneralSettingField>& settingsFields(SettingsForm form);

// The registry's entry of a field's key; nullptr when the registry lacks it.
const SettingKey* registryEntry(const GeneralSettingField& field);
// Whether a conversion turns text into values of a registry kind.
bool conversionFits(Conversion conversion, SettingKind kind);
// The item texts of a field's list (captions resolved).
QStringList fieldItems(const GeneralSettingField& field);

// The counter row's fields the pages show, by column name of IDS: the bases of the eight
// series, the invoice year, the document prefixes and the activity price. A reset copies a
// series' base into its counter at Save.
struct NumberSeries {
    const char* base;
    const char* counter;
    GeneralSettingsPage page;
    const char* button;  // the reset button's object name
    int caption;         // the base's label
    const char* label;
};
const std::vector<NumberSeries>& numberSeries();
// The other counter-row fields the pages edit: text fields and numbers.
struct CounterRowField {
    const char* column;
    GeneralSettingsPage page;
    int caption;
    const char* label;
    bool text;  // a prefix; else a whole number (or the activity price, an amount)
};
const std::vector<CounterRowField>& counterRowFields();

// The address-label page geometry of the Mailing page (one row of AddrLabels).
struct AddressLabelField {
    const char* column;
    int caption;
    const char* label;
    bool whole;  // Rows
};
const std::vector<AddressLabelField>& addressLabelFields();

// Everything the window shows and the user typed or chose, page by page.
struct GeneralSettingsEdit {
    QMap<QString, QString> values;  // by key: the control's text; "1"/"0" for boxes, the index or key value for lists
    QMap<QString, QString> counterRow;  // by IDS column, as typed
    QMap<QString, QString> counterRowLoaded;  // as read, to write only what changed
    QSet<QString> resetSeries;  // bases whose reset button was pressed
    QMap<int, QString> addFieldNames;  // AddFieldsNames by ID
    QMap<int, QString> addFieldNamesLoaded;
    QMap<QString, QString> addressLabels;  // by AddrLabels column, as typed
    QMap<QString, QString> addressLabelsLoaded;
    int federationInscr = 0;  // KRBInscr
    int federationInsur = 0;
    bool federationRowLoaded = false;
    int federationInscrLoaded = 0;
    int federationInsurLoaded = 0;
    std::vector<DurationPointsRow> daysPoints;  // as read: the months are shown, not edited
    QMap<int, QString> daysPointsTyped;         // by months: the points as typed
    QString accessCode;           // typed; a stored code is never shown
    bool accessCodeChanged = false;
    bool accessCodeShown = false;  // the user has the support flag
    QString logoFile;             // a picture chosen for the invoice logo; empty: none chosen
    // The callers' keys made on the Internet page: by settings key (StatisticsKeyHash,
    // FederationKeyHash) the hash of the key shown; the key itself is never kept.
    QMap<QString, QString> newKeyHashes;
    GeneralSettingsPage shownPage = GeneralSettingsPage::General;
    SettingsForm form = SettingsForm::Newer;
    // The older form's Contracts page: the code tax, as typed and as read.
    QString codeTax;
    QString codeTaxLoaded;
};

// The window's values from ws() and the tables.
GeneralSettingsEdit LoadGeneralSettings(TData& data, GeneralSettingsPage shownPage, bool supportUser);
// The same for the older form (all its pages; no access code, no points grid).
GeneralSettingsEdit LoadOlderSettings(TData& data);
// A key's value as its control shows it.
QString fieldText(const GeneralSettingField& field, const WorkstationSettings& s);

// Every field turned into its value. `message` is not 0 when a field holds no number where one
// is needed: `field` names it and nothing is to be written.
struct GeneralSettingsCheck {
    int message = 0;
    QString field;
    WorkstationSettings next;  // ws() with every key of the pages applied
    QMap<QString, QVariant> counterRowChanges;  // IDS columns to write
    std::optional<int> accessCode;  // a new overview code
    QMap<int, QString> addFieldNameChanges;
    std::optional<QMap<QString, QVariant>> addressLabels;  // the row to store when it changed
    std::optional<std::pair<int, int>> federationTypes;     // Inscr, Insur to store
    std::vector<DurationPointsRow> durationPoints;          // the rows whose points changed
    QString logoFile;
    QStringList keyHashesChanged;  // the callers' key hashes to write (their values are in `next`)
    bool pointsPageShown = false;
    SettingsForm form = SettingsForm::Newer;
    std::optional<double> codeTax;  // to store when it changed
    // The keys Save writes: every key of the newer form; of the older form those whose value
    // changes, so that a Save of untouched controls leaves the file as it is.
    std::vector<const SettingKey*> keysToWrite;
    bool ok() const { return message == 0; }
};
GeneralSettingsCheck CheckGeneralSettings(const GeneralSettingsEdit& edit, const WorkstationSettings& current);

// The window's rules between controls.
// A change of the relay in or out list clears the network relays of entrance 1.
void ChooseModuleRelay(GeneralSettingsEdit& edit, const QString& key, int index);
// A turnstile lookup was clicked: both relay lists lose their choice.
void TouchTurnstileLookup(GeneralSettingsEdit& edit);
// UseResScreen and SunbCheckin exclude each other: ticking one unticks the other.
void TickExclusive(GeneralSettingsEdit& edit, const QString& key);
// The older form's personal-data switch: unticked, the inscriptions and visitors switches are
// unticked too (and the window disables them).
void TickPersonalData(GeneralSettingsEdit& edit);

// Messages of the general settings.
constexpr int kMsgGeneralSettingNotANumber = 5350;  // %1: the field
constexpr int kMsgGeneralSettingsNotWritten = 5351;
constexpr int kMsgGeneralSettingsDatabase = 5352;
constexpr int kMsgLogoNotStored = 5353;
constexpr int kMsgDurationPointsNotANumber = 5354;  // %1: the row's months
constexpr int kMsgGeneralSettingNotATime = 7240;     // %1: the field

struct GeneralSettingsSaveHooks {
    // Queues the upload of this workstation's data for the support agent (forced).
    std::function<void()> queueComputerUpload;
};

struct GeneralSettingsSaved {
    int message = 0;  // 0: saved
    bool pointsByDuration = false;  // the points by membership duration are in use
    bool ok() const { return message == 0; }
};
// Writes a checked edit: in one transaction the counter row (bases, resets, prefixes, the
// access code's hash), the additional field names, the address-label geometry, the federation
// types, the points by membership duration and the ini file's text without its passwords in this workstation's support row; the
// file in one write before the commit. Nothing is changed when any step fails. Then ws(), the
// data module's terminal-server club, the invoice logo, and the upload.
GeneralSettingsSaved SaveGeneralSettings(TData& data, const GeneralSettingsCheck& checked,
                                         const GeneralSettingsSaveHooks& hooks = {});

// The invoice logo in the program folder: InvLogo.jpg, else InvLogo.bmp; empty when neither.
QString invoiceLogoFile(const QString& programFolder);
// Stores `picture` as the program's only logo (InvLogo.bmp for a ".bmp" file, else
// InvLogo.jpg), through QImage; false when the picture cannot be read or written (the old
// logo stays then).
bool StoreInvoiceLogo(const QString& programFolder, const QString& picture);

// The rows of a lookup control: key value and name, in name order.
std::vector<std::pair<int, QString>> lookupRows(TData& data, LookupSource source);


}  // namespace vd
