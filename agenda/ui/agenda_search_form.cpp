/*
 * Looks up one user's appointments and lets one of them be picked. A search turns the fields into
 * an AgendaSearchQuery, keeps the hits in found_ and writes them to the grid in the same order, so
 * that row r is found_[r]. selected() rests on this match, and through it the description and the
 * Select key. After an accepted end the caller asks selected() while the dialog object still
 * exists.
 */
#include "agenda/ui/agenda_search_form.h"

#include "agenda/agenda_log.h"
#include "agenda/task_types.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/users/users.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

TfrmSearchAgItem::TfrmSearchAgItem(TData& data, QWidget* owner, int userNumber, const QDate& today)
    : QDialog(owner), data_(data), userNumber_(userNumber) {
    setObjectName(QStringLiteral("frmSearchAgItem"));
    QString userName;
    // An unknown user or a failed read leaves the name blank in the title; the dialog opens all
    // the same.
    guarded([&] {
        if (const std::optional<UserRecord> u = findUserByNumber(data_, userNumber_)) userName = u->Name;
    }, kMsgReadFailed, lcAgenda());
    setWindowTitle(GetCaption(kCapAgendaSearch) + QString(8, QLatin1Char(' ')) + GetCaption(922) + QStringLiteral(": ") +
                   userName);
    auto* root = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    const auto picker = [&](const char* name) {
        auto* d = new QDateEdit(today, this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        return d;
    };
    dtFrom = picker("dtFrom");
    dtUntil = picker("dtUntil");
    fields->addRow(GetCaption(114), dtFrom);
    fields->addRow(GetCaption(115), dtUntil);
    edKeyWord = new QLineEdit(this);
    edKeyWord->setObjectName(QStringLiteral("edKeyWord"));
    fields->addRow(GetCaption(kCapAgendaKeyword), edKeyWord);
    auto* typeRow = new QHBoxLayout;
    cbTaskType = new QComboBox(this);
    cbTaskType->setObjectName(QStringLiteral("cbTaskType"));
    // The blank first entry carries an invalid QVariant and stands for no task type. It must stay
    // at index 0, which BitBtn12Click() goes back to, and it is there even when the types below
    // cannot be read.
    cbTaskType->addItem(QString(), QVariant());
    guarded([&] {
        for (const AgendaTaskType& t : AgendaTaskTypes(data_)) cbTaskType->addItem(t.name, t.id);
    }, kMsgReadFailed, lcAgenda());
    BitBtn12 = new QPushButton(QStringLiteral("X"), this);
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    // Push buttons in a QDialog are auto-default, so Enter in the keyword field would press one of
    // them besides starting the search. It is therefore turned off for each button of this dialog.
    BitBtn12->setAutoDefault(false);
    typeRow->addWidget(cbTaskType, 1);
    typeRow->addWidget(BitBtn12);
    fields->addRow(GetCaption(135), typeRow);
    root->addLayout(fields);
    bbSearch = new QPushButton(GetCaption(28), this);
    bbSearch->setObjectName(QStringLiteral("bbSearch"));
    bbSearch->setAutoDefault(false);
    root->addWidget(bbSearch, 0, Qt::AlignLeft);
    dbgResult = new QTableWidget(0, 3, this);
    dbgResult->setObjectName(QStringLiteral("dbgResult"));
    dbgResult->setHorizontalHeaderLabels({GetCaption(172), GetCaption(483), GetCaption(kCapAgendaTaskTypeColumn)});
    dbgResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgResult->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgResult->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbgResult, 1);
    mmDescription = new QPlainTextEdit(this);
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    mmDescription->setReadOnly(true);
    root->addWidget(mmDescription);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbSelect = new QPushButton(GetCaption(kCapAgendaSelect), this);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    bbSelect->setAutoDefault(false);
    bbSelect->setEnabled(false);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    bottom->addWidget(bbSelect);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(bbSearch, &QPushButton::clicked, this, &TfrmSearchAgItem::bbSearchClick);
    connect(edKeyWord, &QLineEdit::returnPressed, this, &TfrmSearchAgItem::bbSearchClick);
    connect(BitBtn12, &QPushButton::clicked, this, &TfrmSearchAgItem::BitBtn12Click);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmSearchAgItem::bbSelectClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmSearchAgItem::bbCloseClick);
    connect(dbgResult, &QTableWidget::currentCellChanged, this, [this] { showDescription(); });
    connect(dbgResult, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click counts as Select, and only while Select itself is allowed.
        if (bbSelect->isEnabled()) bbSelectClick();
    });
    ApplyLanguageCharset(this);
    resize(520, 480);
}

void TfrmSearchAgItem::bbSearchClick() {
    bbSelect->setEnabled(false);
    AgendaSearchQuery q;
    q.user = userNumber_;
    q.from = dtFrom->date();
    q.until = dtUntil->date();
    // The test is on validity and not on the number, so a type whose id is 0 would still narrow
    // the search. For the blank entry q.taskType keeps its default.
    if (const QVariant type = cbTaskType->currentData(); type.isValid()) q.taskType = type.toInt();
    q.keyword = edKeyWord->text();
    // Emptied before the search, so that after a failure no hit of the previous search is left to
    // be selected; the grid then gets 0 rows and Select stays disabled.
    found_.clear();
    guarded([&] { found_ = SearchAgendaItems(data_, q); }, kMsgReadFailed, lcAgenda());
    dbgResult->setRowCount(int(found_.size()));
    // The rows must stay in the order of found_; sorting the grid by itself would make selected()
    // return another appointment than the one shown.
    for (int r = 0; r < int(found_.size()); ++r) {
        const AgendaFound& f = found_[size_t(r)];
        dbgResult->setItem(r, 0, new QTableWidgetItem(f.date.toString(QStringLiteral("dd-MM-yyyy"))));
        dbgResult->setItem(r, 1, new QTableWidgetItem(f.start.toString(QStringLiteral("HH:mm"))));
        dbgResult->setItem(r, 2, new QTableWidgetItem(f.taskTypeName));
    }
    if (!found_.empty()) {
        dbgResult->setCurrentCell(0, 0);
        bbSelect->setEnabled(true);
    }
    // Called directly because the signal may not come: if cell 0,0 was already current,
    // setCurrentCell(0, 0) changes nothing and the old description would stay. With no hits this
    // empties the field.
    showDescription();
}

void TfrmSearchAgItem::BitBtn12Click() { cbTaskType->setCurrentIndex(0); }

void TfrmSearchAgItem::bbSelectClick() {
    // Keeps the dialog open without a current row, so Accepted means that selected() has a value.
    if (!selected()) return;
    done(QDialog::Accepted);
}

void TfrmSearchAgItem::bbCloseClick() { done(QDialog::Rejected); }

std::optional<AgendaFound> TfrmSearchAgItem::selected() const {
    const int row = dbgResult->currentRow();
    // currentRow() is -1 when no cell is current. The upper bound matters while found_ is already
    // shorter than the grid, as in bbSearchClick() before setRowCount(): with 2 new hits an old
    // row 4 gives nothing.
    if (row < 0 || row >= int(found_.size())) return std::nullopt;
    // Returned as a copy, so it outlasts the next search, which clears found_.
    return found_[size_t(row)];
}

void TfrmSearchAgItem::showDescription() {
    const std::optional<AgendaFound> f = selected();
    mmDescription->setPlainText(f ? f->description : QString());
}

}  // namespace vd
