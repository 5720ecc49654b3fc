#include "memberships/ui/inscription_page.h"

#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscription_lists.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_store.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/ui/price_edit_dialog.h"
#include "memberships/ui/renewal_dialog.h"
#include "memberships/ui/stop_inscription_form.h"
#include "memberships/ui/stop_period_form.h"
#include "core/texts/return_reasons.h"
#include "ledger/cash_sessions.h"
#include "ledger/pos_dialogs.h"
#include "core/db/data_module.h"
#include "ledger/booked_payments.h"
#include "core/ui/ret_reason_form.h"
#include "memberships/contract_reservations.h"
#include "resources/inscription_bookings.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kYes = 6;
constexpr int kCapPrintInscriptionContract = 736;
constexpr int kMsgNoPointOfSale = 35;

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    v->setTabKeyNavigation(false);
    return v;
}

}  // namespace

TInscriptionPage::TInscriptionPage(TData& data, MemberContext& member, QWidget* parent)
    : QWidget(parent), data_(data), member_(member) {
    setObjectName(QStringLiteral("tbinscriptionContent"));
    askStopReason = [this] {
        TfrmRetReason form(data_, kCommentGroupClosing, this);
        form.exec();
        return form.reasonId();
    };
    askStopDate = [this](const QDate& offered) -> std::optional<QDate> {
        TfrmStopInscr form(offered, this);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        return form.stopDate();
    };
    openInscriptionForm = [this](int memberNumber, int inscriptionId) {
        InscriptionFormKeys keys;
        keys.memberNumber = memberNumber;
        keys.inscriptionId = inscriptionId;
        TfrmInscr form(data_, inscriptionId == 0, false, keys, this);
        attachStandardInscriptionSave(form, data_);
        form.exec();
    };
    openStopPeriodForm = [this](int memberNumber, int inscriptionId) {
        TfrmStopPeriod form(data_, memberNumber, inscriptionId, this);
        return form.exec() == QDialog::Accepted;
    };
    openPriceEdit = [this](int memberNumber, const InscriptionPaymentRow& row) {
        return EditPaymentRowPrice(data_, memberNumber, row, this);
    };
    buildUi();
    connect(&member_, &MemberContext::currentChanged, this, [this](int) { ShowInscriptions(); });
    ShowInscriptions();
}

