/*
 * Lists candidate portal members for one member and settles which of them he is. The constructor
 * reads the portal address and the candidates once, fills the table and selects the first row;
 * from then on chosen() maps the current row to its candidate for the link and for Select. Both
 * buttons save through a guarded call and close the dialog only when it succeeds, so after a
 * failed save the user can try again.
 */
#include "online/ui/portal_duplicates_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "members/parvolo_members.h"
#include "members/portal_registration.h"
#include "online/online_log.h"
#include "platform/url_opener.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapWindow = 1965;
constexpr int kCapSelect = 176;
constexpr int kCapCreate = 1966;
}  // namespace

TfrmDoubles::TfrmDoubles(TData& data, int memberNumber, int computerNumber, QWidget* parent)
    : QDialog(parent), data_(data), member_(memberNumber), computerNumber_(computerNumber) {
    setObjectName(QStringLiteral("frmDoubles"));
    setWindowTitle(GetCaption(kCapWindow));
    auto* root = new QVBoxLayout(this);
    // Seven columns: the fixed first title plus the six captions below, in the order of the cells
    // filled in further down.
    dbgDoubles = new QTableWidget(0, 7, this);
    dbgDoubles->setObjectName(QStringLiteral("dbgDoubles"));
    QStringList titles{QStringLiteral("Parvolo No")};
    for (int caption : {122, 1, 2, 3, 49, 50}) titles << GetCaption(caption);
    dbgDoubles->setHorizontalHeaderLabels(titles);
    dbgDoubles->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDoubles->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDoubles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDoubles->verticalHeader()->hide();
    dbgDoubles->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbgDoubles, 1);
    lbLink = new QLabel(this);
    lbLink->setObjectName(QStringLiteral("lbLink"));
    lbLink->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so eventFilter watches it for the mouse release.
    lbLink->installEventFilter(this);
    root->addWidget(lbLink);
    auto* buttons = new QHBoxLayout;
    btSelect = new QPushButton(GetCaption(kCapSelect), this);
    btSelect->setObjectName(QStringLiteral("btSelect"));
    btCreate = new QPushButton(GetCaption(kCapCreate), this);
    btCreate->setObjectName(QStringLiteral("btCreate"));
    buttons->addStretch(1);
    buttons->addWidget(btSelect);
    buttons->addWidget(btCreate);
    root->addLayout(buttons);
    connect(btSelect, &QPushButton::clicked, this, &TfrmDoubles::btSelectClick);
    connect(btCreate, &QPushButton::clicked, this, &TfrmDoubles::btCreateClick);
    // Connected before the table is filled, so that selecting row 0 below also writes the first
    // link. Without a candidate or a page address the link text is cleared.
    connect(dbgDoubles, &QTableWidget::itemSelectionChanged, this, [this] {
        const online::PortalCandidate* c = chosen();
        const std::optional<QUrl> page = c ? PortalMemberPage(base_, c->id) : std::nullopt;
        // The label shows rich text, so the address is escaped: an "&" between query parts becomes
        // "&amp;" and is displayed as typed.
        lbLink->setText(page ? QStringLiteral("<u>%1</u>").arg(page->toString().toHtmlEscaped()) : QString());
    });

    // The address is read first, so base_ is already set if reading the member then fails. After a
    // failure, or when the member has no row, candidates_ stays empty and the dialog opens with an
    // empty table.
    guarded([&] {
        base_ = PortalBaseAddress(data_);
        if (const std::optional<ParvoloMember> row = ReadParvoloMember(data_, member_))
            candidates_ = online::ReadPortalCandidates(row->response);
    }, kMsgReadFailed, lcOnline());
    dbgDoubles->setRowCount(int(candidates_.size()));
    for (int r = 0; r < int(candidates_.size()); ++r) {
        const online::PortalCandidate& c = candidates_[r];
        const QStringList cells{QString::number(c.id), c.username, c.name, c.interjection, c.lastName, c.zip, c.city};
        for (int col = 0; col < int(cells.size()); ++col) dbgDoubles->setItem(r, col, new QTableWidgetItem(cells.at(col)));
    }
    // Must come after base_ and candidates_ are filled, since the selection handler uses both.
    if (!candidates_.empty()) dbgDoubles->selectRow(0);
    setTabOrder(dbgDoubles, btSelect);
    setTabOrder(btSelect, btCreate);
    resize(640, 320);
    ApplyLanguageCharset(this);
}

// Null when no row is current. The pointer goes into candidates_, which is filled only in the
// constructor, so it stays valid while the dialog lives.
const online::PortalCandidate* TfrmDoubles::chosen() const {
    const int row = dbgDoubles->currentRow();
    return row >= 0 && row < int(candidates_.size()) ? &candidates_[row] : nullptr;
}

void TfrmDoubles::btSelectClick() {
    const online::PortalCandidate* c = chosen();
    // Without a current row Select does the work of Create, and btCreateClick then decides whether
    // the dialog closes.
    if (!c) return btCreateClick();
    // Settled meanwhile by another desk: nothing more to do here either.
    if (guarded([&] { SelectPortalCandidate(data_, member_, c->id, computerNumber_); }, kMsgSaveFailed, lcOnline())) accept();
}

void TfrmDoubles::btCreateClick() {
    if (guarded([&] { CreatePortalMember(data_, member_, computerNumber_); }, kMsgSaveFailed, lcOnline())) accept();
}

void TfrmDoubles::lbLinkClick() {
    const online::PortalCandidate* c = chosen();
    if (!c) return;
    // PortalMemberPage can return no address, and then nothing is opened.
    if (const auto url = PortalMemberPage(base_, c->id)) OpenWebAddress(*url);
}

// Sees the events of lbLink before the label does. The release of any mouse button opens the page
// and is consumed by returning true; everything else goes on to QDialog.
bool TfrmDoubles::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbLink && event->type() == QEvent::MouseButtonRelease) {
        lbLinkClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vd
