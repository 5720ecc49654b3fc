#include "core/ui/login_history_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/users/login_history.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {
// Short enough for the grid's narrow columns.
QString moment(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("dd/MM/yy hh:mm")) : QString(); }
}  // namespace

TfrmLoginHistory::TfrmLoginHistory(TData& data, std::optional<int> userNumber, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmLoginHistory"));
    resize(424, 427);
    ApplyLanguageCharset(this);
    setWindowTitle(GetCaption(78));

    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels({GetCaption(1), QStringLiteral("Login"), QStringLiteral("Logoff")});
    for (const LoginHistoryRow& r : LoadLoginHistory(data, userNumber))
        model_->appendRow({new QStandardItem(r.name), new QStandardItem(moment(r.logOn)), new QStandardItem(moment(r.logOff))});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setWordWrap(false);
    DBGrid1->setColumnWidth(0, 164);
    DBGrid1->setColumnWidth(1, 111);
    DBGrid1->setColumnWidth(2, 101);

    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(bbClose, &QPushButton::clicked, this, &TfrmLoginHistory::bbCloseClick);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DBGrid1, 1);
    all->addLayout(bottom);

    const QRect area = owner ? owner->frameGeometry()
                             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid()) move(area.center() - rect().center());
}

void TfrmLoginHistory::bbCloseClick() { close(); }

}  // namespace vd
