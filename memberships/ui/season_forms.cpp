/*
 * Keeps a list of seasons, each running from a month and day to another month and day, with no
 * year. TfrmSeas reads the rows through listSeasons and shows them in a table; its new and change
 * buttons run a TfrmEdSeasons on a copy of a row, and once that is accepted the list is read again
 * and stands on the saved season. The editor turns combo box positions into month and day numbers
 * and writes through saveSeason. A caller that wants a choice calls SetPickMode before running the
 * list and reads currentSeason afterwards.
 */
#include "memberships/ui/season_forms.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/type_forms_common.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {
// The month names are captions 706 to 717, so item index 0 is January and a month number is the
// index plus 1.
void fillMonths(QComboBox* box) {
    for (int m = 1; m <= 12; ++m) box->addItem(GetCaption(705 + m));
}
// Refilling drops the old choice and goes back to day 1, so a caller that wants another day must
// select it after this call.
void fillDays(QComboBox* box, int days) {
    box->clear();
    for (int d = 1; d <= days; ++d) box->addItem(QString::number(d));
    box->setCurrentIndex(0);
}
// A month outside 1 to 12 gives an empty cell instead of a caption from outside the month names.
// Month 3 with day 15 takes caption 708 and puts "15" behind it.
QString monthAndDay(int month, int day) {
    if (month < 1 || month > 12) return {};
    return GetCaption(705 + month) + QStringLiteral("   ") + QString::number(day);
}
}  // namespace

// Clamping keeps the date valid: month 0 counts as January and 13 as December, both with 31 days.
// An invalid QDate would answer 0 and leave the day list empty.
int seasonMonthDays(int month) { return QDate(2001, std::clamp(month, 1, 12), 1).daysInMonth(); }

// Works on its own copy of the season, so fields that have no control here go back to saveSeason
// unchanged.
TfrmEdSeasons::TfrmEdSeasons(TData& data, const SeasonRecord& season, QWidget* owner)
    : QDialog(owner), data_(data), season_(season) {
    setObjectName(QStringLiteral("frmEdSeasons"));
    setWindowTitle(GetCaption(975));
    edDescription = new QLineEdit(season.Description, this);
    edDescription->setObjectName(QStringLiteral("Description"));
    edDescription->setMaxLength(32);
    const auto box = [this](const char* name) {
        auto* b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cbStartMN = box("cbStartMN");
    cbStartDay = box("cbStartDay");
    cbEndMn = box("cbEndMn");
    cbEndDay = box("cbEndDay");
    fillMonths(cbStartMN);
    fillMonths(cbEndMn);
    // 31 days fit January, the month a freshly filled month box stands on.
    fillDays(cbStartDay, 31);
    fillDays(cbEndDay, 31);
    bbSave = typeFormButton(this, "bbSave", GetCaption(29));
    bbCancel = typeFormButton(this, "bbCancel", GetCaption(31));
    bbSave->setDefault(true);

    // Without an ID the controls stay as filled, on the first of January for both start and end.
    if (season.ID) {
        cbStartMN->setCurrentIndex(std::clamp(season.StartMn, 1, 12) - 1);
        cbEndMn->setCurrentIndex(std::clamp(season.EndMn, 1, 12) - 1);
        // The day lists must get their month's length before a day is selected, because fillDays
        // resets the choice. A stored day past the end of its month falls back to the last one:
        // day 30 in month 2 asks for index 29, is clamped to 27 and shows 28.
        fillDays(cbStartDay, seasonMonthDays(season.StartMn));
        fillDays(cbEndDay, seasonMonthDays(season.EndMn));
        cbStartDay->setCurrentIndex(std::clamp(season.StartDay - 1, 0, cbStartDay->count() - 1));
        cbEndDay->setCurrentIndex(std::clamp(season.EndDay - 1, 0, cbEndDay->count() - 1));
    }
    // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so setting a
    // month from code leaves the day alone.
    connect(cbStartMN, &QComboBox::activated, this, &TfrmEdSeasons::cbStartMNChange);
    connect(cbEndMn, &QComboBox::activated, this, &TfrmEdSeasons::cbEndMnChange);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdSeasons::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmEdSeasons::bbCancelClick);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(217), edDescription);
    auto* start = new QHBoxLayout;
    start->addWidget(cbStartMN);
    start->addWidget(cbStartDay);
    form->addRow(GetCaption(271), start);
    auto* end = new QHBoxLayout;
    end->addWidget(cbEndMn);
    end->addWidget(cbEndDay);
    form->addRow(GetCaption(532), end);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    setTabOrder(edDescription, cbStartMN);
    setTabOrder(cbStartMN, cbStartDay);
    setTabOrder(cbStartDay, cbEndMn);
    setTabOrder(cbEndMn, cbEndDay);
    setTabOrder(cbEndDay, bbSave);
    setTabOrder(bbSave, bbCancel);
}

// The day returns to 1 after a month is picked, even when the old day would fit the new month.
void TfrmEdSeasons::cbStartMNChange() { fillDays(cbStartDay, seasonMonthDays(cbStartMN->currentIndex() + 1)); }
void TfrmEdSeasons::cbEndMnChange() { fillDays(cbEndDay, seasonMonthDays(cbEndMn->currentIndex() + 1)); }

