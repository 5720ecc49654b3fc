#pragma once
// The due-date dialog of the AvtaleGiro claims file: proposes today + 10 days; the file is made
// only for a date at least eight days ahead, which the bank needs to notify the payers.
#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;
class QPushButton;

namespace vd {

class TfrmSetDate2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetDate2(const QDate& today, QWidget* parent = nullptr);
    QDate date() const;

private:
    QDateEdit* deDate = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};

// Asks the due date; nullopt when cancelled. A date fewer than eight days after `today` shows
// message 295 and gives nullopt: no file.
std::optional<QDate> AskAvtaleGiroDueDate(const QDate& today, QWidget* parent);

}  // namespace vd
