#include "pos/ui/payment_form_methods.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"
#include "ledger/pos_dialogs.h"
#include "memberships/inscription_types.h"
#include "pos/basket.h"
#include "pos/payment_screen.h"
#include "pos/pos_log.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/product_picker_form.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/pos_choice_form.h"
#include "ledger/cash_sessions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

}  // namespace

// ---- TfrmEdSpecPay ----------------------------------------------------------------------------

TfrmEdSpecPay::TfrmEdSpecPay(TData& data, int id, QWidget* parent) : QDialog(parent), data_(data), id_(id) {
    setObjectName(QStringLiteral("frmEdSpecPay"));
    setWindowTitle(GetCaption(457));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    DBEdDescr = new QLineEdit(this);
    DBEdDescr->setObjectName(QStringLiteral("DBEdDescr"));
    DBEdDescr->setMaxLength(32);
    form->addRow(GetCaption(217), DBEdDescr);
    chbClosepay = new QCheckBox(GetCaption(458), this);
    chbClosepay->setObjectName(QStringLiteral("chbClosepay"));
    chbsubstr = new QCheckBox(GetCaption(459), this);
    chbsubstr->setObjectName(QStringLiteral("chbsubstr"));
    DBCBPrintTicket = new QCheckBox(GetCaption(596), this);
    DBCBPrintTicket->setObjectName(QStringLiteral("DBCBPrintTicket"));
    DBCBGivePoints = new QCheckBox(GetCaption(1620), this);
    DBCBGivePoints->setObjectName(QStringLiteral("DBCBGivePoints"));
    for (QCheckBox* c : {chbClosepay, chbsubstr, DBCBPrintTicket, DBCBGivePoints}) form->addRow(QString(), c);
    dbbk = new QComboBox(this);
    dbbk->setObjectName(QStringLiteral("dbbk"));
    DBBkBy = new QComboBox(this);
    DBBkBy->setObjectName(QStringLiteral("DBBkBy"));
    std::vector<IdName> ledgers;
    guarded([&] { ledgers = listBookkeepingNumbers(data_, false); }, kMsgReadFailed, lcPos());
    for (QComboBox* c : {dbbk, DBBkBy}) {
        c->addItem(QString(), 0);
        for (const IdName& l : ledgers) c->addItem(QStringLiteral("%1 %2").arg(l.ID).arg(l.Name), l.ID);
    }
    auto* lbbk = new QLabel(GetCaption(795), this);
    form->addRow(lbbk, dbbk);
    form->addRow(GetCaption(796), DBBkBy);
    DBEdEurGet = new QDoubleSpinBox(this);
    DBEdEurGet->setObjectName(QStringLiteral("DBEdEurGet"));
    DBEdEurGet->setRange(0, 99999);
    DBEdEurGet->setDecimals(2);
    auto* lbEurGet = new QLabel(GetCaption(1819), this);
    form->addRow(lbEurGet, DBEdEurGet);

    dbPOS = table(this, "dbPOS", {GetCaption(345), GetCaption(1212)});
    root->addWidget(dbPOS, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbSave = button(this, "bbSave", GetCaption(29));
    bbSave->setDefault(true);
    bbClose = button(this, "bbClose", GetCaption(31));
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);

    int type = kUserPayMethodType;
    DBCBGivePoints->setChecked(true);
    if (id_ > 0) {
        guarded([&] {
            const std::optional<StoredPayMethod> m = ReadPayMethod(data_, id_);
            if (!m) return;
            type = m->type;
            DBEdDescr->setText(PaymentMethodListName(id_, m->edit.name));
            chbClosepay->setChecked(m->edit.closePayScreen);
            chbsubstr->setChecked(m->edit.subsFromMain);
            DBCBPrintTicket->setChecked(m->edit.printTicket);
            DBCBGivePoints->setChecked(m->edit.givePoints);
            // A number no longer in the list is kept as it is stored.
            for (const auto& [box, value] : {std::pair{dbbk, m->edit.bkNr}, std::pair{DBBkBy, m->edit.bkNrBy}}) {
                if (box->findData(value) < 0) box->addItem(QString::number(value), value);
                box->setCurrentIndex(box->findData(value));
            }
            DBEdEurGet->setValue(m->edit.rate.toDouble());
        }, kMsgReadFailed, lcPos());
    }
    // Only the club's own and the points method are named and set up here; the others are fixed.
    const bool ownKind = type == kUserPayMethodType || type == kLoyaltyPayMethodType;
    ownKind_ = ownKind;
    DBEdDescr->setReadOnly(!ownKind);
    chbClosepay->setVisible(ownKind);
    chbsubstr->setVisible(ownKind);
    lbbk->setVisible(type == 1);
    dbbk->setVisible(type == 1);
    lbEurGet->setVisible(type == kTokenPayMethodType);
    DBEdEurGet->setVisible(type == kTokenPayMethodType);
    dbPOS->setVisible(id_ > 0);
    if (id_ > 0) showAvailability();

    connect(dbPOS, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 1) toggleAvailability(row);
    });
    dbPOS->installEventFilter(this);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdSpecPay::save);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    DBEdDescr->setFocus();
}