void TInscriptionPage::buildUi() {
    auto* layout = new QVBoxLayout(this);
    lbMember = new QLabel(this);
    lbMember->setObjectName(QStringLiteral("lbMember"));
    QFont f = lbMember->font();
    f.setBold(true);
    lbMember->setFont(f);
    layout->addWidget(lbMember);

    inscriptions_ = new QStandardItemModel(0, 10, this);
    const int aboTitles[] = {41, 1423, 42, 43, 144, 1595, 195, 196, 174, 86};
    for (int i = 0; i < 10; ++i) inscriptions_->setHeaderData(i, Qt::Horizontal, GetCaption(aboTitles[i]));
    DBGridAbo = grid(this, "DBGridAbo", inscriptions_);
    DBGridAbo->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(DBGridAbo, 2);

    auto* actions = new QHBoxLayout;
    btnNewAbo = button(this, "btnNewAbo", 3350);
    btnEditAbo = button(this, "btnEditAbo", 3351);
    btnDelAbo = button(this, "btnDelAbo", 3352);
    fcbClose = button(this, "fcbClose", 3353);
    shbHold = button(this, "shbHold", 3355);
    shbRelease = button(this, "shbRelease", 3356);
    fcbPay = button(this, "fcbPay", 3354);
    sbAddToClub = button(this, "sbAddToClub", 3357);
    sbRenewIns = button(this, "sbRenewIns", 3360);
    bbEdPrice = button(this, "bbEdPrice", 777);
    bbEdPrice->setToolTip(GetCaption(777));
    connect(bbEdPrice, &QPushButton::clicked, this, &TInscriptionPage::bbEdPriceClick);
    sbPrintInscrCont = button(this, "sbPrintInscrCont", kCapPrintInscriptionContract);
    sbPrintInscrCont->setToolTip(GetCaption(kCapPrintInscriptionContract));
    connect(sbPrintInscrCont, &QPushButton::clicked, this, &TInscriptionPage::sbPrintInscrContClick);
    sbPrintConfirmLetter = button(this, "sbPrintConfirmLetter", 5570);
    connect(sbPrintConfirmLetter, &QPushButton::clicked, this, &TInscriptionPage::sbPrintConfirmLetterClick);
    for (QPushButton* b : {btnNewAbo, btnEditAbo, btnDelAbo, fcbClose, shbHold, shbRelease, sbRenewIns, fcbPay, bbEdPrice, sbAddToClub,
                           sbPrintInscrCont, sbPrintConfirmLetter})
        actions->addWidget(b);
    actions->addStretch(1);
    layout->addLayout(actions);

    auto* rowsTitle = new QLabel(GetCaption(3358), this);
    layout->addWidget(rowsTitle);
    payments_ = new QStandardItemModel(0, 9, this);
    const int payTitles[] = {207, 208, 171, 406, 205, 877, 320, 363, 1836};
    for (int i = 0; i < 9; ++i) payments_->setHeaderData(i, Qt::Horizontal, GetCaption(payTitles[i]));
    DBGridInsPay = grid(this, "DBGridInsPay", payments_);
    DBGridInsPay->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rowsTitle->setBuddy(DBGridInsPay);
    layout->addWidget(DBGridInsPay, 3);

    // The stop periods of the member.
    auto* stopTitle = new QLabel(GetCaption(202), this);
    layout->addWidget(stopTitle);
    stops_ = new QStandardItemModel(0, 5, this);
    const int stopTitles[] = {114, 115, 199, 5443, 5444};
    for (int i = 0; i < 5; ++i) stops_->setHeaderData(i, Qt::Horizontal, GetCaption(stopTitles[i]));
    dxDBGridStop = grid(this, "dxDBGridStop", stops_);
    dxDBGridStop->setSelectionMode(QAbstractItemView::SingleSelection);
    stopTitle->setBuddy(dxDBGridStop);
    layout->addWidget(dxDBGridStop, 1);
    auto* stopRow = new QHBoxLayout;
    lbStopSums = new QLabel(this);
    lbStopSums->setObjectName(QStringLiteral("lbStopSums"));
    DBEdit29 = new QLabel(this);
    DBEdit29->setObjectName(QStringLiteral("DBEdit29"));
    cbShowAll = new QCheckBox(GetCaption(5442), this);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    sbNewSP = button(this, "sbNewSP", 5440);
    sbDeleteSp = button(this, "sbDeleteSp", 5441);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit29, lbStopSums, cbShowAll, sbNewSP, sbDeleteSp}) stopRow->addWidget(w);
    stopRow->insertStretch(2, 1);
    layout->addLayout(stopRow);
    connect(cbShowAll, &QCheckBox::toggled, this, [this] {
        ShowStopPeriods();
        if (stops_->rowCount() > 0)
            dxDBGridStop->selectionModel()->setCurrentIndex(stops_->index(stops_->rowCount() - 1, 0),
                                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    connect(sbNewSP, &QPushButton::clicked, this, &TInscriptionPage::sbNewSPClick);
    connect(sbDeleteSp, &QPushButton::clicked, this, &TInscriptionPage::sbDeleteSpClick);
    connect(dxDBGridStop->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& at) {
        QString reason;
        const int row = at.isValid() ? at.row() : -1;
        if (row >= 0 && row < int(stopRows_.size()) && stopRows_[size_t(row)].StopReason > 0)
            guarded([&] { reason = stopReasonText(data_, stopRows_[size_t(row)].StopReason); }, kMsgReadFailed, lcMembers());
        DBEdit29->setText(reason);
    });

    connect(btnNewAbo, &QPushButton::clicked, this, &TInscriptionPage::btnNewAboClick);
    connect(btnEditAbo, &QPushButton::clicked, this, &TInscriptionPage::btnEditAboClick);
    connect(btnDelAbo, &QPushButton::clicked, this, &TInscriptionPage::btnDelAboClick);
    connect(fcbClose, &QPushButton::clicked, this, &TInscriptionPage::fcbCloseClick);
    connect(fcbPay, &QPushButton::clicked, this, &TInscriptionPage::fcbPayClick);
    connect(shbHold, &QPushButton::clicked, this, &TInscriptionPage::shbHoldClick);
    connect(shbRelease, &QPushButton::clicked, this, &TInscriptionPage::shbReleaseClick);
    connect(sbAddToClub, &QPushButton::clicked, this, &TInscriptionPage::sbAddToClubClick);
    connect(sbRenewIns, &QPushButton::clicked, this, &TInscriptionPage::sbRenewInsClick);
    // Enter or a double click on an inscription opens it in the form.
    connect(DBGridAbo, &QTableView::activated, this, [this] { btnEditAboClick(); });
    connect(DBGridAbo->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        ShowPaymentRows();
        updateButtons();
    });
    // Tab order: the inscriptions, their actions, the payment rows.
    QWidget* order[] = {DBGridAbo, btnNewAbo, btnEditAbo, btnDelAbo, fcbClose, shbHold, shbRelease, sbRenewIns, fcbPay, sbAddToClub,
                        DBGridInsPay, dxDBGridStop, cbShowAll, sbNewSP, sbDeleteSp};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    setPaymentScreen({});
}

