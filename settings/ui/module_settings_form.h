#pragma once
// The modules form TfrmGSModules (the settings menu's gsModules) and the master settings form
// TfrmMasterSet (mAdmin), thin over settings/module_settings.h and settings/inactive_members.h.
// The main window applies the module switches again after either closes.
#include "core/frame/frame_module.h"
#include "settings/module_settings.h"

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vd {

class TData;

class TfrmGSModules : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGSModules(QWidget* parent = nullptr);

    // The control of a field's key (nullptr for none).
    QCheckBox* switchOf(const QString& key) const { return switches_.value(key); }
    QLineEdit* edPDAPort = nullptr;
    QGroupBox* gbFree = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    void persDataClick();
    QMap<QString, QCheckBox*> switches_;
};

class TfrmMasterSet : public QDialog {
    Q_OBJECT
public:
    // `now` gives the moment the bulk removal judges what is open at (the clock when unset).
    TfrmMasterSet(TData& data, QWidget* parent = nullptr, std::function<QDateTime()> now = {});

    QCheckBox* chbS7 = nullptr;
    QCheckBox* chbKRB = nullptr;
    QCheckBox* chbQuikfit = nullptr;
    QCheckBox* chbMode10 = nullptr;
    QCheckBox* chbBodygegevens = nullptr;
    QGroupBox* gbCardlimits = nullptr;
    QLineEdit* edL1 = nullptr;
    QLineEdit* edL2 = nullptr;
    QLabel* lbEndDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QPushButton* btProspects = nullptr;
    QProgressBar* pbProspects = nullptr;
    QPushButton* btUsers = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbCloseClick();
    void btProspectsClick();
    void btUsersClick();

protected:
    void reject() override;  // every close stores, as the close button does

private:
    QCheckBox* masterSwitch(const ModuleSettingField& field);

    TData& data_;
    std::function<QDateTime()> now_;
    MasterRegistration registration_;
    bool stored_ = false;
};

// The settings menu's gsModules and mAdmin.
class ModuleSettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