void TfrmEdSpecPay::showAvailability() {
    std::vector<PayMethodAvailability> rows;
    guarded([&] { rows = EnsureAvailabilityRows(data_, id_); }, kMsgSaveFailed, lcPos());
    dbPOS->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* name = new QTableWidgetItem(rows[size_t(i)].name);
        name->setData(Qt::UserRole, rows[size_t(i)].pos);
        dbPOS->setItem(i, 0, name);
        // A box, checked while the method is available there.
        dbPOS->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].available ? QStringLiteral("\u2611") : QStringLiteral("\u2610")));
    }
}

void TfrmEdSpecPay::toggleAvailability(int row) {
    if (row < 0 || row >= dbPOS->rowCount() || !dbPOS->item(row, 0)) return;
    const int pos = dbPOS->item(row, 0)->data(Qt::UserRole).toInt();
    guarded([&] { ToggleAvailability(data_, id_, pos); }, kMsgSaveFailed, lcPos());
    showAvailability();
    dbPOS->setCurrentCell(row, 1);
}

bool TfrmEdSpecPay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbPOS && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        toggleAvailability(dbPOS->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEdSpecPay::save() {
    // A method without a name would sit on an empty special key, which pays nothing.
    if (ownKind_ && DBEdDescr->text().trimmed().isEmpty()) {
        ShowInfoMessage(11);
        DBEdDescr->setFocus();
        return;
    }
    PayMethodEdit e;
    e.name = DBEdDescr->text().trimmed();
    e.closePayScreen = chbClosepay->isChecked();
    e.subsFromMain = chbsubstr->isChecked();
    e.printTicket = DBCBPrintTicket->isChecked();
    e.givePoints = DBCBGivePoints->isChecked();
    e.bkNr = dbbk->currentData().toInt();
    e.bkNrBy = DBBkBy->currentData().toInt();
    e.rate = RoundToCents(DBEdEurGet->value());
    const bool saved = guarded([&] {
        if (id_ > 0) SavePayMethod(data_, id_, e);
        else id_ = AddUserPayMethod(data_, e);
    }, kMsgSaveFailed, lcPos());
    if (saved) accept();
}

// ---- TfrmSpecPayList --------------------------------------------------------------------------

TfrmSpecPayList::TfrmSpecPayList(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmSpecPayList"));
    setWindowTitle(GetCaption(455));
    auto* root = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    sbNew = button(this, "sbNew", GetCaption(27));
    sbEdit = button(this, "sbEdit", GetCaption(26));
    sbDel = button(this, "sbDel", GetCaption(34));
    sbNew->setToolTip(GetCaption(27));
    sbEdit->setToolTip(GetCaption(26));
    sbDel->setToolTip(GetCaption(34));
    for (QPushButton* b : {sbNew, sbEdit, sbDel}) tools->addWidget(b);
    tools->addStretch(1);
    root->addLayout(tools);
    DBGridpayments = table(this, "DBGridpayments", {GetCaption(217)});
    root->addWidget(DBGridpayments, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bbClose = button(this, "bbClose", GetCaption(92));
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    resize(360, 420);

    connect(sbNew, &QPushButton::clicked, this, [this] { edit(0); });
    connect(sbEdit, &QPushButton::clicked, this, [this] {
        if (currentId() > 0) edit(currentId());
    });
    connect(DBGridpayments, &QTableWidget::cellDoubleClicked, this, [this] {
        if (currentId() > 0) edit(currentId());
    });
    connect(sbDel, &QPushButton::clicked, this, [this] {
        const int id = currentId();
        if (id <= 0) return;
        guarded([&] { DeleteUserPayMethod(data_, id); }, kMsgSaveFailed, lcPos());
        reload();
    });
    connect(DBGridpayments, &QTableWidget::currentCellChanged, this, [this] { UpdateDeleteButton(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    reload();
    DBGridpayments->setFocus();
}

void TfrmSpecPayList::reload(int selectId) {
    guarded([&] { rows_ = ReadPayMethods(data_); }, kMsgReadFailed, lcPos());
    DBGridpayments->setRowCount(int(rows_.size()));
    int select = rows_.empty() ? -1 : 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const PayMethodInfo& m = rows_[size_t(i)];
        DBGridpayments->setItem(i, 0, new QTableWidgetItem(PaymentMethodListName(m.id, m.name)));
        if (m.id == selectId) select = i;
    }
    DBGridpayments->setCurrentCell(select, 0);
    UpdateDeleteButton();
}

int TfrmSpecPayList::currentId() const {
    const int row = DBGridpayments->currentRow();
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : 0;
}

int TfrmSpecPayList::currentType() const {
    const int row = DBGridpayments->currentRow();
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].type : -1;
}

void TfrmSpecPayList::UpdateDeleteButton() {
    sbDel->setVisible(currentType() == kUserPayMethodType);
}

void TfrmSpecPayList::edit(int id) {
    TfrmEdSpecPay editor(data_, id, this);
    editor.exec();
    reload(editor.methodId());
}

// ---- TfrmPayCardLayout ------------------------------------------------------------------------

TfrmPayCardLayout::TfrmPayCardLayout(TData& data, int pos, QWidget* parent) : QDialog(parent), data_(data), pos_(pos) {
    setObjectName(QStringLiteral("frmPayCardLayout"));
    setWindowTitle(GetCaption(1699));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(GetCaption(1700), this));
    auto* cards = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "pmbtn" + QByteArray::number(i + 1);
        QPushButton* b = button(this, name.constData(), QString::number(i + 1));
        b->setMinimumSize(90, 56);
        b->setIconSize(QSize(62, 40));
        pmbtn[size_t(i)] = b;
        cards->addWidget(b, i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int row = sl->currentRow();
            const int chosen = row >= 0 && sl->item(row, 1) ? sl->item(row, 1)->text().toInt() : 0;
            CardLayoutEditor e;
            if (guarded([&] { e = ClickLayoutButton(data_, pos_, i + 1, chosen); }, kMsgSaveFailed, lcPos())) showLayout(e);
        });
    }
    root->addLayout(cards);
    root->addWidget(new QLabel(GetCaption(25), this));
    sl = table(this, "sl", {GetCaption(217), QStringLiteral("#")});
    root->addWidget(sl, 1);
    auto* bottom = new QHBoxLayout;
    // The numbers 502 and 259 carry other screens' texts here.
    bbClear = button(this, "bbClear", GetCaption(4650));
    BBdEFAULT = button(this, "BBdEFAULT", GetCaption(4651));
    bbClose = button(this, "bbClose", GetCaption(92));
    bottom->addWidget(bbClear);
    bottom->addWidget(BBdEFAULT);
    bottom->addStretch(1);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(bbClear, &QPushButton::clicked, this, [this] {
        CardLayoutEditor e;
        if (guarded([&] { e = ClearCardLayout(data_, pos_); }, kMsgSaveFailed, lcPos())) showLayout(e);
    });
    connect(BBdEFAULT, &QPushButton::clicked, this, [this] {
        CardLayoutEditor e;
        if (guarded([&] { e = DefaultCardLayout(data_, pos_); }, kMsgSaveFailed, lcPos())) showLayout(e);
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    CardLayoutEditor e;
    guarded([&] {
        for (const PayMethodInfo& m : ReadPayMethods(data_)) names_[m.id] = PaymentMethodListName(m.id, m.name);
        e = OpenCardLayoutEditor(data_, pos_);
    }, kMsgSaveFailed, lcPos());
    ApplyLanguageCharset(this);
    showLayout(e);
}

void TfrmPayCardLayout::showLayout(const CardLayoutEditor& editor) {
    for (size_t i = 0; i < 8; ++i) {
        QPushButton* b = pmbtn[i];
        const int method = editor.buttons[i];
        QPixmap picture;
        if (method) {
            const QString path = CardPicturePath(data_.AppDir, method);
            if (QFileInfo::exists(path)) picture.load(path);
        }
        b->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
        // Without a picture the button says which method it carries.
        b->setText(method == 0 ? QString::number(i + 1)
                               : picture.isNull() ? QStringLiteral("%1: %2").arg(i + 1).arg(names_.value(method)) : QString());
        b->setToolTip(method == 0 ? QString() : names_.value(method));
    }
    sl->setRowCount(int(editor.unplaced.size()));
    for (int i = 0; i < int(editor.unplaced.size()); ++i) {
        sl->setItem(i, 0, new QTableWidgetItem(editor.unplaced[size_t(i)].second));
        sl->setItem(i, 1, new QTableWidgetItem(QString::number(editor.unplaced[size_t(i)].first)));
    }
    if (!editor.unplaced.empty()) sl->setCurrentCell(0, 0);
}

// ---- the payment screen and the product chooser for the screens below pos ----

void installPosDialogHooks(PosDialogHooks& hooks) {
    auto options = [](QWidget* parent, int transactionNo) {
        PayDialogOptions o;
        o.parent = parent;
        o.transactionNo = transactionNo;
        return o;
    };
    hooks.payInstalments = [options](TData& data, QWidget* parent, int member, Money amount, const std::vector<int>& rows,
                                     bool severalRows, int transactionNo) {
        return PayInstalmentsDialog(data, member, false, amount, rows, severalRows, options(parent, transactionNo));
    };
    hooks.payMembership = [options](TData& data, QWidget* parent, int member, int membershipId, Money amount, int transactionNo) {
        return PayMembershipDialog(data, member, false, membershipId, amount, options(parent, transactionNo));
    };
    hooks.payCardTopUp = [options](TData& data, QWidget* parent, int member, int transactionNo) {
        return PayCardTopUpDialog(data, member, pkClubCardCredit, Money(), options(parent, transactionNo));
    };
    hooks.payBasket = [options](TData& data, QWidget* parent, int member) {
        return PayCurrentClientBasket(data, member, options(parent, 0));
    };
    hooks.payKeyLinks = [options](TData& data, QWidget* parent, const std::vector<KeyLinkItem>& items) {
        PayDialogOptions o = options(parent, 0);
        o.onSessionDate = true;
        return PayKeyLinkDialog(data, items, o);
    };
    hooks.payReservationLine = [options](TData& data, QWidget* parent, int lineId, bool force) {
        return PayReservationLineDialog(data, lineId, force, options(parent, 0));
    };
    hooks.ensureSalesDay = [](TData& data, QWidget* parent) {
        const std::optional<CashSession> session = EnsureCashSessionOpen(
            data, false, [&data, parent](const std::optional<CashSession>&) { return OpenCashSessionByCount(data, parent); });
        return session ? session->salesDay : 0;
    };
    hooks.newTransactionNumber = [](TData& data) { return NewTransactionNumber(data); };
    hooks.chooseProduct = [](TData& data, QWidget* parent, ProductChoiceFlags flags) -> std::optional<ChosenProduct> {
        ProductPickerFilter kept;
        kept.addonGroupOnly = flags.addonGroupOnly;
        kept.serviceOnly = flags.serviceOnly;
        TfrmselProd1 picker(data, parent, kept);
        if (picker.exec() != QDialog::Accepted || picker.productId() <= 0) return std::nullopt;
        return ChosenProduct{picker.productId(), picker.productName()};
    };
    hooks.readyToTakePayment = [](TData& data, QWidget* parent) {
        if (!EnsureWorkstationPointOfSale(data, parent)) return false;
        bool open = false;
        guarded([&] { open = bool(EnsureCashSessionOpen(data, false, [&](const std::optional<CashSession>&) {
                          return OpenCashSessionByCount(data, parent);
                      })); },
                kMsgReadFailed, lcPos());
        return open;
    };
}

// ---- the settings menu ----------------------------------------------------------------------

void PaymentMethodsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    installPosDialogHooks(data.hooks().get<PosDialogHooks>());
    const WorkstationSettings& settings = context.settings;
    context.commands.setHandler(QStringLiteral("msSpecPay"), [&frame, &data] {
        TfrmSpecPayList list(data, &frame);
        list.exec();
    });
    context.commands.setHandler(QStringLiteral("msPaycardlayout"), [&frame, &data, &settings] {
        // The cards are laid out per point of sale: without one there is nothing to lay out.
        if (!EnsureWorkstationPointOfSale(data, &frame)) return;
        TfrmPayCardLayout layout(data, settings.Pos, &frame);
        layout.exec();
    });
}

}  // namespace vd
