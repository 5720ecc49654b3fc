/*
 * Finds a member, shows his name, photo and remaining visits, and then asks for a decision on
 * letting him through the selected reader. The number search and the member search both end in
 * showMemberNumber(), which either fills the window or clears it. FMemberFound and member_ carry
 * the result to the access check, which does nothing until a member is shown. Reading and checking
 * run inside guarded, so each step has its own outcome for a failure.
 */
#include "desk/ui/quikfit_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/kelvo_readers.h"
#include "members/member_lookups.h"
#include "members/ui/member_search_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionNumber = 83;
constexpr int kCaptionGo = 452;
constexpr int kHintSearch = 28;
constexpr int kCaptionVisitsLeft = 278;
constexpr int kCaptionLetThrough = 176;
constexpr int kCaptionClose = 92;
constexpr int kCaptionReader = 1578;
constexpr int kMessageNoMember = 51;
}  // namespace

TfrmQuikfit::TfrmQuikfit(TData& data, ReaderAccessHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmQuikfit"));
    setWindowTitle(QStringLiteral("Quikfit"));
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    btGo = new QPushButton(GetCaption(kCaptionGo), this);
    btGo->setObjectName(QStringLiteral("btGo"));
    sbSearch = new QToolButton(this);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setText(QStringLiteral("..."));
    sbSearch->setToolTip(GetCaption(kHintSearch));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    fcImPhoto = new QLabel(this);
    fcImPhoto->setObjectName(QStringLiteral("fcImPhoto"));
    fcImPhoto->setFixedSize(120, 150);
    fcImPhoto->setScaledContents(true);
    lbVisleft = new QLabel(GetCaption(kCaptionVisitsLeft), this);
    lbVisleft->setObjectName(QStringLiteral("lbVisleft"));
    lbLeft = new QLabel(this);
    lbLeft->setObjectName(QStringLiteral("lbLeft"));
    dxDBGrid1 = new QListWidget(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    fcSell = new QPushButton(GetCaption(kCaptionLetThrough), this);
    fcSell->setObjectName(QStringLiteral("fcSell"));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(GetCaption(kCaptionNumber), this));
    search->addWidget(edNumQsearch, 1);
    search->addWidget(btGo);
    search->addWidget(sbSearch);
    auto* visits = new QHBoxLayout;
    visits->addWidget(lbVisleft);
    visits->addWidget(lbLeft);
    visits->addStretch();
    auto* info = new QVBoxLayout;
    info->addWidget(edName);
    info->addLayout(visits);
    info->addWidget(new QLabel(GetCaption(kCaptionReader), this));
    info->addWidget(dxDBGrid1, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fcImPhoto, 0, Qt::AlignTop);
    middle->addLayout(info, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fcSell);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(btGo, &QPushButton::clicked, this, [this] { btGoClick(); });
    connect(edNumQsearch, &QLineEdit::returnPressed, this, [this] { btGoClick(); });
    connect(sbSearch, &QToolButton::clicked, this, [this] { sbSearchClick(); });
    connect(fcSell, &QPushButton::clicked, this, [this] { fcSellClick(); });
    // A double click on a reader does the same as the button, using the row that the click has
    // made current.
    connect(dxDBGrid1, &QListWidget::itemDoubleClicked, this, [this] { fcSellClick(); });
    connect(bbClose, &QPushButton::clicked, this, [this] { showMinimized(); });
    // Both calls use the widgets made above, so they stay at the end. Clearing brings the window
    // to its empty state and puts the cursor into the number edit.
    refreshReaders();
    ClearQuikfitMember();
}

// A minimised window has to be restored before it can be raised and given the keyboard. The member
// shown last is not cleared here.
void TfrmQuikfit::showAgain() {
    refreshReaders();
    showNormal();
    raise();
    activateWindow();
}

