#pragma once
// TfrmOverviewRes: the reservation overview of one client (a member, a day visitor or a client
// group), opened modally by the main window's overview button, the day-visitor form, the
// client-group window and the booking dialog. The list and the cancel are the logic of
// reservations/client_overview.h; the form shows them and asks the questions.
#include "reservations/client_overview.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace vd {

class TData;

class TfrmOverviewRes : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    TfrmOverviewRes(TData& data, const OverviewClient& client, QWidget* owner = nullptr, Clock clock = {});
    ~TfrmOverviewRes() override;

    // The open overview of the program, if any.
    static TfrmOverviewRes* openInstance();

    void fcCancelClick();
    void fcbPayClick();
    void fcBprintClick();
    void cbShowCancelClick();
    void chbOnlyFutClick();
    void chbWithoutCancelClick();
    void chbVisitsDoneClick();
    void MenuItem1Click();
    // Reads the list again and selects the current booking.
    void reload();
    // Where "->Excel" asks for the workbook's path (the program's save dialog unless set).
    void setXlsxPathAsker(std::function<QString()> ask) { askXlsx_ = std::move(ask); }

    // The line of the selected row; 0 when none.
    int selectedLineId() const;
    const std::vector<OverviewLine>& shownLines() const { return shown_; }
    const OverviewPrintOptions& printOptions() const { return options_; }

    QWidget* Panel1 = nullptr;
    QPushButton* bbMin = nullptr;
    QPushButton* fcbWeek1 = nullptr;
    QPushButton* fcBprint = nullptr;
    QPushButton* fcTicket = nullptr;
    QPushButton* fcCancel = nullptr;
    QPushButton* fcbPay = nullptr;
    QPushButton* bbClose = nullptr;
    QCheckBox* cbShowCancel = nullptr;
    QLabel* lbMincardtrans = nullptr;
    QGroupBox* gpPrintOpt = nullptr;
    QCheckBox* chbOnlyFut = nullptr;
    QCheckBox* chbWithoutCancel = nullptr;
    QCheckBox* chbVisitsDone = nullptr;
    QTableWidget* dbg = nullptr;
    QTableWidget* DBGrid1 = nullptr;

private:
    QDateTime now() const;
    void fillGrid();
    void afterScroll();

    TData& data_;
    OverviewClient client_;
    Clock clock_;
    bool lights_ = false;
    OverviewPrintOptions options_;
    std::vector<OverviewLine> lines_;
    std::vector<OverviewLine> shown_;
    std::function<QString()> askXlsx_;
};

// Opens the overview of the client modally over `owner`.
void ShowClientOverview(TData& data, const OverviewClient& client, QWidget* owner);

}  // namespace vd
