#include "members/ui/family_form.h"

#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "members/member_store.h"
#include "members/members_log.h"
#include "members/ui/member_search_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TFrmFamily::TFrmFamily(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("FrmFamily"));
    setWindowTitle(GetCaption(1378));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    Button1 = namedButton(this, "Button1", QStringLiteral("..."));
    bbSelect = namedButton(this, "bbSelect", GetCaption(176));
    bbRandom = namedButton(this, "bbRandom", GetCaption(2113));
    btMedical = namedButton(this, "btMedical", GetCaption(2114));

    auto* root = new QVBoxLayout(this);
    auto* member = new QHBoxLayout;
    member->addWidget(edName, 1);
    member->addWidget(Button1);
    root->addLayout(member);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbSelect);
    buttons->addWidget(btMedical);
    buttons->addWidget(bbRandom);
    root->addLayout(buttons);
    setTabOrder(edName, Button1);
    setTabOrder(Button1, bbSelect);
    setTabOrder(bbSelect, btMedical);
    setTabOrder(btMedical, bbRandom);
    ApplyLanguageCharset(this);

    picker_ = [this] { return PickMember(data_, this); };
    connect(Button1, &QPushButton::clicked, this, [this] { chooseMember(); });
    connect(bbSelect, &QPushButton::clicked, this, [this] { press(FamilyButton::Select); });
    connect(btMedical, &QPushButton::clicked, this, [this] { press(FamilyButton::Medical); });
    connect(bbRandom, &QPushButton::clicked, this, [this] { press(FamilyButton::Random); });
    Button1->setFocus();
}

void TFrmFamily::chooseMember() {
    const std::optional<int> picked = picker_ ? picker_() : std::nullopt;
    if (!picked) return;
    std::optional<QVariantMap> row;
    if (!guarded([&] { row = MemberStore(data_).loadMember(*picked); }, kMsgReadFailed, lcMembers()) || !row) return;
    chosen_ = *picked;
    edName->setText(row->value(QStringLiteral("Name")).toString() + QLatin1Char(' ') +
                    row->value(QStringLiteral("Lastname")).toString());
}

void TFrmFamily::press(FamilyButton b) {
    const std::optional<FamilyPick> pick = FamilyButtonResult(b, edName->text(), chosen_);
    if (!pick) return;  // no member chosen yet: the dialog stays open
    FamilyPickResult = pick->member;
    done(pick->modalResult);
}

}  // namespace vd