// Reloads the readers and keeps the selection by id, not by row. If reader 7 was current and is
// still in the list, it is selected again even in another position. If it is gone, the first row
// becomes current.
void TfrmQuikfit::refreshReaders() {
    const int selected = dxDBGrid1->currentItem() ? dxDBGrid1->currentItem()->data(Qt::UserRole).toInt() : 0;
    dxDBGrid1->clear();
    // The list is already cleared here. If reading throws, it stays empty and an access check goes
    // out with reader 0.
    guarded([&] {
        for (const KelvoReader& r : ReadKelvoReaders(data_)) {
            auto* item = new QListWidgetItem(r.name, dxDBGrid1);
            item->setData(Qt::UserRole, r.id);
            if (r.id == selected) dxDBGrid1->setCurrentItem(item);
        }
    }, kMsgReadFailed, lcDesk());
    if (!dxDBGrid1->currentItem() && dxDBGrid1->count() > 0) dxDBGrid1->setCurrentRow(0);
}

void TfrmQuikfit::ShowQuikfitMember(const QuikfitMember& m) {
    member_ = m.number;
    FMemberFound = true;
    edName->setText(m.fullName);
    // A missing file name and a picture that cannot be loaded both give a null pixmap, and the
    // photo label is then hidden.
    const QPixmap photo = m.photoFile.isEmpty() ? QPixmap() : QPixmap(m.photoFile);
    fcImPhoto->setPixmap(photo);
    fcImPhoto->setVisible(!photo.isNull());
    // No value and zero are different: without a value both labels disappear, while 0 is shown as
    // "0".
    lbVisleft->setVisible(m.visitsLeft.has_value());
    lbLeft->setVisible(m.visitsLeft.has_value());
    lbLeft->setText(m.visitsLeft ? QString::number(*m.visitsLeft) : QString());
}

// Resets the state together with the display, so fcSellClick() cannot act on a member who is no
// longer shown.
void TfrmQuikfit::ClearQuikfitMember() {
    FMemberFound = false;
    member_ = 0;
    edName->clear();
    fcImPhoto->clear();
    fcImPhoto->hide();
    lbVisleft->hide();
    lbLeft->hide();
    lbLeft->clear();
    edNumQsearch->setFocus();
}

void TfrmQuikfit::showMemberNumber(int number) {
    // Stays empty both when the number finds nobody and when reading throws, so either way the
    // previous member disappears from the window.
    std::optional<QuikfitMember> m;
    guarded([&] { m = ReadQuikfitMember(data_, number); }, kMsgReadFailed, lcDesk());
    if (m) ShowQuikfitMember(*m);
    else ClearQuikfitMember();
}

void TfrmQuikfit::btGoClick() {
    QuickSearchResult found;
    // After a failed read, and also when the search reports that it did not search, the window
    // keeps what it shows. A search that ran without a match brings a message and clears it.
    if (!guarded([&] { found = QuickSearchByIDMethod(data_, edNumQsearch->text()); }, kMsgReadFailed, lcDesk())) return;
    if (!found.searched) return;
    if (!found.member) {
        ShowInfoMessage(kMessageNoMember);
        ClearQuikfitMember();
        return;
    }
    showMemberNumber(*found.member);
}

void TfrmQuikfit::sbSearchClick() {
    // Cleared before the search opens, so cancelling it leaves an empty window and not the
    // previous member.
    ClearQuikfitMember();
    const std::optional<int> chosen = ChooseMember(data_, this);
    if (chosen) showMemberNumber(*chosen);
}

void TfrmQuikfit::fcSellClick() {
    if (!FMemberFound) return;
    const QListWidgetItem* item = dxDBGrid1->currentItem();
    // With no reader selected, 0 is passed on and the check itself has to decide about it.
    const int reader = item ? item->data(Qt::UserRole).toInt() : 0;
    ReaderDecision d;
    if (!guarded([&] { d = CheckQuikfitAccess(data_, reader, member_, ReaderAccessSettings::workstation(), hooks_); },
                 kMsgActionFailed, lcDesk()))
        return;
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = d.granted ? MessageBoxKind::Information : MessageBoxKind::Error;
    // The message number is set just for a failed check; a normal grant or refusal carries 0 and
    // the decision's own text.
    plan.number = d.failed ? 7270 : 0;
    plan.text = d.displayText;
    ShowMessagePlan(plan);
    // After a grant the member is cleared, so a second click does not let him through again. After
    // a refusal he stays, and staff can try another reader.
    if (d.granted) ClearQuikfitMember();
}

}  // namespace vd
