#pragma once
// The Companies page's windows on a company's own inscriptions: TfrmCompanyInscr, the list with
// new, edit, delete, stop, hold and release (each behind its right: 26, 27, 28, 32, 30, 31; edit
// never for access level 1), and TfrmLinkToCompInscr, which links a member of the company to one
// of its inscriptions valid today.
#include "memberships/company_inscriptions.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmCompanyInscr : public QDialog {
    Q_OBJECT
public:
    TfrmCompanyInscr(TData& data, int companyNumber, QWidget* owner = nullptr);
    void refresh();
    int currentInscriptionId() const;
    int rowCount() const;

    // What the window asks through dialogs, replaceable for callers that drive it unshown: the
    // inscription form (new when the ID is 0), the stop reason (-1 none), the stop date.
    std::function<void(int companyNumber, int inscriptionId)> openInscriptionForm;
    std::function<int()> askStopReason;
    std::function<std::optional<QDate>(const QDate& offered)> askStopDate;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QLineEdit* DBEdit11 = nullptr;
    QLabel* lbIns = nullptr;
    QTableWidget* dbgridAbo = nullptr;
    QPushButton* btnNewAbo = nullptr;
    QPushButton* btnVerval = nullptr;
    QPushButton* btnDelAbo = nullptr;
    QPushButton* fcbClose = nullptr;
    QPushButton* shbHold = nullptr;
    QPushButton* shbRelease = nullptr;
    QPushButton* fcShClose = nullptr;

public slots:
    void btnNewAboClick();
    void btnVervalClick();
    void btnDelAboClick();
    void fcbCloseClick();
    void shbHoldClick();
    void shbReleaseClick();

private:
    std::optional<InscriptionRecord> currentInscription() const;
    void updateButtons();
    TData& data_;
    int company_ = 0;
    std::vector<InscriptionRecord> records_;
};

class TfrmLinkToCompInscr : public QDialog {
    Q_OBJECT
public:
    TfrmLinkToCompInscr(TData& data, int companyNumber, int memberNumber, QWidget* owner = nullptr,
                        const QDate& today = QDate::currentDate());
    const std::vector<LinkableInscription>& offered() const { return offered_; }

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* bSelect = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bselectClick();

private:
    TData& data_;
    int company_ = 0;
    int member_ = 0;
    QDate today_;
    std::vector<LinkableInscription> offered_;
};

}  // namespace vd
