#pragma once
// TfrmInternetLogs: the request log of the member portal's HTTP server, read only. A grid of the
// rows (by method, then in the order they came) with the request cut short, the selected row's
// whole reply beside it, and a chooser that narrows the rows to one method.
#include "online/internet_log.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmInternetLogs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInternetLogs(TData& data, QWidget* owner = nullptr);

    // The grid's request column holds this many characters of a request at most.
    static constexpr int kRequestShown = 255;

    QLabel* lbCommand = nullptr;
    QComboBox* dbcbmeth = nullptr;
    QTableWidget* DBGridLog = nullptr;
    QPlainTextEdit* mResponse = nullptr;
    QPushButton* bbClose = nullptr;

    // Narrows the rows to one method; an empty method shows them all.
    void dbcbmethCloseUp(const QString& method);

private:
    void showRows();
    void showResponse();

    TData& data_;
    std::vector<online::InternetLogRow> rows_;
};

}  // namespace vd
