#include "desk/ui/day_visitor_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/db/db_log.h"
#include "desk/day_visitors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmDayVisitor* TfrmDayVisitor::CreateWithQuantity(TData& data, QWidget* owner, int qty, const QString& phone) {
    auto* form = new TfrmDayVisitor(data, owner);
    form->edQTY->setText(QString::number(qty));
    if (!phone.isEmpty()) {
        form->edPhone->setText(phone);
        form->bbSearchClick();
    }
    return form;
}

TfrmDayVisitor::TfrmDayVisitor(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmDayVisitor"));
    setWindowTitle(GetCaption(443));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [this, form](const char* name, const char* label, int caption, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        auto* l = new QLabel(GetCaption(caption), this);
        l->setObjectName(QLatin1String(label));
        form->addRow(l, e);
        return e;
    };
    edPhone = edit("edPhone", "lbPhone", 51, 24);
    bbSearch = new QPushButton(GetCaption(28), this);
    bbSearch->setObjectName(QStringLiteral("bbSearch"));
    form->addRow(QString(), bbSearch);
    edName = edit("edName", "lbName", 1, 32);
    edLastName = edit("edLastName", "lbLastName", 3, 32);
    edAddress = edit("edAddress", "lbAddr", 48, 40);
    edCity = edit("edCity", "lbCity", 50, 24);
    edZip = edit("edZip", "lbZip", 49, 10);
    edQTY = edit("edQTY", "lbQTY", 139, 4);
    edQTY->setText(QStringLiteral("1"));
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbOK = new QPushButton(GetCaption(29), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    root->addLayout(buttons);
    connect(bbSearch, &QPushButton::clicked, this, &TfrmDayVisitor::bbSearchClick);
    connect(bbOK, &QPushButton::clicked, this, &TfrmDayVisitor::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    edPhone->installEventFilter(this);
}

void TfrmDayVisitor::bbSearchClick() {
    Found = false;
    foundId_ = 0;
    for (QLineEdit* e : {edName, edLastName, edAddress, edCity, edZip}) e->clear();
    if (edPhone->text().trimmed().isEmpty()) return;
    std::optional<DayVisitorRecord> v;
    if (!guarded([&] { v = FindDayVisitorByPhone(data_, edPhone->text()); }, kMsgReadFailed, lcDb()) || !v) return;
    Found = true;
    foundId_ = v->id;
    edPhone->setText(v->phone);
    edName->setText(v->name);
    edLastName->setText(v->lastName);
    edAddress->setText(v->address);
    edCity->setText(v->city);
    edZip->setText(v->zip);
}

void TfrmDayVisitor::bbOKClick() {
    DayVisitorSave saved;
    const DayVisitorRecord v{Found ? foundId_ : 0, edPhone->text(), edName->text(), edLastName->text(),
                             edAddress->text(), edCity->text(), edZip->text()};
    if (!guarded([&] { saved = SaveDayVisitor(data_, v); }, kMsgSaveFailed, lcDb())) return;
    if (saved.message != 0) {
        ShowInfoMessage(saved.message);
        edLastName->setFocus();
        return;
    }
    DayVisitorID = saved.id;
    FullName = edLastName->text() + QLatin1Char(' ') + edName->text();
    PhoneText = edPhone->text();
    bool ok = false;
    const int qty = edQTY->text().trimmed().toInt(&ok);
    Quantity = ok ? qty : 1;
    accept();
}

bool TfrmDayVisitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edPhone && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bbSearchClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vd
