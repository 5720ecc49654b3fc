/*
 * Offers the readers by name in a combo box and keeps the id of the chosen one for the caller. The
 * choice is copied at Save alone, so the caller should read selectedReader() after the dialog has
 * closed with OK.
 */
#include "desk/ui/select_entrance_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "desk/desk_log.h"
#include "desk/kelvo_readers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionSelectEntrance = 1607;
constexpr int kCaptionSave = 29;
constexpr int kCaptionClose = 92;
constexpr int kMessageNotRead = 523;
}  // namespace

TfrmselEntrance::TfrmselEntrance(const TData& data, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmselEntrance"));
    setWindowTitle(GetCaption(kCaptionSelectEntrance));
    dbcbEntr = new QComboBox(this);
    dbcbEntr->setObjectName(QStringLiteral("dbcbEntr"));
    btSave = new QPushButton(GetCaption(kCaptionSave), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    BitBtn3 = new QPushButton(QStringLiteral("X"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    bbClose = new QPushButton(GetCaption(kCaptionClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto* choice = new QHBoxLayout;
    choice->addWidget(dbcbEntr, 1);
    choice->addWidget(BitBtn3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(buttons);
    setTabOrder(dbcbEntr, BitBtn3);
    setTabOrder(BitBtn3, btSave);
    setTabOrder(btSave, bbClose);

    guarded([&] {
        // The id travels as the item's data, so Save does not depend on names being unique.
        for (const KelvoReader& r : ReadKelvoReaders(data)) dbcbEntr->addItem(r.name, r.id);
    }, kMessageNotRead, lcDesk());
    // Adding the first item to an empty combo box makes it current. Without this line, Save with
    // no choice made would return the first reader.
    dbcbEntr->setCurrentIndex(-1);  // empty at start

    connect(BitBtn3, &QPushButton::clicked, this, [this] { dbcbEntr->setCurrentIndex(-1); });
    connect(btSave, &QPushButton::clicked, this, [this] {
        // Index -1 means nothing is chosen and is stored as -1. Otherwise the item's data is
        // taken, for example id 12 for the third row, not its index 2.
        FSelectedReader = dbcbEntr->currentIndex() >= 0 ? dbcbEntr->currentData().toInt() : -1;
        accept();
    });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace vd
