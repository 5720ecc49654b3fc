#include "members/ui/member_messages_form.h"

#include "core/base/person_names.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/group_messages.h"
#include "members/member_store.h"
#include "members/members_log.h"
#include "members/ui/member_search_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

TfrmGroupMess* g_frmGroupMess = nullptr;

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    return m;
}

}  // namespace

TfrmGroupMess::TfrmGroupMess(TData& data, QWidget* parent, ResultPicker picker, const QDate& today)
    : QDialog(parent), data_(data), picker_(std::move(picker)) {
    g_frmGroupMess = this;
    setObjectName(QStringLiteral("frmGroupMess"));
    setWindowTitle(GetCaption(422));
    resize(640, 480);
    auto* root = new QVBoxLayout(this);
    sbSelGroup = button(this, "sbSelGroup", 1020);
    root->addWidget(sbSelGroup);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({GetCaption(1), QString(), GetCaption(3)});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->hide();  // until a result is chosen
    root->addWidget(DBGrid1, 1);
    auto* textLabel = new QLabel(GetCaption(21), this);
    MemoMess = memo(this, "MemoMess");
    textLabel->setBuddy(MemoMess);
    root->addWidget(textLabel);
    root->addWidget(MemoMess);
    auto* row = new QHBoxLayout;
    auto* untilLabel = new QLabel(GetCaption(115), this);
    dtpTo = new QDateEdit(this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setCalendarPopup(true);
    dtpTo->setDate(DefaultGroupMessageUntil(today, ws().MessageLifeTime));
    untilLabel->setBuddy(dtpTo);
    sbSend = button(this, "sbSend", 5420);
    bbClose = button(this, "bbClose", 92);
    row->addWidget(untilLabel);
    row->addWidget(dtpTo);
    row->addStretch();
    row->addWidget(sbSend);
    row->addWidget(bbClose);
    root->addLayout(row);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    root->addWidget(ProgressBar1);
    QWidget* order[] = {sbSelGroup, DBGrid1, MemoMess, dtpTo, sbSend, bbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    connect(sbSelGroup, &QPushButton::clicked, this, &TfrmGroupMess::sbSelGroupClick);
    connect(sbSend, &QPushButton::clicked, this, &TfrmGroupMess::sbSendClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmGroupMess::~TfrmGroupMess() {
    if (g_frmGroupMess == this) g_frmGroupMess = nullptr;
}

TfrmGroupMess* TfrmGroupMess::instance() { return g_frmGroupMess; }

int TfrmGroupMess::currentMember() const {
    if (!result_ || result_->size() == 0) return 0;
    const int row = DBGrid1->currentRow();
    return result_->number(row >= 0 && row < result_->size() ? row : 0);
}

void TfrmGroupMess::sbSelGroupClick() {
    std::optional<MemberSearchResult> chosen = picker_ ? picker_() : PickSearchResult(data_, this);
    if (!chosen) return;
    result_ = std::move(chosen);
    DBGrid1->setRowCount(result_->size());
    for (int r = 0; r < result_->size(); ++r) {
        const int columns[] = {scName, scInterjection, scLastname};
        for (int c = 0; c < 3; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(result_->value(r, columns[c]).toString()));
    }
    if (result_->size() > 0) DBGrid1->setCurrentCell(0, 0);
    DBGrid1->show();
}

void TfrmGroupMess::sbSendClick() {
    if (!result_) return;  // no result shown yet
    const QString text = MemoMess->toPlainText();
    if (text.trimmed().isEmpty() || result_->size() == 0) {
        accept();
        return;
    }
    std::vector<int> members;
    members.reserve(size_t(result_->size()));
    for (int r = 0; r < result_->size(); ++r) members.push_back(result_->number(r));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // One transaction for every member: all of them have the message, or on an error none.
    if (!guarded([&] { SendGroupMessage(data_, members, text, dtpTo->date()); }, kMsgSaveFailed, lcMembers())) {
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setValue(100);
    accept();
}

TfrmPopMess::TfrmPopMess(TData& data, int memberNumber, bool showGroup, QWidget* parent, const QDate& today)
    : QDialog(parent), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmPopMess"));
    auto* root = new QVBoxLayout(this);
    auto* persLabel = new QLabel(GetCaption(21), this);
    mePers = memo(this, "mePers");
    persLabel->setBuddy(mePers);
    DBCBBlock = new QCheckBox(GetCaption(495), this);
    DBCBBlock->setObjectName(QStringLiteral("DBCBBlock"));
    sbDel1 = button(this, "sbDel1", 34);
    auto* persRow = new QHBoxLayout;
    persRow->addWidget(DBCBBlock);
    persRow->addStretch();
    persRow->addWidget(sbDel1);
    auto* groupLabel = new QLabel(GetCaption(422), this);
    groupLabel->setObjectName(QStringLiteral("lbGroup"));
    meGroup = memo(this, "meGroup");
    meGroup->setReadOnly(true);
    groupLabel->setBuddy(meGroup);
    sbDel2 = button(this, "sbDel2", 34);
    sbClose = button(this, "sbClose", 92);
    sbClose->setDefault(true);
    root->addWidget(persLabel);
    root->addWidget(mePers);
    root->addLayout(persRow);
    root->addWidget(groupLabel);
    root->addWidget(meGroup);
    root->addWidget(sbDel2);
    root->addWidget(sbClose);
    QString title;
    guarded([&] {
        if (const std::optional<QVariantMap> m = MemberStore(data_).loadMember(memberNumber)) {
            loaded_ = {{QStringLiteral("Message"), m->value(QStringLiteral("Message")).toString()},
                       {QStringLiteral("BlockMess"), m->value(QStringLiteral("BlockMess")).toBool()}};
            title = GetFullName(m->value(QStringLiteral("Name")).toString(), m->value(QStringLiteral("Interjection")).toString(),
                                m->value(QStringLiteral("Lastname")).toString());
        }
        meGroup->setPlainText(ShownGroupMessage(data_, memberNumber, today));
    }, kMsgReadFailed, lcMembers());
    setWindowTitle(title);
    mePers->setPlainText(loaded_.value(QStringLiteral("Message")).toString());
    DBCBBlock->setChecked(loaded_.value(QStringLiteral("BlockMess")).toBool());
    const bool group = showGroup && !meGroup->toPlainText().trimmed().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{groupLabel, meGroup, sbDel2}) w->setVisible(group);
    QWidget* order[] = {mePers, DBCBBlock, sbDel1, meGroup, sbDel2, sbClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    connect(sbDel1, &QPushButton::clicked, this, &TfrmPopMess::sbDel1Click);
    connect(sbDel2, &QPushButton::clicked, this, &TfrmPopMess::sbDel2Click);
    connect(sbClose, &QPushButton::clicked, this, &TfrmPopMess::sbCloseClick);
}

bool TfrmPopMess::post() {
    const QVariantMap edited{{QStringLiteral("Message"), mePers->toPlainText()}, {QStringLiteral("BlockMess"), DBCBBlock->isChecked()}};
    MemberSaveResult r;
    if (!guarded([&] { r = MemberStore(data_).saveDeskMessage(member_, loaded_, edited); }, kMsgSaveFailed, lcMembers())) return false;
    if (!r.saved) {
        // Another desk changed the same field: name it with what that desk saved.
        MessageBoxPlan plan = planErrorMessage(r.message);
        if (plan.text.contains(QLatin1String("%1"))) {
            QStringList fields;
            for (const MemberFieldConflict& c : r.conflicts) {
                const bool block = c.column.compare(QLatin1String("BlockMess"), Qt::CaseInsensitive) == 0;
                const QString shown = block ? GetCaption(c.stored.toBool() ? 729 : 730) : c.stored.toString();
                fields << QStringLiteral("%1 \"%2\"").arg(block ? DBCBBlock->text() : GetCaption(21), shown);
            }
            plan.text = plan.text.arg(fields.join(QStringLiteral("; ")));
        }
        ShowMessagePlan(plan);
        return false;
    }
    loaded_ = edited;
    return true;
}

void TfrmPopMess::sbDel1Click() {
    // Only the text: the block flag stays as it is.
    mePers->clear();
    post();
}

void TfrmPopMess::sbDel2Click() {
    if (guarded([&] { ClearGroupMessage(data_, member_); }, kMsgSaveFailed, lcMembers())) meGroup->clear();
}

void TfrmPopMess::sbCloseClick() {
    if (post()) accept();
}

}  // namespace vd
