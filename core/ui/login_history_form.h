#pragma once
// The logins of a user (or of every user), newest first: name, login and log-off, opened from
// the users list.
#include <QDialog>
#include <optional>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmLoginHistory : public QDialog {
    Q_OBJECT
public:
    // `userNumber`: the user whose logins are shown; none shows every user's.
    TfrmLoginHistory(TData& data, std::optional<int> userNumber, QWidget* owner = nullptr);

    QTableView* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbCloseClick();

private:
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