void TInscriptionPage::setPaymentScreen(std::function<bool(const PaymentRequest&)> screen) {
    paymentScreen = std::move(screen);
    for (QPushButton* b : {fcbPay, sbAddToClub}) {
        b->setEnabled(bool(paymentScreen));
        b->setToolTip(paymentScreen ? QString() : GetMessageText(501));
    }
}

void TInscriptionPage::ShowInscriptions() {
    const int keep = currentInscriptionId();
    records_.clear();
    const int number = member_.current();
    guarded([&] {
        lbMember->clear();
        if (number > 0) {
            lbMember->setText(QStringLiteral("%1  (%2)").arg(memberDisplayName(data_, number)).arg(number));
            records_ = readClientInscriptions(data_, number);
        }
    }, kMsgReadFailed, lcMembers());
    inscriptions_->removeRows(0, inscriptions_->rowCount());
    int focus = records_.empty() ? -1 : int(records_.size()) - 1;
    for (size_t i = 0; i < records_.size(); ++i) {
        const InscriptionRecord& r = records_[i];
        // The grid's columns are the inscription's shown fields: type, club, dates, total
        // price, amount due, booked but not paid, visit limit, visits done and status.
        InscriptionShownFields f;
        guarded([&] { f = loadInscriptionShownFields(data_, r, InscriptionViewState{}); }, kMsgReadFailed, lcMembers());
        const QStringList cells = InscriptionGridCells(r, f, true);
        QList<QStandardItem*> items;
        for (const QString& c : cells) items << new QStandardItem(c);
        items.front()->setData(r.ID.value_or(0), Qt::UserRole);
        inscriptions_->appendRow(items);
        if (r.ID && *r.ID == keep) focus = int(i);
    }
    if (focus >= 0) DBGridAbo->selectionModel()->setCurrentIndex(inscriptions_->index(focus, 0),
                                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ShowPaymentRows();
    ShowStopPeriods();
    updateButtons();
}

void TInscriptionPage::ShowPaymentRows() {
    rows_.clear();
    payments_->removeRows(0, payments_->rowCount());
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !in->ID) return;
    guarded([&] { rows_ = readInscriptionPaymentRows(data_, *in->ID, in->TypeDef > 0 ? in->TypeDef : 1); }, kMsgReadFailed,
            lcMembers());
    for (const InscriptionPaymentRow& r : rows_) {
        const QStringList cells = {r.PeriodStr,
                                   dateText(r.ActDate),
                                   FormatMoney(r.AmountInclVAT),
                                   r.AmountpaidShow ? FormatMoney(*r.AmountpaidShow) : QString(),
                                   r.StatusStr,
                                   r.InvoiceStr,
                                   r.BatchID ? QString::number(*r.BatchID) : QString(),
                                   dateText(r.CloseDate),
                                   QString::number(r.RejectCnt)};
        QList<QStandardItem*> items;
        for (const QString& c : cells) items << new QStandardItem(c);
        payments_->appendRow(items);
    }
}

int TInscriptionPage::currentInscriptionId() const {
    const QModelIndex i = DBGridAbo ? DBGridAbo->currentIndex() : QModelIndex();
    if (!i.isValid()) return 0;
    return inscriptions_->index(i.row(), 0).data(Qt::UserRole).toInt();
}

std::optional<InscriptionRecord> TInscriptionPage::currentInscription() const {
    const int id = currentInscriptionId();
    for (const InscriptionRecord& r : records_)
        if (r.ID && *r.ID == id) return r;
    return std::nullopt;
}

