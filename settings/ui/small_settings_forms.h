#pragma once
// The small settings forms of the settings menu, each made from the key table of
// settings/small_settings.h: post codes (TfrmPostCodes), restaurant tables (TfrmTablesSet),
// memberships (TfrmMShipSet), caller identification with the phone book's rebuild
// (TfrmIdentif), and the interface language (TfrmLang). Save writes and closes; Close writes
// nothing.
#include "core/frame/frame_module.h"
#include "settings/small_settings.h"

#include <QDialog>
#include <QMap>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace vd {

class TData;

class TfrmSmallSettings : public QDialog {
    Q_OBJECT
public:
    TfrmSmallSettings(TData& data, SmallSettingsForm form, QWidget* owner = nullptr);

    SmallSettingsForm form() const { return form_; }
    // The control of a key (a check box, or the radio group's box).
    QWidget* control(const QString& key) const;
    // What the controls show now, by key.
    SmallSettingsValues shownValues() const;

    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();

protected:
    TData& data_;

private:
    void showValues(const SmallSettingsValues& values);

    SmallSettingsForm form_;
    QMap<QString, QWidget*> controls_;          // by key
    QMap<QString, QButtonGroup*> groups_;       // the radio groups, by key
};

class TfrmPostCodes : public TfrmSmallSettings {
    Q_OBJECT
public:
    explicit TfrmPostCodes(TData& data, QWidget* owner = nullptr) : TfrmSmallSettings(data, SmallSettingsForm::PostCodes, owner) {}
};

class TfrmTablesSet : public TfrmSmallSettings {
    Q_OBJECT
public:
    explicit TfrmTablesSet(TData& data, QWidget* owner = nullptr) : TfrmSmallSettings(data, SmallSettingsForm::Tables, owner) {}
};

class TfrmMShipSet : public TfrmSmallSettings {
    Q_OBJECT
public:
    explicit TfrmMShipSet(TData& data, QWidget* owner = nullptr) : TfrmSmallSettings(data, SmallSettingsForm::Memberships, owner) {}
};

class TfrmIdentif : public TfrmSmallSettings {
    Q_OBJECT
public:
    explicit TfrmIdentif(TData& data, QWidget* owner = nullptr);
    QPushButton* btCreatephonebook = nullptr;
};

// Rebuilds the phone book with a progress window that can stop it (a stop keeps the old book);
// an error is shown by number. The button of the caller-identification form and of the older
// general settings' Clients page run it.
void RunPhoneBookRebuild(TData& data, QWidget* owner);

class TfrmLang : public QDialog {
    Q_OBJECT
public:
    TfrmLang(TData& data, QWidget* owner = nullptr);

    std::vector<QRadioButton*> buttons;  // in the order of languageButtons()
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
    LanguageChoice choice() const { return choice_; }

    void bbOKClick();

private:
    void setCaptions();
    void activate();

    TData& data_;
    LanguageChoice choice_;
};

// The settings menu's msPostCodes, mstablesSet, msMShip, msIdentif and msLangs.
class SmallSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
