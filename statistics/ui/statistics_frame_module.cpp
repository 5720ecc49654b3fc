#include "statistics/ui/statistics_frame_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "memberships/inscription_lists.h"
#include "statistics/ui/from_until_form.h"

namespace vd {

void StatisticsFrameModule::install(AppContext& context) {
    context.data.hooks().get<ConfirmationLetterHooks>().printConfirmationLetters = [](TData& data, QWidget* parent,
                                                                                      int memberNumber) {
        TfrmFromUntil form(data, memberNumber, parent);
        form.SetLetterMode();
        form.exec();
    };
}

}  // namespace vd
