#pragma once
// TfrmOvervieworders: the orders overview, a fixed layout of a customer list and an order list
// with the buttons for articles, vendors and forecasts. Its lists are bound to no data and only
// Close acts. The statistics and statistics-by-customer buttons would bring up windows this
// program does not have, so they are not shown.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TfrmOvervieworders : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOvervieworders(QWidget* owner = nullptr);

    QFrame* CustPanel = nullptr;
    QLabel* lbSearch = nullptr;
    QLineEdit* EdSearch = nullptr;
    QTableWidget* CustGrid = nullptr;
    QPushButton* btDetCust = nullptr;
    QPushButton* btNewOrder = nullptr;

    QFrame* OrdersPanel = nullptr;
    QTableWidget* OrdersGrid = nullptr;
    QPushButton* btDetOrd = nullptr;

    QFrame* Panel1 = nullptr;
    QPushButton* btArticles = nullptr;
    QPushButton* btClubArt = nullptr;
    QPushButton* btStat = nullptr;
    QPushButton* btStatByCust = nullptr;
    QPushButton* sbVend = nullptr;
    QPushButton* sbForcast = nullptr;
    QPushButton* btClose = nullptr;
};

}  // namespace vd
