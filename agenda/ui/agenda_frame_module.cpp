#include "agenda/ui/agenda_frame_module.h"

#include "agenda/follow_ups.h"
#include "agenda/ui/follow_up_form.h"
#include "agenda/ui/tasks_form.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "members/ui/company_page.h"
#include "platform/document_opener.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;

}  // namespace

void AgendaFrameModule::install(AppContext& context) {
    context.data.hooks().get<CompanyWindowHooks>().openFollowUp = [&data = context.data](QWidget* owner, int company,
                                                                                         int followUpId, int mode) {
        OpenCompanyFollowUp(data, owner, company, followUpId, mode);
    };
}

void AgendaFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    auto* menu = new QMenu(&frame);
    menu->setObjectName(QStringLiteral("pmTasks"));
    QAction* members = menu->addAction(GetCaption(1408));
    members->setObjectName(QStringLiteral("pmiTasks"));
    QAction* companies = menu->addAction(GetCaption(860));
    companies->setObjectName(QStringLiteral("pmiTasksComp"));
    QObject::connect(members, &QAction::triggered, &frame, [&data, &frame] {
        DesktopDocumentOpener opener;
        TfrmTasks form(data, kFollowUpMember, opener, [&frame](int member) { frame.ShowMember(member); }, &frame);
        form.exec();
    });
    QObject::connect(companies, &QAction::triggered, &frame, [] { ShowInfoMessage(kMsgNotAvailable); });
    // The tasks button drops the menu down; the command itself pops it up where the pointer is.
    if (QAction* tasks = frame.command(QStringLiteral("sbTasks"))) {
        for (QToolButton* b : frame.findChildren<QToolButton*>())
            if (b->defaultAction() == tasks) {
                b->setMenu(menu);
                b->setPopupMode(QToolButton::InstantPopup);
            }
    }
    frame.setCommandHandler(QStringLiteral("sbTasks"), [menu] { menu->popup(QCursor::pos()); });
}

}  // namespace vd