void TfrmEdSeasons::bbSaveClick() {
    if (edDescription->text().trimmed().isEmpty()) {
        ShowInfoMessage(kMsgFieldRequired);
        edDescription->setFocus();
        return;
    }
    // The input goes into a copy, so season_ still holds the old values when the save fails and
    // the dialog stays open.
    SeasonRecord edited = season_;
    edited.Description = edDescription->text().trimmed();
    edited.StartMn = cbStartMN->currentIndex() + 1;
    edited.EndMn = cbEndMn->currentIndex() + 1;
    edited.StartDay = cbStartDay->currentIndex() + 1;
    edited.EndDay = cbEndDay->currentIndex() + 1;
    // The ID that saveSeason returns is kept with the row; for a new season this is how the list
    // learns through season() which row to stand on.
    if (!guarded([&] { edited.ID = saveSeason(data_, edited); }, kMsgSaveFailed, lcTypeForms())) return;
    season_ = edited;
    accept();
}

void TfrmEdSeasons::bbCancelClick() { reject(); }

// The first refresh comes near the end because it needs both the model and the table. When that
// read fails the dialog still opens, with an empty list.
TfrmSeas::TfrmSeas(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmSeas"));
    setWindowTitle(GetCaption(976));
    resize(520, 360);
    sbNew = typeFormButton(this, "sbNew", GetCaption(27), GetCaption(27));
    sbEdit = typeFormButton(this, "sbEdit", GetCaption(26), GetCaption(26));
    sbDel = typeFormButton(this, "sbDel", GetCaption(34), GetCaption(34));
    bbClose = typeFormButton(this, "bbClose", GetCaption(92));
    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels({GetCaption(217), GetCaption(271), GetCaption(532)});
    dbgSeasons = new QTableView(this);
    dbgSeasons->setObjectName(QStringLiteral("dbgSeasons"));
    dbgSeasons->setModel(model_);
    dbgSeasons->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeasons->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeasons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeasons->horizontalHeader()->setStretchLastSection(true);
    dbgSeasons->verticalHeader()->hide();
    connect(sbNew, &QPushButton::clicked, this, &TfrmSeas::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmSeas::sbEditClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmSeas::sbDelClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmSeas::bbCloseClick);
    // Activating a row edits it in the ordinary list. In pick mode sbEdit is hidden, so the same
    // action chooses the row and closes.
    connect(dbgSeasons, &QTableView::activated, this, [this] {
        if (sbEdit->isVisible()) sbEditClick();
        else bbCloseClick();
    });
    auto* bar = new QHBoxLayout;
    bar->addWidget(sbNew);
    bar->addWidget(sbEdit);
    bar->addWidget(sbDel);
    bar->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(dbgSeasons, 1);
    all->addLayout(bottom);
    setTabOrder(dbgSeasons, sbNew);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDel);
    setTabOrder(sbDel, bbClose);
    guarded([this] { refresh(); }, kMsgReadFailed, lcTypeForms());
    dbgSeasons->setFocus();
}

// The close button accepts the dialog in both modes, so only its text and default state change
// here. Escape still rejects, which lets a caller tell a choice from a cancel.
void TfrmSeas::SetPickMode() {
    bbClose->setText(GetCaption(176));
    bbClose->setDefault(true);
    for (QPushButton* b : {sbNew, sbEdit, sbDel}) b->hide();
}

// Table row i must always show rows_[i], since currentSeason looks the record up by row number.
// The rows are read before the table is emptied, so an exception from the read leaves the old list
// standing. Without keepId, or when that season is gone, the first row is selected; an empty list
// selects nothing.
void TfrmSeas::refresh(std::optional<int> keepId) {
    rows_ = listSeasons(data_);
    model_->setRowCount(0);
    int keepRow = rows_.empty() ? -1 : 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SeasonRecord& s = rows_[i];
        model_->appendRow({new QStandardItem(s.Description), new QStandardItem(monthAndDay(s.StartMn, s.StartDay)),
                           new QStandardItem(monthAndDay(s.EndMn, s.EndDay))});
        // keepId is tested first because two empty optionals compare equal.
        if (keepId && s.ID == keepId) keepRow = static_cast<int>(i);
    }
    if (keepRow >= 0) dbgSeasons->selectRow(keepRow);
}

// Returns a copy, which stays valid when a later refresh replaces rows_.
std::optional<SeasonRecord> TfrmSeas::currentSeason() const {
    const int row = dbgSeasons->currentIndex().isValid() ? dbgSeasons->currentIndex().row() : -1;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[row];
}

void TfrmSeas::sbNewClick() {
    TfrmEdSeasons editor(data_, SeasonRecord{}, this);
    if (runTypeDialog(editor) == QDialog::Accepted) guarded([&] { refresh(editor.season().ID); }, kMsgReadFailed, lcTypeForms());
}

void TfrmSeas::sbEditClick() {
    const auto season = currentSeason();
    if (!season) return;
    TfrmEdSeasons editor(data_, *season, this);
    if (runTypeDialog(editor) == QDialog::Accepted) guarded([&] { refresh(season->ID); }, kMsgReadFailed, lcTypeForms());
}

// The question is asked only when a season is selected. Delete and re-read share one guard, so a
// failed delete skips the refresh and the list stays as it was; after success the first row is
// selected.
void TfrmSeas::sbDelClick() {
    const auto season = currentSeason();
    if (!season || ConfirmDeleteMessage(178) != mrYes) return;
    guarded([&] {
        deleteSeason(data_, *season->ID);
        refresh();
    }, kMsgSaveFailed, lcTypeForms());
}

void TfrmSeas::bbCloseClick() { accept(); }

}  // namespace vd
