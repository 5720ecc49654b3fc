#include "members/ui/member_clubs_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"
#include "members/multi_club.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TFrmmembers2Club::TFrmmembers2Club(TData& data, int member, int ownClub, QWidget* parent)
    : QDialog(parent), data_(data), member_(member), ownClub_(ownClub) {
    setObjectName(QStringLiteral("Frmmembers2Club"));
    setWindowTitle(GetCaption(1415));
    auto* root = new QVBoxLayout(this);
    lbMotherClub = new QLabel(this);
    lbMotherClub->setObjectName(QStringLiteral("lbMotherClub"));
    root->addWidget(lbMotherClub);
    cb = new QListWidget(this);
    cb->setObjectName(QStringLiteral("cb"));
    root->addWidget(cb, 1);
    auto* buttons = new QHBoxLayout;
    btImport = namedButton(this, "btImport", GetCaption(1421));
    btSave = namedButton(this, "btSave", GetCaption(29));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    buttons->addWidget(btImport);
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    setTabOrder(cb, btImport);
    setTabOrder(btImport, btSave);
    setTabOrder(btSave, bbClose);
    connect(btSave, &QPushButton::clicked, this, &TFrmmembers2Club::btsaveClick);
    connect(btImport, &QPushButton::clicked, this, &TFrmmembers2Club::btImportClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    MemberClubLinks links;
    // A list that could not be read is not offered for saving: every link would look unticked.
    const bool read = guarded([&] { links = ReadMemberClubLinks(data_, member_, ownClub_); }, kMsgReadFailed, lcMembers());
    btSave->setEnabled(read);
    for (const ClubChoice& c : links.clubs) {
        auto* item = new QListWidgetItem(c.name, cb);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
        ClubIDs.push_back(c.id);
    }
    cb->setEnabled(links.editable);
    if (cb->count() > 0) cb->setCurrentRow(0);
    lbMotherClub->setText(GetCaption(1422) + QStringLiteral(":") + links.motherClub);
    resize(360, 380);
}

void TFrmmembers2Club::btsaveClick() {
    if (!btSave->isEnabled()) return;
    QVector<ClubChoice> shown;
    for (int k = 0; k < cb->count() && k < ClubIDs.size(); ++k)
        shown.push_back({ClubIDs[k], cb->item(k)->text(), cb->item(k)->checkState() == Qt::Checked});
    if (!guarded([&] { SaveMemberClubLinks(data_, member_, ownClub_, shown); }, kMsgSaveFailed, lcMembers())) return;
    accept();
}

void TFrmmembers2Club::btImportClick() {
    TfrmImportMember form(data_, ownClub_, this);
    form.exec();
}

TfrmImportMember::TfrmImportMember(TData& data, int ownClub, QWidget* parent) : QDialog(parent), data_(data), ownClub_(ownClub) {
    setObjectName(QStringLiteral("frmImportMember"));
    setWindowTitle(GetCaption(1421));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lbClub = new QLabel(GetCaption(1423), this);
    lbClub->setObjectName(QStringLiteral("lbClub"));
    dbcbClub = new QComboBox(this);
    dbcbClub->setObjectName(QStringLiteral("dbcbClub"));
    lbClub->setBuddy(dbcbClub);
    lbNumber = new QLabel(GetCaption(83), this);
    lbNumber->setObjectName(QStringLiteral("lbNumber"));
    neNumber = new QLineEdit(this);
    neNumber->setObjectName(QStringLiteral("neNumber"));
    lbNumber->setBuddy(neNumber);
    grid->addWidget(lbClub, 0, 0);
    grid->addWidget(dbcbClub, 0, 1);
    grid->addWidget(lbNumber, 1, 0);
    grid->addWidget(neNumber, 1, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbOK = namedButton(this, "bbOK", GetCaption(100));
    bbOK->setDefault(true);
    bbClose = namedButton(this, "bbClose", GetCaption(31));
    buttons->addWidget(bbOK);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    setTabOrder(dbcbClub, neNumber);
    setTabOrder(neNumber, bbOK);
    setTabOrder(bbOK, bbClose);
    connect(bbOK, &QPushButton::clicked, this, &TfrmImportMember::bbOKClick);
    connect(neNumber, &QLineEdit::returnPressed, this, &TfrmImportMember::bbOKClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    QVector<ClubChoice> clubs;
    guarded([&] { clubs = ReadGroupClubs(data_); }, kMsgReadFailed, lcMembers());
    for (const ClubChoice& c : clubs) dbcbClub->addItem(c.name, c.id);
    dbcbClub->setCurrentIndex(-1);  // no club chosen
}

void TfrmImportMember::bbOKClick() {
    const int club = dbcbClub->currentIndex() < 0 ? -1 : dbcbClub->currentData().toInt();
    int message = 0;
    if (!guarded([&] { message = RequestClubMember(data_, ownClub_, club, neNumber->text()); }, kMsgSaveFailed, lcMembers())) return;
    ShowInfoMessage(message);
    switch (message) {
    case kMsgImportNoClub:
    case kMsgImportOwnClub: dbcbClub->setFocus(); break;
    case kMsgImportNoNumber:
    case kMsgImportKnownHere: neNumber->setFocus(); break;
    default: accept(); break;
    }
}

void ShowMemberClubs(TData& data, int member, QWidget* parent) {
    if (member <= 0) return;
    TFrmmembers2Club form(data, member, ws().ClubID, parent);
    form.exec();
}

}  // namespace vd