void TInscriptionPage::ShowStopPeriods() {
    const int keep = currentStopPeriodId();
    stopRows_.clear();
    const int number = member_.current();
    if (number > 0)
        guarded([&] { stopRows_ = ListedStopPeriods(data_, number, today(), cbShowAll->isChecked()); }, kMsgReadFailed,
                lcMembers());
    stops_->removeRows(0, stops_->rowCount());
    int days = 0, collected = 0, focus = stopRows_.empty() ? -1 : 0;
    for (size_t i = 0; i < stopRows_.size(); ++i) {
        const StopPeriodListRow& s = stopRows_[i];
        const QString until = s.OnCheckin && !s.DateUntil.isValid() ? GetCaption(763) : dateText(s.DateUntil);
        const QStringList cells = {dateText(s.DateFrom), until, s.SkipPayments ? QString::number(*s.SkipPayments) : QString(),
                                   s.days() > 0 ? QString::number(s.days()) : QString(), QString::number(s.DaysForReduction)};
        QList<QStandardItem*> items;
        for (const QString& c : cells) items << new QStandardItem(c);
        items.front()->setData(s.ID, Qt::UserRole);
        stops_->appendRow(items);
        days += s.days();
        collected += s.DaysForReduction;
        if (s.ID == keep) focus = int(i);
    }
    lbStopSums->setText(QStringLiteral("%1: %2   %3: %4").arg(GetCaption(5443)).arg(days).arg(GetCaption(5444)).arg(collected));
    if (focus >= 0)
        dxDBGridStop->selectionModel()->setCurrentIndex(stops_->index(focus, 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else DBEdit29->clear();
    sbNewSP->setEnabled(number > 0);
    sbDeleteSp->setEnabled(!stopRows_.empty());
}

int TInscriptionPage::currentStopPeriodId() const {
    if (!dxDBGridStop) return 0;
    const QModelIndex at = dxDBGridStop->currentIndex();
    return at.isValid() ? stops_->index(at.row(), 0).data(Qt::UserRole).toInt() : 0;
}

void TInscriptionPage::sbNewSPClick() {
    const int number = member_.current();
    if (number <= 0 || !openStopPeriodForm) return;
    const bool saved = openStopPeriodForm(number, currentInscriptionId());
    ShowStopPeriods();
    if (saved) changed();
}

void TInscriptionPage::sbDeleteSpClick() {
    const int id = currentStopPeriodId();
    if (id <= 0 || ConfirmDeleteMessage(kMsgConfirmDeleteStop) != kYes) return;
    StopPeriodDeleteResult deleted;
    if (!guarded([&] { deleted = DeleteStopPeriod(data_, id); }, kMsgSaveFailed, lcMembers())) return;
    if (!deleted) ShowInfoMessage(kMsgStopChangedElsewhere);
    if (deleted.notice != 0) {
        MessageBoxPlan plan = planInfoMessage(deleted.notice);
        plan.text = plan.text.arg(deleted.keptInscription);
        ShowMessagePlan(plan);
    }
    ShowStopPeriods();
    changed();
}

void TInscriptionPage::updateButtons() {
    const std::optional<InscriptionRecord> in = currentInscription();
    btnNewAbo->setEnabled(member_.current() > 0);
    sbPrintConfirmLetter->setEnabled(member_.current() > 0);
    for (QPushButton* b : {btnEditAbo, btnDelAbo, fcbClose}) b->setEnabled(in.has_value());
    sbPrintInscrCont->setEnabled(in && in->ID);
    shbHold->setEnabled(in && in->Status == kInscrActive);
    shbRelease->setEnabled(in && in->Status == kInscrOnHold);
    sbRenewIns->setVisible(in && renewButtonVisible(true, *in));
}

void TInscriptionPage::sbRenewInsClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !in->ID) return;
    if (RenewShownInscription(this, data_, ws(), *in->ID) > 0) changed();
}

void TInscriptionPage::sbPrintConfirmLetterClick() {
    const int number = member_.current();
    if (number <= 0) return;
    const auto& print = data_.hooks().get<ConfirmationLetterHooks>().printConfirmationLetters;
    if (!print) {
        ShowInfoMessage(501);
        return;
    }
    print(data_, this, number);
}

void TInscriptionPage::sbPrintInscrContClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !in->ID || member_.current() <= 0) return;
    const auto& print = data_.hooks().get<InscriptionContractHooks>().printContract;
    if (!print) {
        ShowInfoMessage(501);
        return;
    }
    print(data_, this, member_.current(), *in->ID, InscriptionContractKind(rows_, in->TypeDef > 0 ? in->TypeDef : 1));
}

void TInscriptionPage::changed() {
    ShowInscriptions();
    if (memberChanged) memberChanged(member_.current());
}

void TInscriptionPage::btnNewAboClick() {
    if (member_.current() <= 0 || !openInscriptionForm) return;
    openInscriptionForm(member_.current(), 0);
    changed();
}

