#include "pos/ui/pos_editor_form.h"
#include "pos/ui/pos_choice_form.h"

#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/pos_log.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmEdPOS::TfrmEdPOS(TData& data, const PointOfSale& pos, QWidget* parent) : QDialog(parent), data_(data), pos_(pos) {
    setObjectName(QStringLiteral("frmEdPOS"));
    setWindowTitle(GetCaption(26));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DBEdit1 = new QLineEdit(pos.Name, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(32);
    DBMemo1 = new QPlainTextEdit(pos.Comments, this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    DBCheckBox1 = new QCheckBox(GetCaption(752), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setChecked(pos.Maingate);
    cbMemberIDForPDA = new QCheckBox(GetCaption(1869), this);
    cbMemberIDForPDA->setObjectName(QStringLiteral("cbMemberIDForPDA"));
    cbMemberIDForPDA->setChecked(pos.MemberIDForPDA);
    form->addRow(GetCaption(345), DBEdit1);
    form->addRow(GetCaption(22), DBMemo1);
    form->addRow(QString(), DBCheckBox1);
    form->addRow(QString(), cbMemberIDForPDA);
    root->addLayout(form);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setDefault(true);
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    keys->addWidget(bbSave);
    keys->addWidget(bbClose);
    root->addLayout(keys);
    connect(bbSave, &QPushButton::clicked, this, [this] {
        // Every list and combo names a point of sale by its name.
        if (DBEdit1->text().trimmed().isEmpty()) {
            ShowInfoMessage(11);
            DBEdit1->setFocus();
            return;
        }
        PointOfSale edited = pos_;
        edited.Name = DBEdit1->text();
        edited.Comments = DBMemo1->toPlainText();
        edited.Maingate = DBCheckBox1->isChecked();
        edited.MemberIDForPDA = cbMemberIDForPDA->isChecked();
        bool saved = false;
        guarded([&] { saved = SavePointOfSale(data_, edited); }, kMsgSaveFailed, lcPos());
        if (!saved) return;
        pos_ = edited;
        accept();
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(DBEdit1, DBMemo1);
    setTabOrder(DBMemo1, DBCheckBox1);
    setTabOrder(DBCheckBox1, cbMemberIDForPDA);
    setTabOrder(cbMemberIDForPDA, bbSave);
    setTabOrder(bbSave, bbClose);
    ApplyLanguageCharset(this);
    DBEdit1->setFocus();
}

TfrmPointsOfSales::TfrmPointsOfSales(TData& data, std::function<void()> openLayout, QWidget* parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmPointsOfSales"));
    setWindowTitle(GetCaption(344));
    auto* root = new QVBoxLayout(this);
    dbgPOS = new QTableWidget(0, 2, this);
    dbgPOS->setObjectName(QStringLiteral("dbgPOS"));
    dbgPOS->setHorizontalHeaderLabels({QStringLiteral("#"), GetCaption(345)});
    dbgPOS->verticalHeader()->hide();
    dbgPOS->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPOS->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPOS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPOS->horizontalHeader()->setStretchLastSection(true);
    dbgPOS->setMinimumSize(360, 220);
    dbgPOS->setTabKeyNavigation(false);
    root->addWidget(dbgPOS, 1);
    auto* keys = new QHBoxLayout;
    sbNew = new QPushButton(GetCaption(27), this);
    sbNew->setObjectName(QStringLiteral("sbNew"));
    sbEdit = new QPushButton(GetCaption(26), this);
    sbEdit->setObjectName(QStringLiteral("sbEdit"));
    sbLayout = new QPushButton(GetCaption(1494), this);
    sbLayout->setObjectName(QStringLiteral("sbLayout"));
    sbClose = new QPushButton(GetCaption(92), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    for (QPushButton* b : {sbNew, sbEdit, sbLayout, sbClose}) keys->addWidget(b);
    sbEdit->setDefault(true);  // Enter on the list edits the row
    root->addLayout(keys);
    connect(sbNew, &QPushButton::clicked, this, [this] { edit(PointOfSale{}); });
    connect(sbEdit, &QPushButton::clicked, this, [this] {
        const int row = dbgPOS->currentRow();
        if (row >= 0 && row < int(rows_.size())) edit(rows_[size_t(row)]);
    });
    connect(dbgPOS, &QTableWidget::cellDoubleClicked, sbEdit, &QPushButton::click);
    connect(sbLayout, &QPushButton::clicked, this, [openLayout] {
        if (openLayout) openLayout();
    });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    reload();
    dbgPOS->setFocus();
}

void TfrmPointsOfSales::reload(int select) {
    guarded([&] { rows_ = ReadPointsOfSale(data_); }, kMsgReadFailed, lcPos());
    dbgPOS->setRowCount(int(rows_.size()));
    int current = rows_.empty() ? -1 : 0;
    for (int r = 0; r < int(rows_.size()); ++r) {
        dbgPOS->setItem(r, 0, new QTableWidgetItem(QString::number(rows_[size_t(r)].Pos)));
        dbgPOS->setItem(r, 1, new QTableWidgetItem(rows_[size_t(r)].Name));
        if (rows_[size_t(r)].Pos == select) current = r;
    }
    if (current >= 0) dbgPOS->setCurrentCell(current, 1);
}

void TfrmPointsOfSales::edit(const PointOfSale& pos) {
    TfrmEdPOS form(data_, pos, this);
    if (form.exec() == QDialog::Accepted) reload(form.pointOfSale().Pos);
}

void PointsOfSaleFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TUser& user = context.user;
    CommandTable& commands = context.commands;
    // The register and the pay keys of a club without any point of sale offer this screen.
    setPointsOfSaleScreen([&commands](QWidget*) { commands.run(QStringLiteral("msPOS")); });
    QObject::connect(&frame, &QObject::destroyed, [] { setPointsOfSaleScreen({}); });
    commands.setHandler(QStringLiteral("msPOS"), [&frame, &data, &user, &commands] {
        if (user.AccessLevel < 3) {
            ShowInfoMessage(48);
            return;
        }
        TfrmPointsOfSales form(data, [&commands] { commands.run(QStringLiteral("msCRlayout")); }, &frame);
        form.exec();
    });
}

}  // namespace vd
