#pragma once
// TfrmRegistration, the club's registration screen: the record read-only, an edit mode, save
// and cancel, the wizard, and the buttons that queue the club for the member portal and the
// federation. The start shows it while the club has no registration; a new record cannot be
// closed before it is saved. Close starts the support agent for the club.
#include "core/users/login.h"

#include <QDialog>
#include <QString>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vd {

class TData;

class TfrmRegistration : public QDialog {
    Q_OBJECT
public:
    // `clubId`: the club of that number (a row of the clubs list), opened in edit mode; 0: the
    // club this workstation works for.
    explicit TfrmRegistration(TData& data, QWidget* parent = nullptr, int clubId = 0);

    // The edits by the record's field name (dbeName, dbeIBAN, ...).
    QLineEdit* edit(const QString& objectName) const;
    QLabel* label(const QString& objectName) const;  // the label of an edit
    bool editing() const { return editing_; }
    bool saved() const { return saved_; }  // a save (the screen's or the wizard's) stored the record

    QComboBox* dblcbCountries = nullptr;
    QComboBox* dblcbProvince = nullptr;
    QLabel* lbProvince = nullptr;
    QCheckBox* cbCentral = nullptr;
    QLabel* lbURL = nullptr;
    QLabel* lbPVLNO = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbSave = nullptr;
    QPushButton* sbCancel = nullptr;
    QPushButton* sbWizard = nullptr;
    QPushButton* btRegister = nullptr;
    QPushButton* btForce = nullptr;
    QPushButton* bbClose = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void editMode();
    void viewMode();
    void sbSaveClick();
    void sbCancelClick();
    void sbWizardClick();
    void btRegisterClick();
    void btForceClick();
    void bbCloseClick();
    void Timer1Timer();
    void countryChosen();
    void reject() override;

private:
    void fill(const ClubRegistration& r);
    ClubRegistration edited() const;
    void applyCountryLayout(int country);
    void fillProvinces(int province);
    bool mayClose();
    void setCaptions();

    TData& data_;
    int clubId_ = 0;
    ClubRegistration loaded_;
    bool editing_ = false;
    bool newRecord_ = false;
    bool saved_ = false;
    bool wizardOpen_ = false;
    std::map<QString, QLineEdit*> edits_;
    std::map<QString, QLabel*> labels_;
};

// Fills a province choice with the country's provinces, or hides it with its label when the
// country has none (`wizard`: the wizard's own rule); `province` is chosen when listed.
void FillProvinceChoice(TData& data, QComboBox* choice, QLabel* label, int country, bool wizard, int province);

// Shows the screen modally (the login's and the main window's way to open it).
bool ShowClubRegistrationForm(TData& data, QWidget* parent = nullptr);
// Shows the screen modally on club `clubId`, in edit mode (the clubs list's way); true when the
// record was saved before the screen closed.
bool EditClubRegistrationForm(TData& data, QWidget* parent, int clubId);

}  // namespace vd