void TInscriptionPage::btnEditAboClick() {
    const int id = currentInscriptionId();
    if (id == 0 || !openInscriptionForm) return;
    openInscriptionForm(member_.current(), id);
    changed();
}

void TInscriptionPage::btnDelAboClick() {
    const int id = currentInscriptionId();
    if (id == 0) return;
    AskAndDeleteInscription(data_, id, true, today());
    changed();
}

void TInscriptionPage::fcbCloseClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !in->ID) return;
    if (AskAndCloseInscription(data_, *in, today(), askStopReason, askStopDate, member_.current())) changed();
}

bool AskAndDeleteInscription(TData& data, int inscriptionId, bool fromMemberPage, const QDate& today) {
    if (ConfirmDeleteMessage(kMsgConfirmDeleteInscription) != kYes) return false;
    DeleteInscriptionRequest request;
    request.inscriptionId = inscriptionId;
    request.fromMemberPage = fromMemberPage;
    bool hasBookings = false;
    if (!guarded([&] { hasBookings = InscriptionHasBookings(data, inscriptionId); }, kMsgReadFailed, lcMembers())) return false;
    if (hasBookings) request.deleteBookings = ConfirmMessage(kMsgConfirmDeleteBookings) == kYes;
    DeleteInscriptionResult result;
    guarded([&] { result = DeleteInscription(data, request, ws(), today); }, kMsgSaveFailed, lcMembers());
    if (result.message != 0) ShowInfoMessage(result.message);
    return result.deleted;
}

bool AskAndCloseInscription(TData& data, const InscriptionRecord& in, const QDate& today, const std::function<int()>& askReason,
                            const std::function<std::optional<QDate>(const QDate&)>& askDate, int logClient) {
    if (!in.ID) return false;
    const int refusal = closeRefusal(in, today);
    if (refusal > 0) {
        ShowInfoMessage(refusal);
        return false;
    }
    if (refusal < 0) return false;
    if (ConfirmMessage(kMsgConfirmClose) != kYes) return false;
    const int reason = askReason ? askReason() : -1;
    if (reason < 0) return false;
    const std::optional<QDate> stop = askDate ? askDate(offeredStopDate(in)) : std::nullopt;
    if (!stop) return false;  // a cancelled date changes nothing
    CloseInscriptionRequest request;
    request.inscriptionId = *in.ID;
    request.reason = reason;
    request.stopDate = *stop;
    request.stopLaterInscriptions = ws().StopAllInscriptionsAfterSelectedDate;
    request.logClient = logClient;
    return guarded([&] { CloseInscription(data, request); }, kMsgSaveFailed, lcMembers());
}

bool AskAndMoveHold(TData& data, const InscriptionRecord& in, bool hold, int logClient) {
    if (!in.ID || in.Status != (hold ? kInscrActive : kInscrOnHold)) return false;
    if (ConfirmMessage(hold ? kMsgConfirmHold : kMsgConfirmRelease) != kYes) return false;
    bool moved = false;
    guarded([&] { moved = hold ? HoldInscription(data, *in.ID, logClient) : ReleaseInscription(data, *in.ID, logClient); },
            kMsgSaveFailed, lcMembers());
    return moved;
}

QStringList InscriptionGridCells(const InscriptionRecord& r, const InscriptionShownFields& f, bool withClub) {
    QStringList cells = {f.InsType,
                         dateText(r.StartDate),
                         dateText(r.EndDate),
                         f.Totalprice ? FormatMoney(*f.Totalprice) : QString(),
                         f.AmountDue,
                         f.BookedButNotpaid,
                         r.MaxVisits ? QString::number(*r.MaxVisits) : QString(),
                         QString::number(r.VisitsDone),
                         f.StatusStr};
    if (withClub) cells.insert(1, f.ClubName);
    return cells;
}

bool TInscriptionPage::readyToTakePayment() {
    if (!paymentScreen) return false;
    // Money is taken at this workstation's point of sale, in its open cash session: the point of
    // sale's screens choose one and open the session, or say why not.
    const auto& ready = data_.hooks().get<PosDialogHooks>().readyToTakePayment;
    if (ws().Pos == 0 && !ready) {
        ShowInfoMessage(kMsgNoPointOfSale);
        return false;
    }
    if (ready && !ready(data_, this)) return false;
    int salesDay = 0;
    const auto sessionDay = [&] {
        salesDay = ensureSalesDay ? ensureSalesDay() : OpenSalesDay(data_, CashSessionScope::ofWorkstation());
    };
    return guarded(sessionDay, kMsgReadFailed, lcMembers()) && salesDay > 0;
}

