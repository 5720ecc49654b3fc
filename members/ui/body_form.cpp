#include "members/ui/body_form.h"

#include "core/base/money.h"
#include "core/ui/message_boxes.h"

#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "members/members_log.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCaptionClose = 92;

constexpr int kMsgBodyValueNotANumber = 7221;  // a typed body value is no number

std::optional<double> typedNumber(const QLineEdit* e) { return parseDecimalNumber(e->text()); }

}  // namespace

TfrmBody::TfrmBody(TData& data, int memberNumber, QWidget* parent) : QDialog(parent), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmBody"));
    setWindowTitle(QStringLiteral("Bodygegevens"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](const char* name, const char* text) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(100);
        form->addRow(QString::fromLatin1(text), e);
        return e;
    };
    edGewicht = edit("edGewicht", "Gewicht");
    edLengte = edit("edLengte", "Lengte");
    edVetmassa = edit("edVetmassa", "Vetmassa");
    edSkelet = edit("edSkelet", "Skelet");
    edSpiermassa = edit("edSpiermassa", "Spiermassa");
    edVochtmassa = edit("edVochtmassa", "Vochtmassa");
    edFitnesscore = edit("edFitnesscore", "Fitnesscore");
    edStreefgewicht = edit("edStreefgewicht", "Streefgewicht");
    edBMI = edit("edBMI", "BMI");
    layout->addLayout(form);
    const SaveCloseButtons buttons = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = buttons.save;
    bbClose = buttons.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmBody::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

BodyDataValues TfrmBody::values() const {
    BodyDataValues v;
    v.Gewicht = typedNumber(edGewicht);
    v.Lengte = typedNumber(edLengte);
    v.vetmassa = typedNumber(edVetmassa);
    v.Skelet = typedNumber(edSkelet);
    v.Spiermassa = typedNumber(edSpiermassa);
    v.Vochtmassa = typedNumber(edVochtmassa);
    v.Fitnesscore = typedNumber(edFitnesscore);
    v.Streefgewicht = typedNumber(edStreefgewicht);
    v.BMI = typedNumber(edBMI);
    return v;
}

void TfrmBody::bbSaveClick() {
    // A value that is no number is said, not stored as empty.
    for (QLineEdit* e : {edGewicht, edLengte, edVetmassa, edSkelet, edSpiermassa, edVochtmassa, edFitnesscore, edStreefgewicht, edBMI}) {
        if (e->text().trimmed().isEmpty() || typedNumber(e)) continue;
        ShowErrorMessage(kMsgBodyValueNotANumber);
        e->setFocus();
        e->selectAll();
        return;
    }
    const BodyDataValues v = values();
    if (guarded([&] { savedId_ = AddBodyData(data_, member_, v); }, kMsgSaveFailed, lcMembers())) accept();
}

}  // namespace vd
