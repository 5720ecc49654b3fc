/*
 * Shows a list of add-ons and calls `add` with the id of the current row each time Add is pressed.
 * The dialog stays open in between, so several can be added, or one several times, until Close
 * accepts it. Grid rows and addOns_ share one index, which links the name on screen to its id.
 */
#include "pos/ui/select_addon_form.h"

#include "core/texts/captions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapProduct = 143;
constexpr int kCapClose = 92;
constexpr int kCapAdd = 4730;
}  // namespace

// Both parameters are moved into members, so the body has to read addOns_ and add_.
TfrmSelAddon::TfrmSelAddon(std::vector<std::pair<int, QString>> addOns, std::function<void(int)> add, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), addOns_(std::move(addOns)), add_(std::move(add)) {
    setObjectName(QStringLiteral("frmSelAddon"));
    setFixedSize(452, 320);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    auto* root = new QHBoxLayout(this);
    grid = new QTableWidget(int(addOns_.size()), 1, this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels({GetCaption(kCapProduct)});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row r shows entry r. Sorting the grid would break this match, and Add would pass the wrong
    // id.
    for (int r = 0; r < int(addOns_.size()); ++r) grid->setItem(r, 0, new QTableWidgetItem(addOns_[size_t(r)].second));
    // Makes Add usable at once; with an empty list the current row stays -1.
    if (!addOns_.empty()) grid->setCurrentCell(0, 0);
    root->addWidget(grid, 1);

    auto* keys = new QVBoxLayout;
    // Keys are stacked in the order of the calls. Auto-default is off so that Enter stays with
    // Add, made the default below.
    const auto key = [this, keys](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(110, 56);
        b->setAutoDefault(false);
        keys->addWidget(b);
        return b;
    };
    fcAdd = key("fcAdd", GetCaption(kCapAdd));
    sbUp = key("sbUp", QStringLiteral("\u25B2"));
    sbDown = key("sbDown", QStringLiteral("\u25BC"));
    keys->addStretch(1);
    sbClose = key("sbClose", GetCaption(kCapClose));
    root->addLayout(keys);
    fcAdd->setDefault(true);

    connect(fcAdd, &QPushButton::clicked, this, [this] {
        const int row = grid->currentRow();
        // An empty list (row -1) or a missing callback makes the click do nothing.
        if (row >= 0 && row < int(addOns_.size()) && add_) add_(addOns_[size_t(row)].first);
    });
    connect(sbUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(sbDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    // A double click goes through the button, so it gets the same checks.
    connect(grid, &QTableWidget::cellDoubleClicked, fcAdd, &QPushButton::click);
    setTabOrder(grid, fcAdd);
    setTabOrder(fcAdd, sbClose);
    grid->setFocus();
}

// Stops at both ends without wrapping: with three rows, Down on row 2 gives 3, which is refused.
// In an empty grid -1 + 1 gives 0, refused as well.
void TfrmSelAddon::move(int step) {
    const int row = grid->currentRow() + step;
    if (row >= 0 && row < grid->rowCount()) grid->setCurrentCell(row, 0);
}

}  // namespace vd
