#pragma once
// TfrmWzActGroups: the booking group wizard. The fields of the group editor one question a page
// (pages 1 to 12), each with its help text beside it and, where the help table has one, a link
// to the page's help on the web. The road through the pages is GroupWizardNext/Back's; the group
// is stored on the last page and nothing before, so a cancelled wizard leaves no row.
#include <QDialog>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace vd {

class TData;

class TfrmWzActGroups : public QDialog {
    Q_OBJECT
public:
    TfrmWzActGroups(TData& data, QWidget* owner);
    // The stored group's ID once the wizard finished, else 0.
    int groupId() const { return groupId_; }
    int page() const { return page_; }

    QStackedWidget* pcWizard = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QPushButton* lbHelp = nullptr;  // the page's help on the web; shown when there is one
    QLabel* lbPage = nullptr;      // the page number, for the support desk (access level 7)
    QLineEdit* edName = nullptr;
    QCheckBox* cbSubscrRes = nullptr;
    QCheckBox* cbWithoutInscr = nullptr;
    QLabel* lbTick = nullptr;
    QTimeEdit* teTick = nullptr;
    QSpinBox* seCancelBefore = nullptr;
    QCheckBox* cbTanning = nullptr;
    QCheckBox* cbClient = nullptr;
    QCheckBox* cbInternet = nullptr;
    QCheckBox* cbNow = nullptr;
    QCheckBox* cbVertical = nullptr;
    QCheckBox* cbUseEnd = nullptr;
    QCheckBox* cbRacket = nullptr;
    QCheckBox* cbExcludeFreeBooking = nullptr;
    QCheckBox* cbUseWithIns = nullptr;
    QCheckBox* cbBlueColor = nullptr;
    QPushButton* bbBack = nullptr;
    QPushButton* bbNext = nullptr;
    QPushButton* bbCancel = nullptr;

    void bbNextClick();
    void bbBackClick();
    void lbHelpClick();

private:
    void showPage(int page);
    void finish();
    QVariantMap answers() const;

    TData& data_;
    QVariantMap row_;
    int page_ = 1;
    int groupId_ = 0;
    QString helpUrl_;
};

}  // namespace vd
