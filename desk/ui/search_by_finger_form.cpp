/*
 * Keeps a small window open while a finger is being identified and takes the result by a call from
 * outside, which reaches it through openSearchByFinger(). Either result ends by closing the
 * window, and a found member goes to the showMember callback.
 */
#include "desk/ui/search_by_finger_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "members/member_lookups.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <optional>

namespace vd {

namespace {
constexpr int kCaptionSearchByFinger = 1661;
constexpr int kCaptionClose = 92;
constexpr int kMessageNoMember = 51;
TfrmSearchByFinger* gOpen = nullptr;
}  // namespace

TfrmSearchByFinger* openSearchByFinger() { return gOpen; }

TfrmSearchByFinger::TfrmSearchByFinger(TData& data, std::function<void(int)> showMember, QWidget* parent)
    : QDialog(parent), data_(data), showMember_(std::move(showMember)) {
    setObjectName(QStringLiteral("frmSearchByFinger"));
    setWindowTitle(GetCaption(kCaptionSearchByFinger));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addWidget(bbClose);
    layout->addStretch();
    resize(260, 90);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    gOpen = this;
}

TfrmSearchByFinger::~TfrmSearchByFinger() {
    // Clears the pointer only if it still refers to this window, so a later one stays reachable.
    if (gOpen == this) gOpen = nullptr;
}

void TfrmSearchByFinger::ShowFingerNotFound() {
    ShowInfoMessage(kMessageNoMember);
    reject();
}

void TfrmSearchByFinger::ShowFingerMember(int number) {
    std::optional<int> member;
    // Numbers of 0 or below are not looked up. A read that throws also leaves member empty, so the
    // no-member message then appears too.
    guarded([&] { member = number > 0 ? FindMemberByNumber(data_, number) : std::nullopt; }, kMsgReadFailed, lcDesk());
    if (!member) ShowInfoMessage(kMessageNoMember);
    else if (showMember_) showMember_(*member);
    accept();
}

}  // namespace vd
