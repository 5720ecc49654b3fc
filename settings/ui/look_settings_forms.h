#pragma once
// The settings menu's sounds (TfrmSoundSet) and client-screen colours (TfrmcliColors), made from
// the key table of settings/look_settings.h. The sounds form: OK writes and closes, Cancel writes
// nothing. The colours form: Save writes and closes, Close writes nothing.
#include "core/frame/frame_module.h"
#include "settings/look_settings.h"

#include <QColor>
#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vd {

class FileSoundPlayer;

class TfrmSoundSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSoundSet(QWidget* owner = nullptr);
    ~TfrmSoundSet() override;

    QCheckBox* chbSCinstall = nullptr;
    std::vector<QCheckBox*> switches;    // slot 1..8 at 0..7
    std::vector<QGroupBox*> groups;      // each slot's file field and buttons
    std::vector<QLineEdit*> files;
    std::vector<QPushButton*> browse;
    std::vector<QPushButton*> playKeys;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

    // The open dialog (folder, filter) → the chosen file, empty on Cancel; a test sets it.
    std::function<QString(QWidget*, const QString& folder, const QString& filter)> chooseFile;

    void browseClick(int slot);
    // Plays the slot's field; false (nothing done) when it is blank or names no file.
    bool playClick(int slot);
    FileSoundPlayer& player() { return *player_; }
    LookSettingsValues shownValues() const;
    void bbOKClick();

private:
    void enableSlot(int slot);

    std::unique_ptr<FileSoundPlayer> player_;
};

class TfrmcliColors : public QDialog {
    Q_OBJECT
public:
    explicit TfrmcliColors(QWidget* owner = nullptr);

    // The control of a key as stored (a colour button or panel, or a size list).
    QWidget* control(const QString& key) const { return controls_.value(key); }
    // The colour value a button or panel holds, by key.
    int colorOf(const QString& key) const { return colors_.value(key); }
    LookSettingsValues shownValues() const;

    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    // The colour dialog (colour shown) → the chosen colour, invalid on Cancel; a test sets it.
    std::function<QColor(const QColor&, QWidget*)> chooseColor;

    void colorClick(const QString& key);
    void bbSaveClick();

private:
    void showColor(const QString& key, int value);

    LookSettingsValues loaded_;
    QMap<QString, QWidget*> controls_;
    QMap<QString, int> colors_;
};

// The settings menu's msSounds and msCheckinColors.
class LookSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
