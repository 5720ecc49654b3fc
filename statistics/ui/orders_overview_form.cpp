#include "statistics/ui/orders_overview_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QFrame* panel(QWidget* owner, const char* name, const QRect& geometry) {
    auto* p = new QFrame(owner);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(geometry);
    return p;
}

}  // namespace

TfrmOvervieworders::TfrmOvervieworders(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmOvervieworders"));
    setWindowTitle(QStringLiteral("Overview orders"));
    setFixedSize(538, 430);

    CustPanel = panel(this, "CustPanel", QRect(6, 6, 405, 205));
    lbSearch = new QLabel(QStringLiteral("Search name"), CustPanel);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    EdSearch = new QLineEdit(CustPanel);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    lbSearch->setBuddy(EdSearch);
    CustGrid = makeReadOnlyGrid(CustPanel, "CustGrid", {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Phone")});
    CustGrid->setColumnWidth(1, 150);
    btDetCust = namedButton(CustPanel, "btDetCust", QStringLiteral("Details"));
    btNewOrder = namedButton(CustPanel, "btNewOrder", QStringLiteral("New order"));
    auto* search = new QHBoxLayout;
    search->addWidget(lbSearch);
    search->addWidget(EdSearch, 1);
    auto* custButtons = new QHBoxLayout;
    custButtons->addWidget(btDetCust);
    custButtons->addWidget(btNewOrder);
    custButtons->addStretch();
    auto* cust = new QVBoxLayout(CustPanel);
    cust->setContentsMargins(4, 4, 4, 4);
    cust->addLayout(search);
    cust->addWidget(CustGrid, 1);
    cust->addLayout(custButtons);

    OrdersPanel = panel(this, "OrdersPanel", QRect(6, 216, 405, 179));
    OrdersGrid = new QTableWidget(0, 5, OrdersPanel);
    OrdersGrid->setObjectName(QStringLiteral("OrdersGrid"));
    OrdersGrid->setHorizontalHeaderLabels({QStringLiteral("Order No"), QStringLiteral("Cust. No"), QStringLiteral("Sale date"),
                                           QStringLiteral("Amount due"), QStringLiteral("Amount paid")});
    OrdersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    OrdersGrid->verticalHeader()->hide();
    OrdersGrid->setColumnWidth(3, 80);
    OrdersGrid->setColumnWidth(4, 80);
    btDetOrd = namedButton(OrdersPanel, "btDetOrd", QStringLiteral("Details"));
    auto* ordButtons = new QHBoxLayout;
    ordButtons->addWidget(btDetOrd);
    ordButtons->addStretch();
    auto* orders = new QVBoxLayout(OrdersPanel);
    orders->setContentsMargins(4, 4, 4, 4);
    orders->addWidget(OrdersGrid, 1);
    orders->addLayout(ordButtons);

    Panel1 = panel(this, "Panel1", QRect(420, 6, 99, 389));
    btArticles = namedButton(Panel1, "btArticles", QStringLiteral("Articles"));
    btClubArt = namedButton(Panel1, "btClubArt", QStringLiteral("Club Articles"));
    btStat = namedButton(Panel1, "btStat", QStringLiteral("Statistics"));
    btStatByCust = namedButton(Panel1, "btStatByCust", QStringLiteral("Stat. by Cust."));
    sbVend = namedButton(Panel1, "sbVend", QStringLiteral("Vendors"));
    sbForcast = namedButton(Panel1, "sbForcast", QStringLiteral("Forecast"));
    btClose = namedButton(Panel1, "btClose", QStringLiteral("Close"));
    // The two statistics windows are not part of this program: their buttons are not offered.
    btStat->hide();
    btStatByCust->hide();
    auto* side = new QVBoxLayout(Panel1);
    side->setContentsMargins(4, 4, 4, 4);
    for (QPushButton* b : {btArticles, btClubArt, btStat, btStatByCust, sbVend, sbForcast}) side->addWidget(b);
    side->addStretch();
    side->addWidget(btClose);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    // The customers, then their orders, then the buttons beside them, top to bottom.
    QWidget* chain[] = {EdSearch, CustGrid, btDetCust, btNewOrder, OrdersGrid, btDetOrd, btArticles, btClubArt, sbVend, sbForcast, btClose};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    EdSearch->setFocus();
    ApplyLanguageCharset(this);
}

}  // namespace vd
