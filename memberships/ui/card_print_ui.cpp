/*
 * Checks a member's card, reads its layout and paints it on the workstation's card printer or in
 * the print preview. PrintMemberCard tells the user about failures and picks the target, while
 * PrintMemberCardOn draws on a printer its caller supplies and leaves errors to that caller. Both
 * set the page with preparePage before paintOn starts painting.
 */
#include "memberships/ui/card_print_ui.h"

#include "core/db/columns.h"
#include "core/db/design_layout_rows.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/print_preview.h"
#include "memberships/card_print.h"
#include "memberships/memberships_log.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

namespace {

bool paintOn(QPrinter& printer, const std::vector<DesignLayoutRow>& rows, const MemberCardData& card) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    PaintMemberCard(painter, rows, card);
    // Ends the painting before the state is read, so that an error raised while the job is being
    // closed counts too.
    painter.end();
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

void preparePage(QPrinter& printer, const std::vector<DesignLayoutRow>& rows, const WorkstationSettings& settings) {
    // Full-page mode puts the origin at the edge of the card instead of the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(MemberCardPageLayout(MemberCardSizeMm(rows), settings.Orientcard));
}

// The system's printer at the workstation's card printer index; a null one when the index
// names none here.
QPrinterInfo cardPrinterOf(const WorkstationSettings& settings) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const int index = settings.CardPrinter;
    return index >= 0 && index < printers.size() ? printers.at(index) : QPrinterInfo();
}

}  // namespace

bool PrintMemberCardOn(QPrinter& printer, const TData& data, const WorkstationSettings& settings, const MemberCardData& card) {
    const std::vector<DesignLayoutRow> rows = ReadDesignLayout(data, vd::tbl::Cardlayout::TABLE);
    preparePage(printer, rows, settings);
    return paintOn(printer, rows, card);
}

bool PrintMemberCard(const TData& data, const WorkstationSettings& settings, int memberNumber, QWidget* parent) {
    std::vector<DesignLayoutRow> rows;
    MemberCardCheck check;
    // Two different refusals: a failed read ends here, while a check that did read the member but
    // refuses the card comes back as a message number below.
    if (!guarded([&] { check = MemberCardFor(data, settings, memberNumber); }, kMsgReadFailed, lcMemberships())) return false;
    if (check.message != 0) {
        ShowErrorMessage(check.message);
        return false;
    }
    // Caught here and not through guarded, because this message carries the database's own error
    // text.
    try {
        rows = ReadDesignLayout(data, vd::tbl::Cardlayout::TABLE);
    } catch (const DbError& e) {
        qCWarning(lcMemberships) << "the member card was not printed:" << e.logText();
        MessageBoxPlan plan = planErrorMessage(kMsgCardLayoutUnreadable);
        plan.text = GetMessageText(kMsgCardLayoutUnreadable).arg(e.text());
        ShowMessagePlan(plan);
        return false;
    }
    const QPrinterInfo chosen = cardPrinterOf(settings);
    // A missing card printer leads to the preview even when PreviewCards is off. The result is
    // then true whether or not the user prints from it.
    if (settings.PreviewCards || chosen.isNull()) {
        if (!settings.PreviewCards) qCInfo(lcMemberships) << "the card printer" << settings.CardPrinter << "is not on this system: the card opens in the preview";
        QPrinter printer(QPrinter::HighResolution);
        if (!chosen.isNull()) printer.setPrinterName(chosen.printerName());
        preparePage(printer, rows, settings);
        const MemberCardData& card = check.card;
        // The callback holds references to `rows` and `card`, locals of this function, so it must
        // not be kept beyond this call. Repainting uses the layout already read.
        ShowPrintPreview(printer, [&rows, &card](QPrinter* p) { paintOn(*p, rows, card); }, QStringLiteral("cardPreview"), parent);
        return true;
    }
    QPrinter printer(chosen, QPrinter::HighResolution);
    preparePage(printer, rows, settings);
    if (paintOn(printer, rows, check.card)) return true;
    qCWarning(lcMemberships) << "the card printer" << chosen.printerName() << "refused the card";
    ShowErrorMessage(kMsgCardNotPrinted);
    return false;
}

}  // namespace vd
