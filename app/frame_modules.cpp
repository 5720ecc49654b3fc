#include "app/frame_modules.h"
#include "agenda/ui/agenda_frame_module.h"

#include "billing/ui/billing_frame_module.h"
#include "core/db/data_module.h"
#include "core/texts/return_reasons.h"
#include "core/ui/message_boxes.h"
#include "core/ui/settings_frame_module.h"
#include "desk/desk_frame_module.h"
#include "core/settings/workstation_settings.h"
#include "desk/entrance_doors.h"
#include "desk/lockers.h"
#include "desk/reader_frame_module.h"
#include "desk/ui/code_link_module.h"
#include "desk/ui/desk_commands_module.h"
#include "desk/ui/desk_window_module.h"
#include "desk/ui/doors_module.h"
#include "desk/ui/fingerprint_module.h"
#include "desk/ui/kelvo_module.h"
#include "desk/ui/lights_module.h"
#include "desk/ui/lockers_module.h"
#include "desk/ui/self_checkin_module.h"
#include "desk/ui/staff_module.h"
#include "desk/ui/visitors_page_install.h"
#include "members/ui/caller_id_module.h"
#include "members/ui/member_page_install.h"
#include "memberships/inscription_fields.h"
#include "memberships/ui/inscr_types_frame_module.h"
#include "memberships/ui/inscription_page_install.h"
#include "memberships/ui/membership_frame_module.h"
#include "memberships/ui/renewal_frame_module.h"
#include "online/ui/handheld_frame_module.h"
#include "online/ui/online_frame_module.h"
#include "pos/payment_methods.h"
#include "pos/pole_drawer.h"
#include "pos/pos_frame_module.h"
#include "pos/ui/payment_form_methods.h"
#include "pos/ui/payments_overview_form.h"
#include "reservations/booking_visit.h"
#include "reservations/cancel_giveback.h"
#include "reservations/ui/caller_hand_on.h"
#include "reservations/ui/contract_repair_module.h"
#include "reservations/ui/court_grid_frame_module.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_layout_form.h"
#include "pos/ui/cash_register_module.h"
#include "pos/ui/cash_register_fingers.h"
#include "pos/ui/pos_editor_form.h"
#include "pos/ui/product_form.h"
#include "reservations/ui/reservation_settings_form.h"
#include "reservations/ui/planner_frame_module.h"
#include "reservations/ui/reservation_kiosk_module.h"
#include "reservations/ui/session_control_module.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/sunbenches_form.h"
#include "resources/ui/rooms_statuses_form.h"
#include "settings/ui/federation_forms.h"
#include "settings/ui/registration_frame_module.h"
#include "settings/ui/code_tables_frame_module.h"
#include "settings/ui/federation_members_module.h"
#include "settings/ui/general_settings_form.h"
#include "settings/ui/member_exports_module.h"
#include "settings/ui/look_settings_forms.h"
#include "settings/ui/small_settings_forms.h"
#include "settings/ui/com_ports_form.h"
#include "settings/ui/module_settings_form.h"
#include "settings/ui/printer_settings_form.h"
#include "statistics/ui/statistics_frame_module.h"

