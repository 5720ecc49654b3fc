#include "agenda/ui/agenda_frame_module.h"

#include "agenda/ui/follow_up_form.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "members/ui/company_page.h"

namespace vd {

void AgendaFrameModule::install(AppContext& context) {
    context.data.hooks().get<CompanyWindowHooks>().openFollowUp = [&data = context.data](QWidget* owner, int company,
                                                                                         int followUpId, int mode) {
        OpenCompanyFollowUp(data, owner, company, followUpId, mode);
    };
}

}  // namespace vd
