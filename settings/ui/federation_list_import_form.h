#pragma once
// TfrmInpKRB: the import of a club's federation member list from a spreadsheet, opened by the
// Companies page's import button for the company shown. The inscription type booked for every
// new member (preset to the federation inscription), the bank-account check, Import and Close.
// Import reads the sheet whole, then applies its rows (settings/federation_list_import.h) with
// a progress that can stop before the next row, and ends with the counts and the logs' place.
#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vd {

class TData;

class TfrmInpKRB : public QDialog {
    Q_OBJECT
public:
    // CreateFor: the form for that file and the company (Number) shown on the page.
    TfrmInpKRB(TData& data, const QString& fileName, int company, QWidget* owner = nullptr);

    const QString& fileName() const { return fileName_; }
    // "Today" of the import (the log's date, an empty start date); the current date by default.
    void setToday(const QDate& today) { today_ = today; }

    void btImportClick();
    void bbCloseClick();

    QLabel* lbInscr = nullptr;
    QComboBox* DBLBCBInscr = nullptr;
    QCheckBox* cbValidBA = nullptr;
    QPushButton* btImport = nullptr;
    QPushButton* bbClose = nullptr;
    QProgressBar* Gauge = nullptr;

private:
    TData& data_;
    QString fileName_;
    int company_;
    QDate today_;
};

// The Companies page's import button: the form for the file, shown modally.
void ShowFederationListImport(TData& data, QWidget* owner, const QString& fileName, int company);

}  // namespace vd
