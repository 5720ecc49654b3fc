/*
 * Builds a dialog that lists one member's inscriptions, with captions in that member's own
 * language. The constructor does all the work: it reads the list once, fills the grid from it and
 * connects the close button, so later changes in the database do not show in an open form.
 */
#include "memberships/ui/client_inscriptions_form.h"

#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "memberships/memberships_log.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// An inscription without a valid date gets an empty cell.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }

}  // namespace

TfrmCliIns::TfrmCliIns(TData& data, int memberNumber, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCliIns"));
    ClientInscriptionList list;
    // The result is not tested: after a failed read `list` keeps its defaults, and the form opens
    // without a name or rows. The read must come before the first call of `native`, which takes
    // the language from `list`.
    guarded([&] { list = ClientInscriptions(data, memberNumber); }, kMsgReadFailed, lcMemberships());
    const auto native = [&](int number) { return GetCaptionNative(number, list.NativeLang); };
    Panel1 = new QLabel(list.FullName, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    QFont big = Panel1->font();
    big.setPointSize(16);
    big.setBold(true);
    Panel1->setFont(big);
    Panel1->setAutoFillBackground(true);
    dxShedule = makeReadOnlyGrid(this, "dxShedule", {native(101), native(42), native(43), native(174), native(278)});
    for (const ClientInscriptionLine& l : list.lines) {
        const int row = dxShedule->rowCount();
        dxShedule->insertRow(row);
        // The cells follow the order of the five captions given to makeReadOnlyGrid. An absent
        // Visitsleft leaves its cell blank, which differs from a 0, shown as "0".
        const QStringList cells{l.InsType, dateText(l.StartDate), dateText(l.EndDate), QString::number(l.VisitsDone),
                                l.Visitsleft ? QString::number(*l.Visitsleft) : QString()};
        for (int c = 0; c < cells.size(); ++c) dxShedule->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // An empty grid has no cell to select.
    if (dxShedule->rowCount() > 0) dxShedule->setCurrentCell(0, 0);
    bbClose = namedButton(this, "bbClose", native(92));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Panel1);
    lay->addWidget(dxShedule, 1);
    lay->addLayout(buttons);
    // The client screens' colours: the form, the panel and list, the list's titles.
    setStyleSheet(QStringLiteral("QDialog#frmCliIns { background: %1; } QLabel#Panel1, QTableWidget#dxShedule { background: %2; } "
                                 "QTableWidget#dxShedule QHeaderView::section { background: %3; }")
                      .arg(cssColor(ws().CheckinClockColor), cssColor(ws().PanelColor), cssColor(ws().GridHeaderColor)));
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(700, 420);
}

}  // namespace vd
