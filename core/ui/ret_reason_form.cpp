/*
 * Lets the user pick one reason from the list of a group. The constructor fills the list with the
 * texts and keeps each ID as item data, which reasonId() reads back once the dialog has been
 * accepted.
 */
#include "core/ui/ret_reason_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/texts/return_reasons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmRetReason::TfrmRetReason(TData& data, int group, QWidget* parent, bool requireChoice) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRetReason"));
    setWindowTitle(GetCaption(22));
    auto* layout = new QVBoxLayout(this);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(320);
    guarded([&] {
        for (const ReturnReason& r : readReturnReasons(data, group)) DBLookupComboBox1->addItem(r.Reason, r.ID);
    }, kMsgReadFailed, lcUi());
    // A combo box selects its first item by itself when filled; without this, OK would return a
    // reason nobody chose.
    DBLookupComboBox1->setCurrentIndex(-1);
    // The closing reasons of an inscription are its stop reasons; the other groups need no label
    // beside the title.
    if (group == kCommentGroupClosing) {
        auto* label = new QLabel(GetCaption(3359), this);
        label->setBuddy(DBLookupComboBox1);
        layout->addWidget(label);
    }
    layout->addWidget(DBLookupComboBox1);
    const DialogButtons keys = addOkCancelRow(layout, this, GetCaption(100));
    bbOK = keys.ok;
    bbCancel = keys.cancel;
    connect(bbOK, &QPushButton::clicked, this, [this, requireChoice] {
        // If the list is empty, OK can't succeed here and only Cancel leaves the dialog.
        if (requireChoice && DBLookupComboBox1->currentIndex() < 0) {
            ShowInfoMessage(14);
            DBLookupComboBox1->setFocus();
            return;
        }
        accept();
    });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmRetReason::reasonId() const {
    // Cancel after a choice also gives -1, because the list keeps its selection when the dialog is
    // rejected.
    if (result() != QDialog::Accepted || DBLookupComboBox1->currentIndex() < 0) return -1;
    return DBLookupComboBox1->currentData().toInt();
}

}  // namespace vd
