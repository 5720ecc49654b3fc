/*
 * Registers callbacks that run after install has returned, so they hold references to the
 * context's data and settings, which must outlive them.
 */
#include "pos/pos_frame_module.h"

#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "pos/pos_log.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "pos/payment_methods.h"

#include <QDebug>

namespace vd {

void PosFrameModule::install(AppContext& context) {
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    context.login.add(LoginMoment::EveryLogin, [&data] { EnsureLoyaltyPayMethod(data); });
    // A token method that cannot be made now is made at the next login or settings change.
    const auto ensureTokenMethod = [&data, &settings] {
        try {
            // The switch is read through the reference on each run, so a changed setting counts
            // without a new registration. A DbError ends in the log and does not reach the login
            // or command that ran this.
            EnsureTokenPayMethod(data, settings.UseGetonsSystem);
        } catch (const DbError& e) {
            logError(e, lcPos(), QStringLiteral("the token payment method was not made"));
        }
    };
    context.login.add(LoginMoment::EveryLogin, ensureTokenMethod);
    for (const QString& item : generalSettingsCommands()) context.commands.addAfter(item, ensureTokenMethod);
}

}  // namespace vd
