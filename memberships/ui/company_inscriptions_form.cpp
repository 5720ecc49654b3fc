/*
 * Lists a company's own inscriptions with one button per action, and offers a second dialog that
 * ties a member of the company to one of those inscriptions. In the list window the action slots
 * test the user's right again, hand the work to a callback or helper, and then call refresh(),
 * which rebuilds the grid and records_ from the database. The grid keeps only texts and the ID of
 * each row, so the full record behind the selected row is looked up in records_. The selection in
 * turn decides which buttons are enabled.
 */
#include "memberships/ui/company_inscriptions_form.h"

#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "core/texts/return_reasons.h"
#include "core/ui/ret_reason_form.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "ledger/client_numbers.h"
#include "members/member_fields.h"
#include "memberships/memberships_log.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_lookups.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/ui/stop_inscription_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The rights of the window's actions, as on the member's inscription page.
constexpr int kRightNew = 26;
constexpr int kRightEdit = 27;
constexpr int kRightDelete = 28;
constexpr int kRightHold = 30;
constexpr int kRightRelease = 31;
constexpr int kRightClose = 32;

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
    QPushButton* b = namedButton(parent, name, text);
    b->setToolTip(hint);
    return b;
}

// The order of the numbers becomes the order of the columns, so the cells given to appendGridRow
// must follow it.
QStringList captions(std::initializer_list<int> numbers) {
    QStringList out;
    for (int n : numbers) out << GetCaption(n);
    return out;
}

// Puts the cells into a new last row of the grid; the first cell keeps the row's key.
void appendGridRow(QTableWidget* grid, const QStringList& cells, int id) {
    // The row count before the insert is the index of the new last row: a grid with rows 0 to 2
    // gets row 3. At least one cell is needed, because the key is stored on the item in column 0.
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    grid->item(row, 0)->setData(Qt::UserRole, id);
}

// Reads back the key that appendGridRow stored in column 0. It gives 0 for a null grid, no current
// row or a missing first cell, and the callers take 0 as nothing selected.
int gridRowId(const QTableWidget* grid) {
    const int row = grid ? grid->currentRow() : -1;
    return row >= 0 && grid->item(row, 0) ? grid->item(row, 0)->data(Qt::UserRole).toInt() : 0;
}

// 5 March 2024 gives 05-03-2024; an invalid date gives an empty cell.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

