#include "desk/ui/visitors_page_install.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "desk/ui/visitors_page.h"
#include "members/ui/member_search_form.h"

#include <QAction>
#include <QTabWidget>

namespace vd {

TVisitorsPage* installVisitorsPage(TfrmMain& frmMain, AppContext& context) {
    auto* page = new TVisitorsPage(context.data);
    frmMain.setPageContent(pgVisitors, page);
    TData* data = &context.data;
    TfrmMain* frm = &frmMain;
    page->setMemberPicker([data, frm] { return PickMember(*data, frm); });
    page->setRecordEditing([frm] { return frm->editing(); });
    // The follow-up buttons of the page toolbar go with the follow-up columns of the list.
    QObject::connect(&frmMain, &TfrmMain::pageChanged, page, [page, frm](int number) {
        if (number != pgVisitors) return;
        for (const char* name : {"bShowTasks", "bShowCom"})
            if (QAction* a = frm->command(QString::fromLatin1(name)))
                a->setVisible(ws().ShowTasksOnVisits && page->pcVisitors->currentWidget() == page->tsClients);
        if (QAction* a = frm->command(QStringLiteral("atbVisPrint")))
            a->setVisible(page->pcVisitors->currentWidget() != page->tsClients);
        page->PageShown();
    });
    // The page toolbar's buttons choose the tab; its print button prints the statistics while
    // they are shown.
    const std::pair<const char*, QWidget*> tabs[] = {
        {"atbVisClients", page->tsClients}, {"atbVisStatistics", page->tsStatistics}, {"atbVisDetails", page->tsVisDetails},
        {"atbVisDenied", page->tsDenied}};
    for (const auto& [name, tab] : tabs) {
        QWidget* t = tab;
        context.commands.setHandler(QString::fromLatin1(name), [page, t] { page->pcVisitors->setCurrentWidget(t); });
    }
    context.commands.setHandler(QStringLiteral("atbVisExcel"), [page] { page->ExportShownTab(); });
    context.commands.setHandler(QStringLiteral("atbVisPrint"), [page] {
        if (page->pcVisitors->currentWidget() == page->tsStatistics) page->bbPrintClick();
        else if (page->pcVisitors->currentWidget() == page->tsVisDetails) page->bbPrint1Click();
    });
    // What the page toolbar offers follows the tab: print on the statistics and the details, the
    // follow-up and comment buttons on today's visitors.
    const auto followTab = [page, frm] {
        QWidget* tab = page->pcVisitors->currentWidget();
        if (QAction* a = frm->command(QStringLiteral("atbVisPrint"))) a->setVisible(tab == page->tsStatistics || tab == page->tsVisDetails);
        for (const char* name : {"bShowTasks", "bShowCom"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setVisible(ws().ShowTasksOnVisits && tab == page->tsClients);
    };
    QObject::connect(page->pcVisitors, &QTabWidget::currentChanged, page, followTab);
    return page;
}

}  // namespace vd
