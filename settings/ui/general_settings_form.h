#pragma once
// TfrmGenSetNew: the general settings of the workstation. Fifteen pages, of which the settings
// menu's entry shows one alone (the others stay loaded, and Save writes the keys of them all).
// Each key's control is made from the key table and named as it; Save checks every field
// before anything is written, Close writes nothing.
#include "core/frame/frame_module.h"
#include "settings/general_settings.h"
#include "settings/member_export_files.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class QTableWidget;
class QFont;

namespace vd {

class TData;

class TfrmGenSetNew : public QDialog {
    Q_OBJECT
public:
    // `clubsList` shows the clubs list (the Multiclub page's Clubs button); false when there is none.
    TfrmGenSetNew(TData& data, GeneralSettingsPage page, QWidget* owner = nullptr, std::function<bool()> clubsList = {});

    GeneralSettingsPage shownPage() const { return page_; }
    // The control of a key (its object name is the key table's control name).
    QWidget* control(const QString& key) const;

    QTabWidget* pcGeneral = nullptr;
    QLineEdit* edCode = nullptr;  // the overview access code
    QLabel* InvLogo = nullptr;
    QPushButton* bbInvLogo = nullptr;
    QPushButton* btClubs = nullptr;
    QPushButton* btInit = nullptr;
    QPushButton* btLogs = nullptr;
    QPushButton* btStatKey = nullptr;  // a new key for the club's pages
    QPushButton* btFedKey = nullptr;   // a new key for the federation
    QTableWidget* dbgDaysPoints = nullptr;  // the months shown, the points edited
    QLineEdit* Ed = nullptr;  // takes the focus at Save, so that an edit in progress ends
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();
    // Makes a caller's key, shows it once and keeps its hash for Save (`hashKey`:
    // StatisticsKeyHash or FederationKeyHash).
    void makeCallerKey(const QString& hashKey);
    // The invoice logo button with its picture chosen (the dialog's answer).
    void chooseLogo(const QString& file);

protected:
    TfrmGenSetNew(TData& data, SettingsForm form, GeneralSettingsPage page, QWidget* owner, std::function<bool()> clubsList);
    const std::vector<GeneralSettingField>& fields() const;
    TData& data_;

private:
    void buildPage(int pageIndex, std::optional<GeneralSettingsPage> twin, QWidget* sheet);
    void showValues();
    GeneralSettingsEdit collect() const;
    void applyValues(const GeneralSettingsEdit& edit, const QStringList& keys);
    bool fieldShown(const GeneralSettingField& field) const;

    GeneralSettingsPage page_;
    SettingsForm form_ = SettingsForm::Newer;
    GeneralSettingsEdit loaded_;
    QMap<QString, QWidget*> controls_;      // by control name
    QMap<QString, QLineEdit*> counterEdits_;  // by IDS column
    QMap<QString, QLabel*> counterLabels_;    // the series' counters, by IDS column
    QSet<QString> resetSeries_;
    QMap<int, QLineEdit*> addFieldEdits_;
    QMap<QString, QLineEdit*> labelEdits_;
    QLineEdit* edCodeTax_ = nullptr;  // the older form's code tax
    QComboBox* dblcInscr_ = nullptr;
    QComboBox* dblcInsur_ = nullptr;
    bool accessCodeChanged_ = false;
    QMap<QString, QString> newKeyHashes_;  // by settings key: the hash of the key shown
    QString logoFile_;
    std::function<bool()> clubsList_;
};

// TfrmGeneral: the older form of the general settings. All eighteen pages at once, the General
// page in view; the Card printing page shows while the card-printing switch is ticked, the
// federation page with the federation switch, the Multiclub page on a multi-club installation.
// The same key table as TfrmGenSetNew drives it, with this form's pages and conversions, and its
// Save writes only the keys whose value changed.
class TfrmGeneral : public TfrmGenSetNew {
    Q_OBJECT
public:
    explicit TfrmGeneral(TData& data, QWidget* owner = nullptr);

    QWidget* tabSheet(const char* name) const;  // a page by its object name
    bool pageShown(OlderSettingsPage page) const;
    QPushButton* btFont = nullptr;
    QPushButton* btFont1 = nullptr;
    QPushButton* btFont2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // the card background picture (not shown)
    QPushButton* btCreatephonebook = nullptr;  // the Clients page: rebuilds the caller phone book

    // A font chosen with one of the font buttons: its name into the edit, its size kept.
    void chooseFont(const QString& fontKey, const QFont& font);

private:
    void applyPersonalData();
};

// The Exports page's bulk export: the members chosen in the member search written to the entry's
// export file under a cancellable progress, one message at the end (how many, or why none).
constexpr int kMsgBulkExportDone = 7238;     // %1 members, %2 file
constexpr int kMsgBulkExportStopped = 7239;  // the same after Cancel
void RunBulkMemberExport(TData& data, MemberExportEntry entry, QWidget* owner);

// The settings menu's fifteen general settings entries, each opening its page.
class GeneralSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