void TInscriptionPage::setMembershipGrid(QTableView* grid, std::function<int()> current) {
    membershipGrid_ = grid;
    currentMembership_ = std::move(current);
    for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(DBGridAbo), static_cast<QWidget*>(DBGridInsPay)})
        if (w) w->installEventFilter(this);
}

bool TInscriptionPage::eventFilter(QObject* watched, QEvent* event) {
    // The Pay key takes the focus when clicked: what it pays follows the grid focused before.
    if (event->type() == QEvent::FocusIn) {
        if (watched == membershipGrid_) membershipsInFocus_ = true;
        else if (watched == DBGridAbo || watched == DBGridInsPay) membershipsInFocus_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TInscriptionPage::payMembership() {
    const int id = currentMembership_ ? currentMembership_() : 0;
    if (id <= 0) return;
    Money due;
    if (!guarded([&] {
            for (const MembershipGridRow& r : readMembershipGrid(data_, member_.current()))
                if (r.m.ID == id) due = RoundToCents(r.AmountDue);
        }, kMsgReadFailed, lcMembers()))
        return;
    int countryCode = 0;
    guarded([&] { countryCode = clubCountryCode(data_); }, kMsgReadFailed, lcMembers());
    if (due <= Money() && countryCode != 15) return;
    PaymentRequest request;
    request.kind = PaymentRequest::kMembership;
    request.membershipId = id;
    request.amount = due;
    request.salesDate = today();
    if (newTransactionNumber &&
        !guarded([&] { request.transaction = newTransactionNumber(); }, kMsgSaveFailed, lcMembers()))
        return;
    if (!guarded([&] { setMembershipTransaction(data_, id, request.transaction); }, kMsgSaveFailed, lcMembers())) return;
    paymentScreen(request);
    changed();
}

void TInscriptionPage::bbEdPriceClick() {
    const int number = member_.current();
    const QModelIndex at = DBGridInsPay->currentIndex();
    if (number <= 0 || rows_.empty() || !openPriceEdit) return;
    const size_t row = at.isValid() && at.row() < int(rows_.size()) ? size_t(at.row()) : 0;
    if (openPriceEdit(number, rows_[row])) ShowPaymentRows();
}

void TInscriptionPage::fcbPayClick() {
    if (!readyToTakePayment()) return;
    if (membershipsInFocus_ && membershipGrid_) return payMembership();
    if (rows_.empty()) return;
    std::vector<InscriptionPaymentRow> selected;
    for (const QModelIndex& i : DBGridInsPay->selectionModel()->selectedRows())
        if (i.row() < int(rows_.size())) selected.push_back(rows_[size_t(i.row())]);
    if (selected.empty()) {
        ShowInfoMessage(kMsgNoRowSelected);
        return;
    }
    const DeskPayment payment = PrepareDeskPayment(selected);
    // Nothing to pay stops here, except in the country whose clubs book zero payments too.
    int countryCode = 0;
    guarded([&] { countryCode = clubCountryCode(data_); }, kMsgReadFailed, lcMembers());
    if (payment.total.isZero() && countryCode != 15) return;
    PaymentRequest request;
    request.kind = PaymentRequest::kInstalments;
    request.amount = payment.total;
    request.salesDate = today();
    request.severalRows = payment.several();
    request.rows = payment.payableRows;
    if (newTransactionNumber &&
        !guarded([&] { request.transaction = newTransactionNumber(); }, kMsgSaveFailed, lcMembers()))
        return;
    if (!guarded([&] { StartDeskPayment(data_, payment, request.transaction); }, kMsgSaveFailed, lcMembers())) return;
    if (paymentScreen(request)) guarded([&] { FinishDeskPayment(data_, payment); }, kMsgSaveFailed, lcMembers());
    changed();
}

void TInscriptionPage::shbHoldClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in) return;
    AskAndMoveHold(data_, *in, true, member_.current());
    changed();
}

void TInscriptionPage::shbReleaseClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in) return;
    AskAndMoveHold(data_, *in, false, member_.current());
    changed();
}

void TInscriptionPage::sbAddToClubClick() {
    if (!readyToTakePayment()) return;
    PaymentRequest request;
    request.kind = PaymentRequest::kClubCardCredit;
    request.salesDate = today();
    paymentScreen(request);
    changed();
}

}  // namespace vd
