#include "members/ui/candidate_list_form.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
constexpr int kProspectParticipant = 3;  // a prospect as an appointment's participant
constexpr int kColumnCaptions[] = {83, 3, 2, 1, 119, 48, 50};

}  // namespace

Tfrmprospects::Tfrmprospects(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmprospects"));
    setWindowTitle(GetCaption(1173));
    resize(760, 460);

    lbSearch = new QLabel(GetCaption(28), this);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    lbSearchBy = new QLabel(GetCaption(71), this);
    lbSearchBy->setObjectName(QStringLiteral("lbSearchBy"));
    cbSearch = new QComboBox(this);
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    cbSearch->addItems({GetCaption(3), GetCaption(83)});
    lbSearchBy->setBuddy(cbSearch);

    model_ = new QStandardItemModel(0, int(std::size(kColumnCaptions)), this);
    for (int c = 0; c < int(std::size(kColumnCaptions)); ++c)
        model_->setHeaderData(c, Qt::Horizontal, GetCaption(kColumnCaptions[c]));
    DBGridProsp = new QTableView(this);
    DBGridProsp->setObjectName(QStringLiteral("DBGridProsp"));
    DBGridProsp->setModel(model_);
    DBGridProsp->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridProsp->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridProsp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridProsp->setTabKeyNavigation(false);  // the arrows move in the list, Tab leaves it
    DBGridProsp->verticalHeader()->hide();
    DBGridProsp->horizontalHeader()->setStretchLastSection(true);

    bbmembers = namedButton(this, "bbmembers", QStringLiteral("->") + GetCaption(24));
    btAppoint = namedButton(this, "btAppoint", GetCaption(1879));
    bbClose = namedButton(this, "bbClose", GetCaption(92));

    auto* root = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(lbSearch);
    search->addWidget(edSearch, 1);
    search->addWidget(lbSearchBy);
    search->addWidget(cbSearch);
    root->addLayout(search);
    root->addWidget(DBGridProsp, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbmembers);
    buttons->addWidget(btAppoint);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    setTabOrder(edSearch, cbSearch);
    setTabOrder(cbSearch, DBGridProsp);
    setTabOrder(DBGridProsp, bbmembers);
    setTabOrder(bbmembers, btAppoint);
    setTabOrder(btAppoint, bbClose);

    ApplyLanguageCharset(this);
    cbSearch->setCurrentIndex(0);
    cbSearchChange();
    connect(cbSearch, &QComboBox::currentIndexChanged, this, [this] { cbSearchChange(); });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { edSearchChange(); });
    connect(bbmembers, &QPushButton::clicked, this, [this] { bbmembersClick(); });
    connect(btAppoint, &QPushButton::clicked, this, [this] {
        const auto& open = data_.hooks().get<AppointmentsOverviewHook>().open;
        if (!open) {
            ShowInfoMessage(kMsgNotAvailable);
            return;
        }
        if (const std::optional<int> prospect = currentProspect()) open(this, *prospect, kProspectParticipant);
    });
    connect(bbClose, &QPushButton::clicked, this, [this] { done(1); });
    connect(DBGridProsp, &QTableView::doubleClicked, this, [this] { done(1); });
    edSearch->setFocus();
}

ProspectOrder Tfrmprospects::order() const {
    return cbSearch->currentIndex() == 1 ? ProspectOrder::Number : ProspectOrder::LastName;
}

std::optional<int> Tfrmprospects::currentProspect() const {
    const int row = DBGridProsp->currentIndex().row();
    if (row < 0 || row >= int(rows_.size())) return std::nullopt;
    return rows_[std::size_t(row)].number;
}

void Tfrmprospects::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    DBGridProsp->setCurrentIndex(model_->index(row, 0));
    DBGridProsp->scrollTo(model_->index(row, 0));
}

void Tfrmprospects::reload(int number, int fallbackRow) {
    std::vector<ProspectListRow> rows;
    if (!guarded([&] { rows = ListProspects(data_, order()); }, kMsgReadFailed, lcMembers())) return;
    rows_ = std::move(rows);
    model_->removeRows(0, model_->rowCount());
    const QLocale locale;
    int target = -1;
    for (const ProspectListRow& p : rows_) {
        if (p.number == number) target = model_->rowCount();
        QList<QStandardItem*> items;
        for (const QString& text : {p.idMethod.isNull() ? QString() : p.idMethod.toString(), p.lastname, p.interjection,
                                    p.name, p.birthDate.isValid() ? locale.toString(p.birthDate, QLocale::ShortFormat) : QString(),
                                    p.address, p.city})
            items << new QStandardItem(text);
        model_->appendRow(items);
    }
    if (target < 0) target = std::min(fallbackRow, model_->rowCount() - 1);
    selectRow(std::max(target, 0));
}

void Tfrmprospects::cbSearchChange() {
    const std::optional<int> current = currentProspect();
    reload(current.value_or(0), 0);
}

void Tfrmprospects::edSearchChange() {
    const int row = ProspectSearchRow(rows_, order(), edSearch->text());
    if (row >= 0) selectRow(row);
}

void Tfrmprospects::bbmembersClick() {
    const std::optional<int> prospect = currentProspect();
    if (!prospect) return;
    const int row = DBGridProsp->currentIndex().row();
    ProspectConversion conversion;
    if (!guarded([&] { conversion = ConvertProspectToMember(data_, *prospect); }, kMsgSaveFailed, lcMembers())) return;
    if (conversion.converted()) converted_.push_back(conversion.memberNumber);
    else showRefusal(conversion.result);
    reload(conversion.converted() ? 0 : *prospect, row);
}

void Tfrmprospects::showRefusal(const MemberSaveResult& r) {
    if (r.caption != 0) ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(r.caption)});
    else if (r.duplicate) AskYesNo(GetMessageText(r.message).arg(r.messageArg), true);
    else ShowErrorMessage(r.message);
}

void Tfrmprospects::keyPressEvent(QKeyEvent* event) {
    // Enter in the list takes the prospect on its row, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGridProsp->hasFocus()) {
        done(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vd
