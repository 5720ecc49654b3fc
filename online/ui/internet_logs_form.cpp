/*
 * Shows logged requests in a grid with the selected row's reply beside it. A choice of method goes
 * through dbcbmethCloseUp, which reads the rows into rows_; showRows then rebuilds the grid from
 * them, and showResponse picks the reply by the grid's current row. Grid and rows_ must therefore
 * stay in the same order and be changed together.
 */
#include "online/ui/internet_logs_form.h"

#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcInternetLogsForm, "veldesk.online.logs.form")
}  // namespace

TfrmInternetLogs::TfrmInternetLogs(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmInternetLogs"));
    setWindowTitle(QStringLiteral("Internet logs"));
    resize(900, 520);

    auto* top = new QHBoxLayout;
    lbCommand = new QLabel(GetCaption(2137), this);
    lbCommand->setObjectName(QStringLiteral("lbCommand"));
    dbcbmeth = new QComboBox(this);
    dbcbmeth->setObjectName(QStringLiteral("dbcbmeth"));
    dbcbmeth->setMinimumWidth(220);
    lbCommand->setBuddy(dbcbmeth);
    top->addWidget(lbCommand);
    top->addWidget(dbcbmeth);
    top->addStretch(1);

    // The four headings match, in order, the cells showRows builds: date, path, method, request.
    DBGridLog = makeReadOnlyGrid(this, "DBGridLog", {GetCaption(172), QStringLiteral("Path"), GetCaption(2137), GetCaption(2136)});
    DBGridLog->setWordWrap(false);  // one line a row; the reply beside shows the whole text
    DBGridLog->setColumnWidth(0, 135);
    DBGridLog->setColumnWidth(1, 70);
    DBGridLog->setColumnWidth(2, 130);
    DBGridLog->setTabKeyNavigation(false);  // Tab leaves the grid; the arrows move in it
    mResponse = new QPlainTextEdit(this);
    mResponse->setObjectName(QStringLiteral("mResponse"));
    mResponse->setReadOnly(true);
    // Tab would otherwise be kept by the text box, and the tab order set below could not go on to
    // Close.
    mResponse->setTabChangesFocus(true);
    mResponse->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(DBGridLog);
    split->addWidget(mResponse);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    split->setSizes({600, 300});

    auto* bottom = new QHBoxLayout;
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    bottom->addStretch(1);
    bottom->addWidget(bbClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // The chooser, the rows, the reply, then Close; Esc closes the window as Close does.
    setTabOrder(dbcbmeth, DBGridLog);
    setTabOrder(DBGridLog, mResponse);
    setTabOrder(mResponse, bbClose);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridLog, &QTableWidget::itemSelectionChanged, this, &TfrmInternetLogs::showResponse);

    // Nothing chosen: every row, by method.
    dbcbmeth->addItem(QString());
    // Guarded apart from the rows: when the methods cannot be read, the chooser keeps its blank
    // entry and the rows are still tried.
    guarded([&] { dbcbmeth->addItems(online::InternetLogMethods(data_)); }, kMsgReadFailed, lcInternetLogsForm());
    // activated comes only from the user's choice, not from setCurrentIndex, so dbcbmethCloseUp
    // can set the chooser without calling itself again.
    connect(dbcbmeth, &QComboBox::activated, this, [this](int index) { dbcbmethCloseUp(dbcbmeth->itemText(index)); });
    // The first fill: the empty method finds the blank entry at index 0 and loads the whole log.
    dbcbmethCloseUp(QString());
    dbcbmeth->setFocus();
    ApplyLanguageCharset(this);
}

void TfrmInternetLogs::dbcbmethCloseUp(const QString& method) {
    // Keeps the chooser in step when the method comes from code. A method not in the list leaves
    // the chooser as it is, but its rows are read all the same.
    const int at = dbcbmeth->findText(method, Qt::MatchExactly);
    if (at >= 0) dbcbmeth->setCurrentIndex(at);
    // Emptied before the read, so a failed one shows an empty grid and not the rows of the method
    // chosen before.
    rows_.clear();
    guarded([&] { rows_ = online::ReadInternetLog(data_, method); }, kMsgReadFailed, lcInternetLogsForm());
    showRows();
}

void TfrmInternetLogs::showRows() {
    // Clearing the grid and selecting a row would each raise itemSelectionChanged while grid and
    // rows_ are out of step. The signals are held back, and showResponse is called once by hand at
    // the end.
    const QSignalBlocker quiet(DBGridLog);
    DBGridLog->clearContents();
    DBGridLog->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const online::InternetLogRow& row = rows_[size_t(r)];
        const QStringList cells{row.date.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")), row.path, row.method,
                                row.request.left(kRequestShown)};
        for (int c = 0; c < int(cells.size()); ++c) DBGridLog->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        // The grid shows the request cut; the whole of it shows when the pointer rests on it.
        if (row.request.size() > kRequestShown) DBGridLog->item(r, 3)->setToolTip(row.request);
    }
    // selectRow also makes row 0 the current row, which is what showResponse reads.
    if (!rows_.empty()) DBGridLog->selectRow(0);
    showResponse();
}

// Grid row r stands for rows_[r], so sorting the grid alone would show the wrong reply. With no
// rows currentRow() is -1, and the range check turns that into an empty text.
void TfrmInternetLogs::showResponse() {
    const int r = DBGridLog->currentRow();
    mResponse->setPlainText(r >= 0 && r < int(rows_.size()) ? rows_[size_t(r)].response : QString());
}

}  // namespace vd