// Sets the default callbacks, builds the widgets and connects them, and fills the list last,
// because refresh() works on both the grid and the buttons.
TfrmCompanyInscr::TfrmCompanyInscr(TData& data, int companyNumber, QWidget* owner)
    : QDialog(owner), data_(data), company_(companyNumber) {
    setObjectName(QStringLiteral("frmCompanyInscr"));
    setWindowTitle(GetCaption(101));
    // ID 0 opens the form for a new inscription, another ID opens it on that inscription. The save
    // must be attached before exec(), which returns only when the modal form is closed.
    openInscriptionForm = [this](int company, int inscriptionId) {
        InscriptionFormKeys keys;
        keys.companyNumber = company;
        keys.inscriptionId = inscriptionId;
        TfrmInscr form(data_, inscriptionId == 0, true, keys, this);
        attachStandardInscriptionSave(form, data_);
        form.exec();
    };
    askStopReason = [this] {
        TfrmRetReason form(data_, kCommentGroupClosing, this);
        form.exec();
        return form.reasonId();
    };
    // A dialog that is not accepted gives no date at all, so a cancel can be told apart from a
    // chosen date.
    askStopDate = [this](const QDate& offered) -> std::optional<QDate> {
        TfrmStopInscr form(offered, this);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        return form.stopDate();
    };
    DBEdit11 = new QLineEdit(this);
    DBEdit11->setObjectName(QStringLiteral("DBEdit11"));
    DBEdit11->setReadOnly(true);
    guarded([&] { DBEdit11->setText(companyName(data_, companyNumber)); }, kMsgReadFailed, lcMemberships());
    lbIns = new QLabel(GetCaption(101) + QStringLiteral(" :"), this);
    lbIns->setObjectName(QStringLiteral("lbIns"));
    lbIns->setBuddy(DBEdit11);
    // refresh() fills these nine columns with the result of InscriptionGridCells, so the captions
    // must keep the order of those cells.
    dbgridAbo = makeReadOnlyGrid(this, "dbgridAbo", captions({41, 42, 43, 144, 44, 195, 196, 174, 86}));
    btnNewAbo = button(this, "btnNewAbo", QStringLiteral("+"), GetCaption(45));
    btnVerval = button(this, "btnVerval", QStringLiteral("..."), GetCaption(46));
    btnDelAbo = button(this, "btnDelAbo", QStringLiteral("-"), GetCaption(47));
    fcbClose = button(this, "fcbClose", GetCaption(760), GetCaption(210));
    shbHold = button(this, "shbHold", GetCaption(341));
    shbRelease = button(this, "shbRelease", GetCaption(342));
    fcShClose = button(this, "fcShClose", GetCaption(92));
    // A user sees only the actions his rights allow.
    btnNewAbo->setVisible(HasRight(kRightNew));
    btnVerval->setVisible(HasRight(kRightEdit));
    btnDelAbo->setVisible(HasRight(kRightDelete));
    shbHold->setVisible(HasRight(kRightHold));
    shbRelease->setVisible(HasRight(kRightRelease));
    fcbClose->setVisible(HasRight(kRightClose));
    auto* top = new QHBoxLayout;
    top->addWidget(lbIns);
    top->addWidget(DBEdit11, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNewAbo, btnVerval, btnDelAbo, fcbClose, shbHold, shbRelease}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(fcShClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(dbgridAbo);
    lay->addLayout(buttons);
    connect(btnNewAbo, &QPushButton::clicked, this, &TfrmCompanyInscr::btnNewAboClick);
    connect(btnVerval, &QPushButton::clicked, this, &TfrmCompanyInscr::btnVervalClick);
    // Activating a row leads to the same slot as the button. Hiding or disabling btnVerval does
    // not close this way in, which is why the slot tests access level and right itself.
    connect(dbgridAbo, &QTableView::activated, this, &TfrmCompanyInscr::btnVervalClick);
    connect(btnDelAbo, &QPushButton::clicked, this, &TfrmCompanyInscr::btnDelAboClick);
    connect(fcbClose, &QPushButton::clicked, this, &TfrmCompanyInscr::fcbCloseClick);
    connect(shbHold, &QPushButton::clicked, this, &TfrmCompanyInscr::shbHoldClick);
    connect(shbRelease, &QPushButton::clicked, this, &TfrmCompanyInscr::shbReleaseClick);
    connect(fcShClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(dbgridAbo, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    ApplyLanguageCharset(this);
    resize(820, 380);
    refresh();
}

void TfrmCompanyInscr::refresh() {
    // The key has to be taken before the grid is emptied; afterwards there is no current row and
    // it would be 0.
    const int keep = currentInscriptionId();
    dbgridAbo->setRowCount(0);
    records_.clear();
    // The inscriptions are read by client number, so the company number is converted first. When
    // the read fails, records_ stays empty and the grid with it.
    guarded([&] { records_ = readClientInscriptions(data_, CompanyClientNumber(company_)); }, kMsgReadFailed, lcMemberships());
    // The first row gets the focus unless the inscription selected before is still listed. With 42
    // selected and the IDs 17, 42, 58 read back, focus moves from 0 to 1; once 42 is deleted it
    // stays 0. An empty list keeps -1.
    int focus = records_.empty() ? -1 : 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        const InscriptionRecord& r = records_[i];
        // Made anew for each record, so a failed read shows that row with default fields instead
        // of those of the row before, and the loop goes on with the next record.
        InscriptionShownFields f;
        guarded([&] { f = loadInscriptionShownFields(data_, r, InscriptionViewState{}); }, kMsgReadFailed, lcMemberships());
        appendGridRow(dbgridAbo, InscriptionGridCells(r, f, false), r.ID.value_or(0));
        if (r.ID && *r.ID == keep) focus = int(i);
    }
    if (focus >= 0) dbgridAbo->setCurrentCell(focus, 0);
    // An empty list never reaches setCurrentCell, so the buttons are set here directly and not
    // left to the grid's signal.
    updateButtons();
}

int TfrmCompanyInscr::rowCount() const { return dbgridAbo->rowCount(); }

int TfrmCompanyInscr::currentInscriptionId() const { return gridRowId(dbgridAbo); }

// Looks the record up by ID, so it does not depend on the row position; a record without an ID is
// never matched. The caller gets a copy, which stays usable when refresh() rebuilds records_.
std::optional<InscriptionRecord> TfrmCompanyInscr::currentInscription() const {
    const int id = currentInscriptionId();
    for (const InscriptionRecord& r : records_)
        if (r.ID && *r.ID == id) return r;
    return std::nullopt;
}

// Hold is enabled only for an active inscription and release only for one on hold; with any other
// status, or no selection, both are off.
void TfrmCompanyInscr::updateButtons() {
    const std::optional<InscriptionRecord> in = currentInscription();
    btnVerval->setEnabled(in.has_value() && CurrentUser().AccessLevel != 1);
    for (QPushButton* b : {btnDelAbo, fcbClose}) b->setEnabled(in.has_value());
    shbHold->setEnabled(in && in->Status == kInscrActive);
    shbRelease->setEnabled(in && in->Status == kInscrOnHold);
}

void TfrmCompanyInscr::btnNewAboClick() {
    if (!HasRight(kRightNew) || !openInscriptionForm) return;
    // The callback reports nothing back, so the list is read again even if the form was cancelled.
    openInscriptionForm(company_, 0);
    refresh();
}

void TfrmCompanyInscr::btnVervalClick() {
    // Access level 1 never opens an inscription for editing, not even by a double click.
    if (CurrentUser().AccessLevel == 1 || !HasRight(kRightEdit) || !openInscriptionForm) return;
    const int id = currentInscriptionId();
    if (id == 0) return;
    openInscriptionForm(company_, id);
    refresh();
}

void TfrmCompanyInscr::btnDelAboClick() {
    const int id = currentInscriptionId();
    if (id == 0 || !HasRight(kRightDelete)) return;
    // today() is called at the click, so a window left open past midnight works with the new day.
    AskAndDeleteInscription(data_, id, false, today());
    refresh();
}

void TfrmCompanyInscr::fcbCloseClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !HasRight(kRightClose)) return;
    // The edit log of a company's inscription is the company's client number's.
    AskAndCloseInscription(data_, *in, today(), askStopReason, askStopDate, 0);
    refresh();
}

