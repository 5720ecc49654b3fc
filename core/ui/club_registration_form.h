#pragma once
// The club's registration form as the start of the program needs it: while the club has no
// registration (no row, or no name), the login shows it before anybody logs in, so the club
// enters its name, address and country. The full registration screen of the settings takes its
// place when it is installed (LoginHooks::showClubRegistration).
#include "core/users/login.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmRegistration : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegistration(TData& data, QWidget* parent = nullptr);

    QLineEdit* edName = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edCity = nullptr;
    QLineEdit* edPhone = nullptr;
    QLineEdit* edEmail = nullptr;
    QComboBox* dblcbCountries = nullptr;
    QPushButton* sbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    // Saves what was entered and closes; a failure is told by number and the form stays open
    // with what was typed.
    void sbSaveClick();

private:
    ClubRegistration edited() const;

    TData& data_;
    ClubRegistration loaded_;
};

// Shows the form modally (the login's and the main window's way to open it).
bool ShowClubRegistrationForm(TData& data, QWidget* parent = nullptr);

}  // namespace vd
