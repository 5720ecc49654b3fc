#include "reservations/ui/client_option_dialog.h"

#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"
#include "resources/resource_prices.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kWindowColor = 13680815;
constexpr int kHeaderColor = 10583664;
}  // namespace

TfrmCliSelOpt::TfrmCliSelOpt(const QStringList& options, int nativeLang, QWidget* owner) : QDialog(owner), options_(options) {
    setObjectName(QStringLiteral("frmCliSelOpt"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(547, 355);
    const QString header = cssColor(kHeaderColor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colorFromWindows(kWindowColor));
    setPalette(p);

    auto* root = new QVBoxLayout(this);
    dxShedule = new QTableWidget(static_cast<int>(options_.size()), 1, this);
    dxShedule->setObjectName(QStringLiteral("dxShedule"));
    dxShedule->setHorizontalHeaderItem(0, new QTableWidgetItem(GetCaptionNative(1916, nativeLang)));
    dxShedule->setColumnWidth(0, 512);
    dxShedule->verticalHeader()->setDefaultSectionSize(40);
    dxShedule->verticalHeader()->hide();
    dxShedule->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxShedule->setSelectionMode(QAbstractItemView::SingleSelection);
    dxShedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxShedule->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxShedule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxShedule->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(header));
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) dxShedule->setItem(i, 0, new QTableWidgetItem(options_[i]));
    if (!options_.isEmpty()) dxShedule->selectRow(0);
    root->addWidget(dxShedule, 1);
    btSelect = new QPushButton(GetCaptionNative(176, nativeLang), this);
    btSelect->setObjectName(QStringLiteral("btSelect"));
    btSelect->setMinimumHeight(40);
    btSelect->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(header));
    root->addWidget(btSelect);
    connect(btSelect, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmCliSelOpt::selectedIndex() const {
    const int row = dxShedule->currentRow();
    if (options_.isEmpty()) return -1;
    return row >= 0 && row < static_cast<int>(options_.size()) ? row : 0;
}

QString TfrmCliSelOpt::selectedOption() const {
    const int i = selectedIndex();
    return i >= 0 ? options_[i] : QString();
}

std::optional<QString> ChooseResourceOption(const TData& data, QWidget* owner, int resId, int nativeLang) {
    const QStringList options = ResourceOptions(data, resId);
    if (options.isEmpty()) return std::nullopt;
    TfrmCliSelOpt form(options, nativeLang, owner);
    form.exec();
    return form.selectedOption();
}

}  // namespace vd
