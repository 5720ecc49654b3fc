/*
 * Gives a workstation without a point of sale the chance to choose one before work that needs it
 * goes on. EnsureWorkstationPointOfSale returns at once when ws().Pos is set; otherwise it shows
 * the chooser, copies the choice into ws() and stores that setting. An empty chooser leads to a
 * function registered beforehand that opens the screen for making points of sale, after which the
 * list is read again.
 */
#include "pos/ui/pos_choice_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/points_of_sale.h"
#include "pos/pos_log.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgNoPointOfSale = 35;
constexpr int kMsgClubHasNoPointOfSale = 5282;  // where points of sale are made
constexpr int kMsgChoosePointOfSale = 5283;
constexpr int kCaptionPointsOfSale = 344;
constexpr int kCapOpen = 168;
constexpr int kCapCancel = 31;

// A static inside the function is made at the first call, so the setter does not depend on the
// order in which global objects are built. Setter and reader share this one object; it is empty
// until something is set.
std::function<void(QWidget*)>& pointsOfSaleScreen() {
    static std::function<void(QWidget*)> screen;
    return screen;
}
}  // namespace

void setPointsOfSaleScreen(std::function<void(QWidget* parent)> open) { pointsOfSaleScreen() = std::move(open); }

TfrmChoosePos::TfrmChoosePos(TData& data, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChoosePos"));
    setWindowTitle(GetCaption(kCaptionPointsOfSale));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(GetMessageText(kMsgChoosePointOfSale), this));
    lbPos = new QListWidget(this);
    lbPos->setObjectName(QStringLiteral("lbPos"));
    root->addWidget(lbPos);
    for (const PointOfSale& p : ReadPointsOfSale(data)) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(p.Pos).arg(p.Name), lbPos);
        // The number travels as item data, so chosenPos need not take it out of the shown text:
        // number 3 named Bar reads "3  Bar" and carries 3.
        item->setData(Qt::UserRole, p.Pos);
    }
    if (lbPos->count() > 0) lbPos->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbButtons"));
    root->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lbPos, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

int TfrmChoosePos::chosenPos() const {
    const QListWidgetItem* item = lbPos->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool TfrmChoosePos::isEmpty() const { return lbPos->count() == 0; }

bool EnsureWorkstationPointOfSale(TData& data, QWidget* parent) {
    if (ws().Pos > 0) return true;
    ShowInfoMessage(kMsgNoPointOfSale);
    std::unique_ptr<TfrmChoosePos> chooser;
    // The constructor reads the list, hence the guard. After a failed read chooser is still null,
    // so the method has to leave here before isEmpty is called on it.
    if (!guarded([&] { chooser = std::make_unique<TfrmChoosePos>(data, parent); }, kMsgReadFailed, lcPos())) return false;
    if (chooser->isEmpty()) {
        // Say where points of sale are made, and open that screen when it is at hand; one made
        // there can be chosen at once.
        const std::function<void(QWidget*)>& screen = pointsOfSaleScreen();
        if (!screen) {
            ShowInfoMessage(kMsgClubHasNoPointOfSale);
            return false;
        }
        MessageBoxPlan ask = planAskYesNo(GetMessageText(kMsgClubHasNoPointOfSale), false, GetCaption(kCapOpen), GetCaption(kCapCancel));
        ask.number = kMsgClubHasNoPointOfSale;
        if (ShowMessagePlan(ask) != mrYes) return false;
        screen(parent);
        // The list is filled in the constructor, so a second chooser is built to see what was just
        // made.
        if (!guarded([&] { chooser = std::make_unique<TfrmChoosePos>(data, parent); }, kMsgReadFailed, lcPos())) return false;
        if (chooser->isEmpty()) return false;
    }
    // Ok without a current row gives number 0, which counts as no choice.
    if (chooser->exec() != QDialog::Accepted || chooser->chosenPos() <= 0) return false;
    // storeSetting gets just the setting's name, so the value has to be in ws() first and is taken
    // back when the write fails.
    ws().Pos = chooser->chosenPos();
    if (!storeSetting(QStringLiteral("Pos"))) {
        qCWarning(lcPos).noquote() << "the workstation's point of sale could not be written to its settings";
        ws().Pos = 0;  // the workstation stays as its settings file has it
        ShowInfoMessage(kMsgSaveFailed);
        return false;
    }
    qCInfo(lcPos).noquote() << QStringLiteral("this workstation's point of sale is now %1").arg(ws().Pos);
    return true;
}

}  // namespace vd