void TfrmCompanyInscr::shbHoldClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !HasRight(kRightHold)) return;
    // The flag gives the direction: true puts the inscription on hold, false in shbReleaseClick
    // takes it off.
    AskAndMoveHold(data_, *in, true, 0);
    refresh();
}

void TfrmCompanyInscr::shbReleaseClick() {
    const std::optional<InscriptionRecord> in = currentInscription();
    if (!in || !HasRight(kRightRelease)) return;
    AskAndMoveHold(data_, *in, false, 0);
    refresh();
}

// The date is fixed when the dialog is built and serves both the offered list and the link itself,
// so both judge an inscription by the same day.
TfrmLinkToCompInscr::TfrmLinkToCompInscr(TData& data, int companyNumber, int memberNumber, QWidget* owner, const QDate& today)
    : QDialog(owner), data_(data), company_(companyNumber), member_(memberNumber), today_(today) {
    setObjectName(QStringLiteral("frmLinkToCompInscr"));
    QString name;
    // Both reads share one guard: if the name cannot be read, offered_ stays empty too and Select
    // is off.
    guarded([&] {
        name = MemberFullNameOf(data_, memberNumber).simplified();
        offered_ = LinkableCompanyInscriptions(data_, companyNumber, today_);
    }, kMsgReadFailed, lcMemberships());
    setWindowTitle(name + QStringLiteral(" : ") + GetCaption(1655));
    DBGrid1 = makeReadOnlyGrid(this, "DBGrid1", captions({41, 42, 43}));
    for (const LinkableInscription& r : offered_) appendGridRow(DBGrid1, {r.InsName, dateText(r.StartDate), dateText(r.EndDate)}, r.ID);
    bSelect = button(this, "bSelect", GetCaption(176));
    bbClose = button(this, "bbClose", GetCaption(92));
    // Nothing to link to: Select stays off instead of linking to no inscription.
    bSelect->setEnabled(!offered_.empty());
    if (!offered_.empty()) DBGrid1->setCurrentCell(0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bSelect);
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1);
    lay->addLayout(buttons);
    connect(bSelect, &QPushButton::clicked, this, &TfrmLinkToCompInscr::bselectClick);
    connect(DBGrid1, &QTableView::activated, this, &TfrmLinkToCompInscr::bselectClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    resize(520, 300);
}

// The dialog closes with accept() only if the link call ran and reported neither AlreadyLinked nor
// NotValid. In the other cases it stays open, so the user can pick another row or close it.
void TfrmLinkToCompInscr::bselectClick() {
    const int inscription = gridRowId(DBGrid1);
    if (inscription == 0) return;
    LinkOutcome outcome = LinkOutcome::NotValid;
    if (!guarded([&] { outcome = LinkMemberToCompanyInscription(data_, company_, member_, inscription, today_); }, kMsgSaveFailed,
                 lcMemberships()))
        return;
    // A member linked already: nothing written, the window stays open.
    if (outcome == LinkOutcome::AlreadyLinked) return;
    if (outcome == LinkOutcome::NotValid) {
        ShowInfoMessage(kMsgNoValidCompanyInscription);
        return;
    }
    accept();
}

}  // namespace vd