namespace vd {

void installFixedRowFillers() {
    installFixedRows(QStringLiteral("PaymentMethods"), ReserveFixedPayMethods);
    installFixedRows(QStringLiteral("CommentsGroups"), EnsureCommentGroups);
}

FrameModules frameModules() {
    FrameModules modules;
    modules.push_back(std::make_unique<MembersFrameModule>());
    modules.push_back(std::make_unique<CallerIdFrameModule>(inscriptionStatusCaption));
    modules.push_back(std::make_unique<InscriptionPageFrameModule>());
    modules.push_back(std::make_unique<DeskFrameModule>());
    modules.push_back(std::make_unique<ReaderFrameModule>([]() -> NetworkRelay* {
        EntranceDoors* doors = programDoors();
        return doors ? &doors->networkRelay() : nullptr;
    }));
    modules.push_back(std::make_unique<DeskWindowFrameModule>());
    modules.push_back(std::make_unique<FingerprintFrameModule>([]() -> NetworkRelay* {
        EntranceDoors* doors = programDoors();
        return doors ? &doors->networkRelay() : nullptr;
    }));
    modules.push_back(std::make_unique<StaffFrameModule>());
    modules.push_back(std::make_unique<SelfCheckinModule>());
    modules.push_back(std::make_unique<CodeLinkFrameModule>());
    modules.push_back(std::make_unique<DoorsFrameModule>());
    modules.push_back(std::make_unique<LightsFrameModule>());
    modules.push_back(std::make_unique<KelvoFrameModule>());
    modules.push_back(std::make_unique<LockersFrameModule>());
    modules.push_back(std::make_unique<VisitorsFrameModule>());
    modules.push_back(std::make_unique<DeskCommandsFrameModule>([](TData& data) { ReleaseLockersOfDay(data, ws().Pos); }));
    modules.push_back(std::make_unique<InscriptionTypesFrameModule>());
    modules.push_back(std::make_unique<MembershipsFrameModule>());
    modules.push_back(std::make_unique<RenewalFrameModule>());
    modules.push_back(std::make_unique<PosFrameModule>());
    modules.push_back(std::make_unique<PoleDrawerFrameModule>());
    modules.push_back(std::make_unique<PaymentMethodsFrameModule>());
    modules.push_back(std::make_unique<PaymentsOverviewFrameModule>());
    modules.push_back(std::make_unique<CashLayoutFrameModule>());
    modules.push_back(std::make_unique<CashCountFrameModule>());
    modules.push_back(std::make_unique<CashRegisterFrameModule>());
    modules.push_back(std::make_unique<CashRegisterFingersModule>());
    modules.push_back(std::make_unique<BillingFrameModule>());
    modules.push_back(std::make_unique<StatisticsFrameModule>());
    modules.push_back(std::make_unique<AgendaFrameModule>());
    modules.push_back(std::make_unique<OnlineFrameModule>());
    modules.push_back(std::make_unique<HandheldFrameModule>());
    modules.push_back(std::make_unique<PointsOfSaleFrameModule>());
    modules.push_back(std::make_unique<ProductFormFrameModule>());
    modules.push_back(std::make_unique<ReservationSettingsFrameModule>());
    modules.push_back(std::make_unique<PlannerFrameModule>());
    modules.push_back(std::make_unique<SessionControlFrameModule>());
    modules.push_back(std::make_unique<ReservationKioskModule>());
    modules.push_back(std::make_unique<ContractRepairFrameModule>());
    modules.push_back(std::make_unique<CallerHandOnFrameModule>());
    CourtGridHooks courtHooks;
    // The grid cancels as every desk cancel in time does, and checks in as the booking dialog.
    courtHooks.cancelLine = [](TData& data, int lineId) { CancelSecondPlayers(data, lineId, true, 0, standardGiveBackHooks()); };
    courtHooks.visitLine = [](TData& data, int, int lineId) {
        BookingVisitHooks hooks;
        hooks.visit.showInfo = [](int message) { ShowInfoMessage(message); };
        AddBookingVisit(data, lineId, standardBookingVisitHooks(hooks));
    };
    modules.push_back(std::make_unique<CourtGridFrameModule>(std::move(courtHooks)));
    modules.push_back(std::make_unique<BookingGroupsFrameModule>());
    modules.push_back(std::make_unique<SunbenchesFrameModule>());
    modules.push_back(std::make_unique<RoomsFrameModule>());
    modules.push_back(std::make_unique<SettingsFrameModule>());
    modules.push_back(std::make_unique<RegistrationFrameModule>());
    modules.push_back(std::make_unique<FederationFrameModule>());
    modules.push_back(std::make_unique<CodeTablesFrameModule>());
    modules.push_back(std::make_unique<GeneralSettingsFrameModule>());
    modules.push_back(std::make_unique<MemberExportsFrameModule>());
    modules.push_back(std::make_unique<SmallSettingsFrameModule>());
    modules.push_back(std::make_unique<LookSettingsFrameModule>());
    modules.push_back(std::make_unique<ModuleSettingsFrameModule>());
    modules.push_back(std::make_unique<PrinterSettingsFrameModule>());
    modules.push_back(std::make_unique<ComPortsFrameModule>());
    modules.push_back(std::make_unique<FederationMembersFrameModule>());
    return modules;
}

}  // namespace vd
