#pragma once
// TfrmWzReg, the first-run wizard of the club's registration: language, country, club, contact,
// invoice address, invoice data and the country's creditor page, in the country's page order.
// It works on the registration screen's pending record; Next on the last page saves it, writes
// the chosen language into the workstation's ini file and closes; Cancel drops its changes.
#include "core/users/login.h"

#include <QDialog>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace vd {

class TData;

class TfrmWzReg : public QDialog {
    Q_OBJECT
public:
    // `stored` is the record as stored (what a save compares against), `working` the pending one;
    // the save goes to the row of club `clubId` (0: the own club).
    TfrmWzReg(TData& data, const ClubRegistration& stored, const ClubRegistration& working, QWidget* parent = nullptr,
              int clubId = 0);

    int page() const;
    const ClubRegistration& record() const { return working_; }
    QLineEdit* edit(const QString& objectName) const;

    QListWidget* lbLanguages = nullptr;
    QComboBox* dblcbCountry = nullptr;
    QComboBox* dblcbProvince = nullptr;
    QLabel* lbProvince = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QLabel* lbHeading = nullptr;
    QPushButton* bbBack = nullptr;
    QPushButton* bbNext = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* btCopy = nullptr;

public slots:
    void bbNextClick();
    void bbBackClick();
    void countryChosen();
    void zipLeft();
    void btCopyClick();
    void showPage(int page);

private:
    struct PageEdit {
        QLineEdit* edit;
        QString ClubRegistration::*text;
        int ClubRegistration::*number;
    };
    void collect();
    void setCaptions();
    void fillProvinces();
    void bindCollectionField();

    TData& data_;
    ClubRegistration stored_;
    int clubId_ = 0;
    ClubRegistration working_;
    int country_ = 0;
    std::vector<std::vector<PageEdit>> pageEdits_;
    QLineEdit* edCollection_ = nullptr;
    std::vector<std::pair<QLabel*, int>> captioned_;  // the labels set again in a new language
};

}  // namespace vd
