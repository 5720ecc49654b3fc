#include "desk/ui/visitors_page_install.h"

#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "desk/ui/visitors_page.h"

namespace vd {

TVisitorsPage* installVisitorsPage(TfrmMain& frmMain, AppContext& context) {
    auto* page = new TVisitorsPage(context.data);
    frmMain.setPageContent(pgVisitors, page);
    QObject::connect(&frmMain, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgVisitors) page->PageShown();
    });
    return page;
}

}  // namespace vd
