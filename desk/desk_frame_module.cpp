#include "desk/desk_frame_module.h"

#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "desk/desk_log.h"
#include "core/frame/frame_commands.h"
#include "desk/gate_passes.h"

#include <QDate>
#include <QDebug>

namespace vd {

void DeskFrameModule::install(AppContext& context) {
    TData& data = context.data;
    // The turnstile screen shows today's passes only. A clean-up that fails does not keep the
    // screen from opening.
    context.commands.addBefore(QStringLiteral("Ccheckin1"), [&data] {
        try {
            clearPassesOfEarlierDays(data, QDate::currentDate());
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the passes of earlier days were not cleared"));
        }
        return true;
    });
}

}  // namespace vd
