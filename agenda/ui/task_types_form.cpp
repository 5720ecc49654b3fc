/*
 * Lists the agenda's task types and edits one at a time in a second dialog. The list keeps the
 * types it read in types_, in the same order as the grid rows, so a row number is also the index
 * of its type. New, edit and delete each end in refresh, which reads the types again. The editor
 * dialog works on an AgendaTaskTypeEditor, and only its Save button writes to the data.
 */
#include "agenda/ui/task_types_form.h"

#include "agenda/agenda_log.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/cash_layout_colors.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgDeleteTaskType = 9;

QToolButton* tool(QWidget* owner, const char* name, int caption) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(GetCaption(caption));
    b->setToolTip(GetCaption(caption));
    return b;
}

}  // namespace

TfrmedAgTaskTypes::TfrmedAgTaskTypes(TData& data, const AgendaTaskType* type, QWidget* parent)
    : QDialog(parent), data_(data), editor_(type ? AgendaTaskTypeEditor::forType(*type) : AgendaTaskTypeEditor::forNew()) {
    setObjectName(QStringLiteral("frmedAgTaskTypes"));
    setWindowTitle(GetCaption(1787));
    // getColor returns an invalid colour when the user cancels, and btColorClick relies on that to
    // leave the colour as it was.
    chooseColor = [](const QColor& current, QWidget* owner) { return QColorDialog::getColor(current, owner); };
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    dbeName = new QLineEdit(editor_.edited().name, this);
    dbeName->setObjectName(QStringLiteral("dbeName"));
    dbeName->setMaxLength(40);
    btColor = new QPushButton(this);
    btColor->setObjectName(QStringLiteral("btColor"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in the
    // name field could open the colour dialog.
    btColor->setAutoDefault(false);
    form->addRow(GetCaption(135), dbeName);
    form->addRow(GetCaption(490), btColor);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 31);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(btColor, &QPushButton::clicked, this, &TfrmedAgTaskTypes::btColorClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmedAgTaskTypes::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    showColor();
    ApplyLanguageCharset(this);
}

void TfrmedAgTaskTypes::showColor() {
    btColor->setStyleSheet(QStringLiteral("background-color: %1").arg(cssColor(editor_.edited().color)));
}

// The chosen colour goes into the edited type at once, unlike the name, which is taken over on
// Save. The type keeps its colour in the Windows form, so it is converted on the way to the dialog
// and back.
void TfrmedAgTaskTypes::btColorClick() {
    if (!chooseColor) return;
    const QColor chosen = chooseColor(colorFromWindows(editor_.edited().color), this);
    if (!chosen.isValid()) return;
    editor_.edited().color = colorToWindows(chosen);
    showColor();
}

// The dialog closes only after a successful save. A fault caught by guarded and a save refused
// with a message both leave it open with the input intact.
void TfrmedAgTaskTypes::bbSaveClick() {
    editor_.edited().name = dbeName->text();
    AgendaTaskTypeSave result;
    if (!guarded([&] { result = editor_.save(data_); }, kMsgSaveFailed, lcAgenda())) return;
    if (!result.saved) {
        MessageBoxPlan plan = planErrorMessage(result.message);
        // Only a text with a place marker takes the list of conflicts: two entries A and B are put
        // in as "A, B".
        if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(result.conflicts.join(QStringLiteral(", ")));
        ShowMessagePlan(plan);
        return;
    }
    accept();
}

TfrmAgTaskTypes::TfrmAgTaskTypes(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmAgTaskTypes"));
    setWindowTitle(GetCaption(1787));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbNew = tool(this, "sbNew", 27);
    sbEdit = tool(this, "sbEdit", 26);
    sbDel = tool(this, "sbDel", 34);
    bar->addWidget(sbNew);
    bar->addWidget(sbEdit);
    bar->addWidget(sbDel);
    bar->addStretch();
    root->addLayout(bar);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({GetCaption(135), GetCaption(648)});
    DBGrid1->setColumnWidth(0, 147);
    DBGrid1->setColumnWidth(1, 39);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    connect(sbNew, &QToolButton::clicked, this, &TfrmAgTaskTypes::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TfrmAgTaskTypes::sbEditClick);
    // The double click has already made its row the current one, so the cell's row and column are
    // not passed on.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { sbEditClick(); });
    connect(sbDel, &QToolButton::clicked, this, &TfrmAgTaskTypes::sbDelClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    // Comes last because refresh fills DBGrid1, which must exist with its columns by then.
    refresh();
}

// When the read fails, the assignment does not happen and the grid is filled again from the
// previous types_.
void TfrmAgTaskTypes::refresh() {
    const int keep = DBGrid1->currentRow();
    guarded([&] { types_ = AgendaTaskTypes(data_); }, kMsgReadFailed, lcAgenda());
    DBGrid1->setRowCount(static_cast<int>(types_.size()));
    for (int r = 0; r < static_cast<int>(types_.size()); ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(types_[size_t(r)].name));
        // The colour column is a cell filled with the type's colour.
        auto* swatch = new QTableWidgetItem;
        swatch->setBackground(colorFromWindows(types_[size_t(r)].color));
        DBGrid1->setItem(r, 1, swatch);
    }
    // Keeps the selection near where it was. With five rows and the last one deleted, keep is 4
    // and the clamp gives 3; on the first fill keep is -1 and gives 0. An empty list is left out
    // because the upper bound would be -1, below the lower one.
    if (!types_.empty()) DBGrid1->selectRow(std::clamp(keep, 0, static_cast<int>(types_.size()) - 1));
}

void TfrmAgTaskTypes::sbNewClick() {
    TfrmedAgTaskTypes editor(data_, nullptr, this);
    editor.exec();
    refresh();
}

// Serves both the button and the double click. The current row is -1 when nothing is selected, and
// then nothing opens.
void TfrmAgTaskTypes::sbEditClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(types_.size())) return;
    // The pointer leads into types_, which refresh replaces, so refresh may run only after exec
    // has returned.
    TfrmedAgTaskTypes editor(data_, &types_[size_t(row)], this);
    editor.exec();
    refresh();
}

void TfrmAgTaskTypes::sbDelClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(types_.size())) return;
    if (ConfirmDeleteMessage(kMsgDeleteTaskType) != mrYes) return;
    // The list is read again after a failed delete as well, so it shows what is stored and not
    // what was asked for.
    guarded([&] { DeleteAgendaTaskType(data_, types_[size_t(row)].id); }, kMsgSaveFailed, lcAgenda());
    refresh();
}

}  // namespace vd
