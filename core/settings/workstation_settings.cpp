#include "core/settings/workstation_settings.h"

#include "core/base/app_paths.h"
#include "core/texts/captions.h"
#include "core/base/ini_file.h"
#include "core/base/printer_names.h"
#include "core/base/text_routines.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QSet>
#include <QRandomGenerator>

namespace vd {

namespace {
using S = WorkstationSettings;
const QDate kDayZero(1899, 12, 30);  // day number 0 of the stored dates
}  // namespace

bool IsKeptOutOfCopies(const SettingKey& key) {
    return key.kind == SettingKind::Secret || key.kind == SettingKind::KeyHash;
}

const std::vector<SettingKey>& workstationSettingKeys() {
    static const std::vector<SettingKey> keys = {
        {"Settings", "CompNo", SettingKind::Int, &S::CompNo},
        {"Settings", "ActivePage", SettingKind::Int, &S::ActivePage},
        {"Settings", "DebugLang", SettingKind::Bool, &S::DebugLang},
        {"Settings", "Terminalserver", SettingKind::Bool, &S::Terminalserver},
        {"Settings", "AgendaResScale", SettingKind::Int, &S::AgendaResScale},
        {"Settings", "backup", SettingKind::Text, &S::backup},
        {"Settings", "backupdate", SettingKind::DayNumber, &S::backupdate},
        {"Settings", "BackupComp", SettingKind::Bool, &S::BackupComp},
        {"Settings", "SpecBackup", SettingKind::Bool, &S::SpecBackup},
        {"Settings", "SBackPath", SettingKind::Text, &S::SBackPath},
        {"Settings", "ExportsearchPath", SettingKind::Text, &S::ExportsearchPath},
        {"Settings", "PhotosExportPath", SettingKind::Text, &S::PhotosExportPath},
        {"Settings", "PhotosExportPathVIVO", SettingKind::Text, &S::PhotosExportPathVIVO},
        {"Settings", "FTP", SettingKind::Text, &S::FTP},
        {"Settings", "Polz", SettingKind::Text, &S::Polz},
        {"Settings", "Spr", SettingKind::Secret, &S::Spr},
        {"Settings", "MessageLifeTime", SettingKind::Int, &S::MessageLifeTime},
        {"Settings", "PersData", SettingKind::Bool, &S::PersData},
        {"Settings", "CashPage", SettingKind::Bool, &S::CashPage},
        {"Settings", "Inscriptions", SettingKind::Bool, &S::Inscriptions},
        {"Settings", "Visitors", SettingKind::Bool, &S::Visitors},
        {"Settings", "CheckinPage", SettingKind::Bool, &S::CheckinPage},
        {"Settings", "Chipcard", SettingKind::Bool, &S::Chipcard},
        {"Settings", "Docs", SettingKind::Bool, &S::Docs},
        {"Settings", "ImportPage", SettingKind::Bool, &S::ImportPage},
        {"Settings", "PayControl", SettingKind::Bool, &S::PayControl},
        {"Settings", "SummaryRep", SettingKind::Bool, &S::SummaryRep},
        {"Settings", "Clocking", SettingKind::Bool, &S::Clocking},
        {"Settings", "KRB", SettingKind::Bool, &S::KRB},
        {"Settings", "MovementVis", SettingKind::Bool, &S::MovementVis},
        {"Settings", "HorecaVis", SettingKind::Bool, &S::HorecaVis},
        {"Settings", "AnalytVis", SettingKind::Bool, &S::AnalytVis},
        {"Settings", "ExtraVis", SettingKind::Bool, &S::ExtraVis},
        {"Settings", "ModesVis11", SettingKind::Bool, &S::ModesVis11},
        {"Settings", "ModesVis12", SettingKind::Bool, &S::ModesVis12},
        {"Settings", "ModesVis1", SettingKind::Bool, &S::ModesVis1},
        {"Settings", "ModesVis2", SettingKind::Bool, &S::ModesVis2},
        {"Settings", "ModesVis3", SettingKind::Bool, &S::ModesVis3},
        {"Settings", "ModesVis4", SettingKind::Bool, &S::ModesVis4},
        {"Settings", "ModesVis5", SettingKind::Bool, &S::ModesVis5},
        {"Settings", "ModesVis6", SettingKind::Bool, &S::ModesVis6},
        {"Settings", "ModesVis7", SettingKind::Bool, &S::ModesVis7},
        {"Settings", "ModesVis8", SettingKind::Bool, &S::ModesVis8},
        {"Settings", "ModesVis9", SettingKind::Bool, &S::ModesVis9},
        {"Settings", "ModesVis10", SettingKind::Bool, &S::ModesVis10},
        {"Settings", "WinsCardReader", SettingKind::Text, &S::WinsCardReader},
        {"Settings", "TOWITOKO_PORT", SettingKind::Int, &S::TOWITOKO_PORT},
        {"Settings", "Cashdrawer", SettingKind::Int, &S::Cashdrawer},
        {"Settings", "CashdrawerType", SettingKind::Int, &S::CashdrawerType},
        {"Settings", "CoinReaderPort", SettingKind::Int, &S::CoinReaderPort},
        {"Settings", "DoorsPort", SettingKind::Int, &S::DoorsPort},
        {"Settings", "TransponderPort", SettingKind::Int, &S::TransponderPort},
        {"Settings", "TransponderSerPort", SettingKind::Int, &S::TransponderSerPort},
        {"Settings", "TransponderSerPort2", SettingKind::Int, &S::TransponderSerPort2},
        {"Settings", "DisplayPort", SettingKind::Int, &S::DisplayPort},
        {"Settings", "Mifareport", SettingKind::Int, &S::Mifareport},
        {"Settings", "Barcodeport", SettingKind::Int, &S::Barcodeport},
        {"Settings", "SwipePort", SettingKind::Int, &S::SwipePort},
        {"Settings", "SwipePort2", SettingKind::Int, &S::SwipePort2},
        {"Settings", "SwipePort3", SettingKind::Int, &S::SwipePort3},
        {"Settings", "SwipePort4", SettingKind::Int, &S::SwipePort4},
        {"Settings", "TechnogymPort", SettingKind::Int, &S::TechnogymPort},
        {"Settings", "TechnogymPort2", SettingKind::Int, &S::TechnogymPort2},
        {"Settings", "TransReaderBr", SettingKind::Int, &S::TransReaderBr},
        {"Settings", "TransReaderAddr", SettingKind::Int, &S::TransReaderAddr},
        {"Settings", "DallasChipPort", SettingKind::Int, &S::DallasChipPort},
        {"Settings", "DallasPortType", SettingKind::Int, &S::DallasPortType},
        {"Settings", "CRinit", SettingKind::Text, &S::CRinit},
        {"Settings", "Repeat", SettingKind::Int, &S::Repeat},
        {"Settings", "Baudrate", SettingKind::Text, &S::Baudrate},
        {"Settings", "BaudratePos", SettingKind::Int, &S::BaudratePos},
        {"Settings", "Megalock", SettingKind::Bool, &S::Megalock},
        {"Settings", "TransponderAuto", SettingKind::Bool, &S::TransponderAuto},
        {"Settings", "SwipeAsKey", SettingKind::Bool, &S::SwipeAsKey},
        {"Settings", "MagnCode", SettingKind::Bool, &S::MagnCode},
        {"Settings", "Use2Swipe", SettingKind::Bool, &S::Use2Swipe},
        {"Settings", "FilterSwipe", SettingKind::Bool, &S::FilterSwipe},
        {"Settings", "TransHexDec", SettingKind::Bool, &S::TransHexDec},
        {"Settings", " DisplayLine1", SettingKind::Text, &S::DisplayLine1},
        {"Settings", " DisplayLine2", SettingKind::Text, &S::DisplayLine2},
        {"Settings", "UseCheckout", SettingKind::Bool, &S::UseCheckout},
        {"Settings", "VisitDuration", SettingKind::Int, &S::VisitDuration},
        {"Settings", "NoVisFit", SettingKind::Int, &S::NoVisFit},
        {"Settings", "DoorsControl", SettingKind::Int, &S::DoorsControl},
        {"Settings", "PollInterval", SettingKind::Int, &S::PollInterval},
        {"Settings", "AutCheckin", SettingKind::Bool, &S::AutCheckin},
        {"Settings", "BlinkDue", SettingKind::Bool, &S::BlinkDue},
        {"Settings", "UnlinkTranspOnCheckout", SettingKind::Bool, &S::UnlinkTranspOnCheckout},
        {"Settings", "DoorAddress", SettingKind::Int, &S::DoorAddress},
        {"Settings", "DoorSiteCode", SettingKind::Text, &S::DoorSiteCode},
        {"Settings", "Checksum", SettingKind::Bool, &S::Checksum},
        {"Settings", "Relay", SettingKind::Int, &S::Relay},
        {"Settings", "Relay1", SettingKind::Int, &S::Relay1},
        {"Settings", "UseFingerPrints", SettingKind::Bool, &S::UseFingerPrints},
        {"Settings", "Method2", SettingKind::Bool, &S::Method2},
        {"Settings", "FingerProgram", SettingKind::Text, &S::FingerProgram},
        {"Settings", "ShowMembprod", SettingKind::Bool, &S::ShowMembprod},
        {"Settings", "OpenDoorMin", SettingKind::Int, &S::OpenDoorMin},
        {"Settings", "OpenCheckoutMin", SettingKind::Int, &S::OpenCheckoutMin},
        {"Settings", "DontCountVisits", SettingKind::Bool, &S::DontCountVisits},
        {"Settings", "CheckinTimeout", SettingKind::Int, &S::CheckinTimeout},
        {"Settings", "ComeBefore", SettingKind::Int, &S::ComeBefore},
        {"Settings", "ComeAfter", SettingKind::Int, &S::ComeAfter},
        {"Settings", "ComeBeforeAuto", SettingKind::Int, &S::ComeBeforeAuto},
        {"Settings", "CRcheckin", SettingKind::Bool, &S::CRcheckin},
        {"Settings", "CRcheckin2", SettingKind::Bool, &S::CRcheckin2},
        {"Settings", "CRCHECKIN1", SettingKind::Bool, &S::CRCHECKIN1},
        {"Settings", "SunbCheckin", SettingKind::Bool, &S::SunbCheckin},
        {"Settings", "IPTurngateIn", SettingKind::Int, &S::IPTurngateIn},
        {"Settings", "IPTurngateOut", SettingKind::Int, &S::IPTurngateOut},
        {"Settings", "IPTurngateIn1", SettingKind::Int, &S::IPTurngateIn1},
        {"Settings", "IPTurngateOut1", SettingKind::Int, &S::IPTurngateOut1},
        {"Settings", "IPTurngateIn3", SettingKind::Int, &S::IPTurngateIn3},
        {"Settings", "IPTurngateOut3", SettingKind::Int, &S::IPTurngateOut3},
        {"Settings", "IPTurngateIn4", SettingKind::Int, &S::IPTurngateIn4},
        {"Settings", "IPTurngateOut4", SettingKind::Int, &S::IPTurngateOut4},
        {"Settings", "BlockCheckout", SettingKind::Bool, &S::BlockCheckout},
        {"Settings", "BlockCheckin", SettingKind::Bool, &S::BlockCheckin},
        {"Settings", "NotRegisterPass", SettingKind::Bool, &S::NotRegisterPass},
        {"Settings", "PayManCheckin", SettingKind::Bool, &S::PayManCheckin},
        {"Settings", "AutoManCheckin", SettingKind::Bool, &S::AutoManCheckin},
        {"Settings", "popupManual", SettingKind::Bool, &S::popupManual},
        {"Settings", "Use2BarCode", SettingKind::Bool, &S::Use2BarCode},
        {"Settings", "staffbarcodePrefix", SettingKind::Text, &S::staffbarcodePrefix},
        {"Settings", "NotUseBarcodeConversion", SettingKind::Bool, &S::NotUseBarcodeConversion},
        {"Settings", "nonTurngatePulseWidth", SettingKind::Int, &S::nonTurngatePulseWidth},
        {"Settings", "TurngatePulseWidth", SettingKind::Int, &S::TurngatePulseWidth},
        {"Settings", "CheckClosedLockers", SettingKind::Bool, &S::CheckClosedLockers},
        {"Settings", "NotCheckLock", SettingKind::Text, &S::NotCheckLock},
        {"Settings", "LockersBehindCheckin", SettingKind::Bool, &S::LockersBehindCheckin},
        {"Settings", "CheckIfValid", SettingKind::Bool, &S::CheckIfValid},
        {"Settings", "AllowNotKnown", SettingKind::Bool, &S::AllowNotKnown},
        {"Settings", "checkinGender", SettingKind::Int, &S::checkinGender},
        {"Settings", "LockersPulseWidth_g", SettingKind::Int, &S::LockersPulseWidth_g},
        {"Settings", "LockersNumberStep", SettingKind::Int, &S::LockersNumberStep},
        {"Settings", "FreelockersSelection", SettingKind::Bool, &S::FreelockersSelection},
        {"Settings", "ShowDuesOnCheckin", SettingKind::Bool, &S::ShowDuesOnCheckin},
        {"Settings", "ShowClubcardOnCheckin", SettingKind::Bool, &S::ShowClubcardOnCheckin},
        {"Settings", "ShowDueOnC", SettingKind::Bool, &S::ShowDueOnC},
        {"Settings", "ShowBarcode", SettingKind::Bool, &S::ShowBarcode},
        {"Settings", "ShowTasksOnVisits", SettingKind::Bool, &S::ShowTasksOnVisits},
        {"Settings", "AdvDue", SettingKind::Bool, &S::AdvDue},
        {"Settings", "AdvDueCheckout", SettingKind::Bool, &S::AdvDueCheckout},
        {"Settings", "UseProdDueOnCheckoutOnly", SettingKind::Bool, &S::UseProdDueOnCheckoutOnly},
        {"Settings", "ExcludeTodayCCFromCheckinDues", SettingKind::Bool, &S::ExcludeTodayCCFromCheckinDues},
        {"Settings", "PrintFitnessTicket", SettingKind::Bool, &S::PrintFitnessTicket},
        {"Settings", "SubtractFromFitness", SettingKind::Int, &S::SubtractFromFitness},
        {"Settings", "relinkOncheckin", SettingKind::Bool, &S::relinkOncheckin},
        {"Settings", "bNotShowAddVis", SettingKind::Bool, &S::bNotShowAddVis},
        {"Settings", "CountOnlyInscrActivities", SettingKind::Bool, &S::CountOnlyInscrActivities},
        {"Settings", "SelectInscription", SettingKind::Bool, &S::SelectInscription},
        {"Settings", "ShowTurngate", SettingKind::Flag1, &S::ShowTurngate},
        {"Settings", "DebugSwipeCheckin", SettingKind::Flag1, &S::DebugSwipeCheckin},
        {"Settings", "SkiptcpipIpCommand", SettingKind::Bool, &S::SkiptcpipIpCommand},
        {"Settings", "ConfTemplate", SettingKind::Bool, &S::ConfTemplate},
        {"Settings", "ODBCName", SettingKind::Text, &S::ODBCName},
        {"Settings", "ODBCUser", SettingKind::Text, &S::ODBCUser},
        {"Settings", "ODBCPassword", SettingKind::Secret, &S::ODBCPassword},
        {"Settings", "ODBCPulseDuration", SettingKind::Int, &S::ODBCPulseDuration},
        {"Settings", "ODBCON", SettingKind::Int, &S::ODBCON},
        {"Settings", "ODBCOFF", SettingKind::Int, &S::ODBCOFF},
        {"Settings", "ODBCNoGender", SettingKind::Bool, &S::ODBCNoGender},
        {"Settings", "LightContr", SettingKind::Bool, &S::LightContr},
        {"Settings", "LightPoll", SettingKind::Int, &S::LightPoll},
        {"Settings", "DoBitDelay", SettingKind::Int, &S::DoBitDelay},
        {"Settings", "SpecLightOff", SettingKind::Bool, &S::SpecLightOff},
        {"Settings", "LightOn2d", SettingKind::Bool, &S::LightOn2d},
        {"Settings", "DebugLights", SettingKind::Flag1, &S::DebugLights},
        {"Settings", "KELVO", SettingKind::Bool, &S::KELVO},
        {"Settings", "KELVONew", SettingKind::Bool, &S::KELVONew},
        {"Settings", "DebugKELVO", SettingKind::Int, &S::DebugKELVO},
        {"Settings", "paymethodForKELVOproduct", SettingKind::Int, &S::paymethodForKELVOproduct},
        {"Settings", "QuikfitLike", SettingKind::Bool, &S::QuikfitLike},
        {"Settings", "`Quikfit", SettingKind::Bool, &S::Quikfit},
        {"Settings", "Bodygegevens", SettingKind::Bool, &S::Bodygegevens},
        {"KELVO", "notCheckBAKELVO", SettingKind::Bool, &S::notCheckBAKELVO},
        {"KELVO", "IPAddress", SettingKind::Text, &S::IPAddress},
        {"KELVO", "Port", SettingKind::Int, &S::Port},
        {"KELVO", "SC", SettingKind::Text, &S::SC},
        {"KELVO", "ScannerName", SettingKind::Text, &S::ScannerName},
        {"KELVO", "KELVOModuleName", SettingKind::Text, &S::KELVOModuleName},
        {"KELVO", "XKELVORes", SettingKind::Int, &S::XKELVORes},
        {"KELVO", "YKELVORes", SettingKind::Int, &S::YKELVORes},
        {"KELVO", "XKELVOCheckin", SettingKind::Int, &S::XKELVOCheckin},
        {"KELVO", "YKELVOCheckin", SettingKind::Int, &S::YKELVOCheckin},
        {"Settings", "TimeUnit", SettingKind::Int, &S::TimeUnit},
        {"Settings", "CloseResNow", SettingKind::Bool, &S::CloseResNow},
        {"Settings", "MaxReservPerDay", SettingKind::Int, &S::MaxReservPerDay},
        {"Settings", "MaxOpenedReserv", SettingKind::Int, &S::MaxOpenedReserv},
        {"Settings", "ReservController", SettingKind::Bool, &S::ReservController},
        {"Settings", "ReservTimeout", SettingKind::Int, &S::ReservTimeout},
        {"Settings", "ReservCheckoutInterval", SettingKind::Int, &S::ReservCheckoutInterval},
        {"Settings", "BarcodeRes", SettingKind::Bool, &S::BarcodeRes},
        {"Settings", "MaxResDays", SettingKind::Int, &S::MaxResDays},
        {"Settings", "maxResDaysDesktop", SettingKind::Int, &S::maxResDaysDesktop},
        {"Settings", "PrintResTicket", SettingKind::Bool, &S::PrintResTicket},
        {"Settings", "UseResScreen", SettingKind::Bool, &S::UseResScreen},
        {"Settings", "TicketResAuto", SettingKind::Bool, &S::TicketResAuto},
        {"Settings", "TicketResStart", SettingKind::Bool, &S::TicketResStart},
        {"Settings", "ResTicketManual", SettingKind::Bool, &S::ResTicketManual},
        {"Settings", "PhotoOnResTicket", SettingKind::Bool, &S::PhotoOnResTicket},
        {"Settings", "PrintDesktopres", SettingKind::Bool, &S::PrintDesktopres},
        {"Settings", "OnlyActivitiesInscr", SettingKind::Bool, &S::OnlyActivitiesInscr},
        {"Settings", "WarnNonInscrRes", SettingKind::Bool, &S::WarnNonInscrRes},
        {"Settings", "BookMinCardWithoutInscr", SettingKind::Bool, &S::BookMinCardWithoutInscr},
        {"Settings", "UseNotMemberForReserved", SettingKind::Bool, &S::UseNotMemberForReserved},
        {"Settings", "ConfirmOnCliRes", SettingKind::Bool, &S::ConfirmOnCliRes},
        {"Settings", "ConfirmAllReserv", SettingKind::Bool, &S::ConfirmAllReserv},
        {"Settings", "ConfirmResHours", SettingKind::Int, &S::ConfirmResHours},
        {"Settings", "ConfirmResOnAutocheckin", SettingKind::Bool, &S::ConfirmResOnAutocheckin},
        {"Settings", "LogoffAfterReserve", SettingKind::Bool, &S::LogoffAfterReserve},
        {"Settings", "ResCancelVisit", SettingKind::Bool, &S::ResCancelVisit},
        {"Settings", "NowActHours", SettingKind::Int, &S::NowActHours},
        {"Settings", "NowBookHours", SettingKind::Int, &S::NowBookHours},
        {"Settings", "Show2player", SettingKind::Bool, &S::Show2player},
        {"Settings", "FreeBookkeeping", SettingKind::Bool, &S::FreeBookkeeping},
        {"Settings", "FreeBookkeepBefore", SettingKind::Int, &S::FreeBookkeepBefore},
        {"Settings", "FreeBookkeepAfter", SettingKind::Int, &S::FreeBookkeepAfter},
        {"Settings", "CommonListOnClies", SettingKind::Bool, &S::CommonListOnClies},
        {"Settings", "ComListNotNowCliRes", SettingKind::Bool, &S::ComListNotNowCliRes},
        {"Settings", "commonListTimeOut", SettingKind::Int, &S::commonListTimeOut},
        {"Settings", "ShowMinCardFromStat", SettingKind::Bool, &S::ShowMinCardFromStat},
        {"Settings", "FreebookingAfter", SettingKind::Bool, &S::FreebookingAfter},
        {"Settings", "FreebookingAfterAlways", SettingKind::Bool, &S::FreebookingAfterAlways},
        {"Settings", "TodayNow", SettingKind::Bool, &S::TodayNow},
        {"Settings", "MinBeforeEnd", SettingKind::Int, &S::MinBeforeEnd},
        {"Settings", "ConfInfront", SettingKind::Int, &S::ConfInfront},
        {"Settings", "StrongCheck", SettingKind::Bool, &S::StrongCheck},
        {"Settings", "BlockNotvalidCli", SettingKind::Bool, &S::BlockNotvalidCli},
        {"Settings", "CapacityVis", SettingKind::Bool, &S::CapacityVis},
        {"Settings", "BookedVis", SettingKind::Bool, &S::BookedVis},
        {"Settings", "FreeVis", SettingKind::Bool, &S::FreeVis},
        {"Settings", "InternetResLogin", SettingKind::Bool, &S::InternetResLogin},
        {"Settings", "NotShowVisitsAndStatus", SettingKind::Bool, &S::NotShowVisitsAndStatus},
        {"Settings", "ResnextWeek", SettingKind::Bool, &S::ResnextWeek},
        {"Settings", "ShowNow", SettingKind::Bool, &S::ShowNow},
        {"Settings", "BlockJoins_g", SettingKind::Bool, &S::BlockJoins_g},
        {"Settings", "BlockOnReservIsDue", SettingKind::Bool, &S::BlockOnReservIsDue},
        {"Settings", "ShowDuesOnResTicket", SettingKind::Bool, &S::ShowDuesOnResTicket},
        {"Settings", "NamesInRaqetSports", SettingKind::Bool, &S::NamesInRaqetSports},
        {"Settings", "CourtsNamesInRaq", SettingKind::Bool, &S::CourtsNamesInRaq},
        {"Settings", "notShowInCliResWhenlating", SettingKind::Int, &S::notShowInCliResWhenlating},
        {"Settings", "UseCliResRules", SettingKind::Bool, &S::UseCliResRules},
        {"Settings", "MoneyCliResRules", SettingKind::Bool, &S::MoneyCliResRules},
        {"Settings", "MustPayCancelingTooLate", SettingKind::Bool, &S::MustPayCancelingTooLate},
        {"Settings", "MaxPrecisionCount", SettingKind::Int, &S::MaxPrecisionCount},
        {"Settings", "RelinkRes", SettingKind::Bool, &S::RelinkRes},
        {"Settings", "ReturnToToday", SettingKind::Bool, &S::ReturnToToday},
        {"Settings", "UsersInResAgenda", SettingKind::Bool, &S::UsersInResAgenda},
        {"Settings", "bShowInsOnCliRes", SettingKind::Bool, &S::bShowInsOnCliRes},
        {"Settings", "bDonotRestartReserv", SettingKind::Bool, &S::bDonotRestartReserv},
        {"Settings", "Contracts", SettingKind::Bool, &S::Contracts},
        {"Settings", "ContractWStTime", SettingKind::Int, &S::ContractWStTime},
        {"Settings", "ContractWPeriod", SettingKind::Time, &S::ContractWPeriod},
        {"Settings", "ContractTarif", SettingKind::Money, &S::ContractTarif},
        {"Settings", "NotOccupSB", SettingKind::Bool, &S::NotOccupSB},
        {"Settings", "SBNoCard", SettingKind::Bool, &S::SBNoCard},
        {"Settings", "SBCliTimeout", SettingKind::Int, &S::SBCliTimeout},
        {"Settings", "PauseBetween1and2", SettingKind::Int, &S::PauseBetween1and2},
        {"Settings", "NextVisitAfter", SettingKind::Int, &S::NextVisitAfter},
        {"Settings", "RestartnewSessionAfter", SettingKind::Int, &S::RestartnewSessionAfter},
        {"Settings", "Percent1stSession", SettingKind::Int, &S::Percent1stSession},
        {"Settings", "Coinreaderperiod", SettingKind::Int, &S::Coinreaderperiod},
        {"Settings", "Pos", SettingKind::Int, &S::Pos},
        {"Settings", "VAT", SettingKind::Number, &S::VAT},
        {"Settings", "PriceInclVat", SettingKind::Bool, &S::PriceInclVat},
        {"Settings", "MaxCredit", SettingKind::Int, &S::MaxCredit},
        {"Settings", "MinCardMaxCredit", SettingKind::Int, &S::MinCardMaxCredit},
        {"Settings", "CashOpening", SettingKind::Int, &S::CashOpening},
        {"Settings", "CashOpenLogin", SettingKind::Bool, &S::CashOpenLogin},
        {"Settings", "ProdTypeInState", SettingKind::Bool, &S::ProdTypeInState},
        {"Settings", "CreateGuestTableONCRSearch", SettingKind::Bool, &S::CreateGuestTableONCRSearch},
        {"Settings", "AutoCreateGuestsTables", SettingKind::Bool, &S::AutoCreateGuestsTables},
        {"Settings", "showtabnames", SettingKind::Bool, &S::showtabnames},
        {"Settings", "TablesPro", SettingKind::Bool, &S::TablesPro},
        {"Settings", "ShowTabOpenAm", SettingKind::Bool, &S::ShowTabOpenAm},
        {"Settings", "TableOrderTicket", SettingKind::Bool, &S::TableOrderTicket},
        {"Settings", "NotKitchenOrder", SettingKind::Bool, &S::NotKitchenOrder},
        {"Settings", "PrintOrderTicket", SettingKind::Bool, &S::PrintOrderTicket},
        {"Settings", "PrintKitchInTablesOnly", SettingKind::Bool, &S::PrintKitchInTablesOnly},
        {"Settings", "PrintCRstate", SettingKind::Bool, &S::PrintCRstate},
        {"Settings", "ProcessBasket", SettingKind::Bool, &S::ProcessBasket},
        {"Settings", "CRLocation", SettingKind::Int, &S::CRLocation},
        {"Settings", "BaskProd", SettingKind::Bool, &S::BaskProd},
        {"Settings", "BaskInscr", SettingKind::Bool, &S::BaskInscr},
        {"Settings", "BaskRes", SettingKind::Bool, &S::BaskRes},
        {"Settings", "BaskClubCard", SettingKind::Bool, &S::BaskClubCard},
        {"Settings", "CRCheckONClose", SettingKind::Bool, &S::CRCheckONClose},
        {"Settings", "ExcludeMinCardFromStat", SettingKind::Bool, &S::ExcludeMinCardFromStat},
        {"Settings", "ShowChangePriceBtn", SettingKind::Bool, &S::ShowChangePriceBtn},
        {"Settings", "ShowSaleStatInCR", SettingKind::Bool, &S::ShowSaleStatInCR},
        {"Settings", "ShowOrderNoOnSalesStat", SettingKind::Bool, &S::ShowOrderNoOnSalesStat},
        {"Settings", "ShowPhoto", SettingKind::Bool, &S::ShowPhoto},
        {"Settings", "HideCROpen", SettingKind::Bool, &S::HideCROpen},
        {"Settings", "letKeyCROpen", SettingKind::Bool, &S::letKeyCROpen},
        {"Settings", "PSShowRegiteredCash", SettingKind::Bool, &S::PSShowRegiteredCash},
        {"Settings", "ShowTButton", SettingKind::Bool, &S::ShowTButton},
        {"Settings", "FTruth", SettingKind::Bool, &S::FTruth},
        {"Settings", "AutoUsersLoadInCash", SettingKind::Bool, &S::AutoUsersLoadInCash},
        {"Settings", "UseGetonsSystem", SettingKind::Bool, &S::UseGetonsSystem},
        {"Settings", " WarnAboutOpenedTables", SettingKind::Bool, &S::WarnAboutOpenedTables},
        {"Settings", "PenaltyAmount", SettingKind::Money, &S::PenaltyAmount},
        {"Settings", "PenaltyVAT", SettingKind::Number, &S::PenaltyVAT},
        {"Settings", "pointsRate", SettingKind::Int, &S::pointsRate},
        {"Settings", "pointsPurchase", SettingKind::Number, &S::pointsPurchase},
        {"Settings", "pointsPurchaseIns", SettingKind::Number, &S::pointsPurchaseIns},
        {"Settings", "pointsConfirmres", SettingKind::Int, &S::pointsConfirmres},
        {"Settings", "bShowPointsonCheckin", SettingKind::Bool, &S::bShowPointsonCheckin},
        {"Settings", "PntPerVisit", SettingKind::Int, &S::PntPerVisit},
        {"Settings", "PntPerAcqClient", SettingKind::Int, &S::PntPerAcqClient},
        {"Settings", "bUse2xPointsClubCard", SettingKind::Bool, &S::bUse2xPointsClubCard},
        {"Settings", "GivePointsOnRestart", SettingKind::Bool, &S::GivePointsOnRestart},
        {"Settings", "givePntperVisitOnceAday", SettingKind::Bool, &S::givePntperVisitOnceAday},
        {"Settings", "PointsOnBirthday", SettingKind::Int, &S::PointsOnBirthday},
        {"Settings", "TicketPrinter", SettingKind::Int, &S::TicketPrinter},
        {"Settings", "TicketPrinterStr", SettingKind::Text, &S::TicketPrinterStr},
        {"Settings", "TicketPrinterDevice", SettingKind::Text, &S::TicketPrinterDevice},
        {"Settings", "TicketPrinterChars", SettingKind::Int, &S::TicketPrinterChars},
        {"Settings", "TicketPrinterBaud", SettingKind::Int, &S::TicketPrinterBaud},
        {"Settings", "TicketPrinterEvenParity", SettingKind::Bool, &S::TicketPrinterEvenParity},
        {"Settings", "CardPrinter", SettingKind::Int, &S::CardPrinter},
        {"Settings", "CardPrinterStr", SettingKind::Text, &S::CardPrinterStr},
        {"Settings", "DefaultPrinter", SettingKind::Int, &S::DefaultPrinter},
        {"Settings", "DefaultPrinterStr", SettingKind::Text, &S::DefaultPrinterStr},
        {"Settings", "LabelsPrinter", SettingKind::Int, &S::LabelsPrinter},
        {"Settings", "LabelsPrinterStr", SettingKind::Text, &S::LabelsPrinterStr},
        {"Settings", "KitchenPrinter", SettingKind::Int, &S::KitchenPrinter},
        {"Settings", "TablePrinter", SettingKind::Int, &S::TablePrinter},
        {"Settings", "KitchenPrinterStr", SettingKind::Text, &S::KitchenPrinterStr},
        {"Settings", "TablePrinterStr", SettingKind::Text, &S::TablePrinterStr},
        {"Settings", "KitchenPrinterDevice", SettingKind::Text, &S::KitchenPrinterDevice},
        {"Settings", "TablePrinterDevice", SettingKind::Text, &S::TablePrinterDevice},
        {"Settings", "Orientation", SettingKind::Int, &S::Orientation},
        {"Settings", "Orientcard", SettingKind::Int, &S::Orientcard},
        {"Settings", "TicketFont", SettingKind::Text, &S::TicketFont},
        {"Settings", "TicketFontSize", SettingKind::Int, &S::TicketFontSize},
        {"Settings", "TicketFont1", SettingKind::Text, &S::TicketFont1},
        {"Settings", "TicketFontSize1", SettingKind::Int, &S::TicketFontSize1},
        {"Settings", "KitchenFont", SettingKind::Text, &S::KitchenFont},
        {"Settings", "KitchenFontSize", SettingKind::Int, &S::KitchenFontSize},
        {"Settings", "TicketText1", SettingKind::Text, &S::TicketText1},
        {"Settings", "TicketText2", SettingKind::Text, &S::TicketText2},
        {"Settings", "TicketText3", SettingKind::Text, &S::TicketText3},
        {"Settings", "CardHeader", SettingKind::Text, &S::CardHeader},
        {"Settings", "BackgrBmp", SettingKind::Text, &S::BackgrBmp},
        {"Settings", "NumPrints", SettingKind::Int, &S::NumPrints},
        {"Settings", "numPrintTickets", SettingKind::Int, &S::numPrintTickets},
        {"Settings", "Preview", SettingKind::Bool, &S::Preview},
        {"Settings", "Preview1", SettingKind::Flag1, &S::Preview1},
        {"Settings", "PreviewCards", SettingKind::Bool, &S::PreviewCards},
        {"Settings", "PrintBarCodeNumber", SettingKind::Bool, &S::PrintBarCodeNumber},
        {"Settings", "PrintZState", SettingKind::Bool, &S::PrintZState},
        {"Settings", "PrintDishes", SettingKind::Bool, &S::PrintDishes},
        {"Settings", "AutTicket", SettingKind::Bool, &S::AutTicket},
        {"Settings", "Pechka", SettingKind::Bool, &S::Pechka},
        {"Settings", "MornFrom", SettingKind::Text, &S::MornFrom},
        {"Settings", "MornTo", SettingKind::Text, &S::MornTo},
        {"Settings", "EvenFrom", SettingKind::Text, &S::EvenFrom},
        {"Settings", "EvenTo", SettingKind::Text, &S::EvenTo},
        {"Settings", "MPDay1", SettingKind::Int, &S::MPDay1},
        {"Settings", "MPDay2", SettingKind::Int, &S::MPDay2},
        {"Settings", "Usemembership", SettingKind::Bool, &S::Usemembership},
        {"Settings", "ValidWithMship", SettingKind::Bool, &S::ValidWithMship},
        {"Settings", "OneInscrToRestart", SettingKind::Bool, &S::OneInscrToRestart},
        {"Settings", "Plus1day", SettingKind::Bool, &S::Plus1day},
        {"Settings", "UseFixedDays", SettingKind::Bool, &S::UseFixedDays},
        {"Settings", "RDay1", SettingKind::Int, &S::RDay1},
        {"Settings", "RDay2", SettingKind::Int, &S::RDay2},
        {"Settings", "RDay3", SettingKind::Int, &S::RDay3},
        {"Settings", "RPer1", SettingKind::Number, &S::RPer1},
        {"Settings", "RPer2", SettingKind::Number, &S::RPer2},
        {"Settings", "RPer3", SettingKind::Number, &S::RPer3},
        {"Settings", "ProlFeature", SettingKind::Text, &S::ProlFeature},
        {"Settings", "Type2", SettingKind::Bool, &S::Type2},
        {"Settings", "UseBarcodeIns", SettingKind::Bool, &S::UseBarcodeIns},
        {"Settings", "More1ActContract", SettingKind::Bool, &S::More1ActContract},
        {"Settings", "PayRuleForContracts", SettingKind::Int, &S::PayRuleForContracts},
        {"Settings", "StopAllInscriptionsAfterSelectedDate", SettingKind::Bool, &S::StopAllInscriptionsAfterSelectedDate},
        {"Settings", "stopperPrice", SettingKind::Money, &S::stopperPrice},
        {"Settings", " maxstopperyear", SettingKind::Int, &S::maxstopperyear},
        {"Settings", "AddVisitsToRestartedAut_g", SettingKind::Bool, &S::AddVisitsToRestartedAut_g},
        {"Settings", "RestartVisitInscriptionOnLastVisit", SettingKind::Bool, &S::RestartVisitInscriptionOnLastVisit},
        {"Settings", "UseMotherClubForInscr", SettingKind::Bool, &S::UseMotherClubForInscr},
        {"Settings", "stopPeriodsSorting", SettingKind::Int, &S::stopPeriodsSorting},
        {"Settings", "BankFile", SettingKind::Int, &S::BankFile},
        {"Settings", "RaboBank", SettingKind::Bool, &S::RaboBank},
        {"Settings", "CliOPextension", SettingKind::Text, &S::CliOPextension},
        {"Settings", "DOMextension", SettingKind::Text, &S::DOMextension},
        {"Settings", "AVTGExtension", SettingKind::Text, &S::AVTGExtension},
        {"Settings", "LSVExtension", SettingKind::Text, &S::LSVExtension},
        {"Settings", "BADExtension", SettingKind::Text, &S::BADExtension},
        {"Settings", "bankFileMap", SettingKind::Text, &S::bankFileMap},
        {"Settings", "DutchBankLength", SettingKind::Int, &S::DutchBankLength},
        {"Settings", "DelayMonthly", SettingKind::Int, &S::DelayMonthly},
        {"Settings", "DelayCash", SettingKind::Int, &S::DelayCash},
        {"Settings", "DelayAgiro", SettingKind::Int, &S::DelayAgiro},
        {"Settings", "ShowDues", SettingKind::Bool, &S::ShowDues},
        {"Settings", "SplitBkNr", SettingKind::Bool, &S::SplitBkNr},
        {"Settings", "Reminder", SettingKind::Bool, &S::Reminder},
        {"Settings", "RemindDays1", SettingKind::Int, &S::RemindDays1},
        {"Settings", "RemindDays2", SettingKind::Int, &S::RemindDays2},
        {"Settings", "RemindDays3", SettingKind::Int, &S::RemindDays3},
        {"Settings", "RemindDays4", SettingKind::Int, &S::RemindDays4},
        {"Settings", "Penalty1", SettingKind::Money, &S::Penalty1},
        {"Settings", "Penalty2", SettingKind::Money, &S::Penalty2},
        {"Settings", "FineSystem", SettingKind::Bool, &S::FineSystem},
        {"Settings", "InvLayout", SettingKind::Int, &S::InvLayout},
        {"Settings", "InvLogoPos", SettingKind::Int, &S::InvLogoPos},
        {"Settings", "UseInvLogo", SettingKind::Bool, &S::UseInvLogo},
        {"Settings", "InvLogoHeight", SettingKind::Number, &S::InvLogoHeight},
        {"Settings", "AcceptGyrosPerA4", SettingKind::Int, &S::AcceptGyrosPerA4},
        {"Settings", "GroupperClientClieop", SettingKind::Bool, &S::GroupperClientClieop},
        {"Settings", "Paydatebatchdate", SettingKind::Bool, &S::Paydatebatchdate},
        {"Settings", "SendNoticeFrombank", SettingKind::Bool, &S::SendNoticeFrombank},
        {"Settings", "bUnbookReadfileTrans", SettingKind::Bool, &S::bUnbookReadfileTrans},
        {"Settings", "UseReadbackClieOP", SettingKind::Bool, &S::UseReadbackClieOP},
        {"Settings", "ShowAddit", SettingKind::Bool, &S::ShowAddit},
        {"Settings", "AdvSearch", SettingKind::Bool, &S::AdvSearch},
        {"Settings", "ShowClientsQtyOnSearch", SettingKind::Bool, &S::ShowClientsQtyOnSearch},
        {"Settings", "PostCodes", SettingKind::Int, &S::PostCodes},
        {"Settings", "AddrSeparator", SettingKind::Text, &S::AddrSeparator},
        {"Settings", "HouseBefore", SettingKind::Bool, &S::HouseBefore},
        {"Settings", "NotCheckDouble", SettingKind::Bool, &S::NotCheckDouble},
        {"Settings", "Fillprofession", SettingKind::Bool, &S::Fillprofession},
        {"Settings", "FillsalesPers", SettingKind::Bool, &S::FillsalesPers},
        {"Settings", "FillCountry", SettingKind::Bool, &S::FillCountry},
        {"Settings", "NotReadBelgPhoto", SettingKind::Bool, &S::NotReadBelgPhoto},
        {"Settings", "JuniorsAge", SettingKind::Int, &S::JuniorsAge},
        {"Settings", "GirlsTitle", SettingKind::Text, &S::GirlsTitle},
        {"Settings", "BoysTitle", SettingKind::Text, &S::BoysTitle},
        {"Settings", "UseCallerID", SettingKind::Bool, &S::UseCallerID},
        {"Settings", "maintainPhonesDB", SettingKind::Bool, &S::maintainPhonesDB},
        {"Settings", "CallerPbxHost", SettingKind::Text, &S::CallerPbxHost},
        {"Settings", "CallerPbxPort", SettingKind::Int, &S::CallerPbxPort},
        {"Settings", "CallerPbxUser", SettingKind::Text, &S::CallerPbxUser},
        {"Settings", "CallerPbxSecret", SettingKind::Secret, &S::CallerPbxSecret},
        {"Settings", "CallerPbxExtensions", SettingKind::Text, &S::CallerPbxExtensions},
        {"Settings", "ClubID", SettingKind::Int, &S::ClubID},
        {"Settings", "CentralLevel", SettingKind::Bool, &S::CentralLevel},
        {"Settings", "Multiclub2", SettingKind::Bool, &S::Multiclub2},
        {"Settings", "TSClubID_g", SettingKind::Int, &S::TSClubID_g},
        {"Settings", "TSMulticlub", SettingKind::Bool, &S::TSMulticlub},
        {"Settings", "InternetComp", SettingKind::Bool, &S::InternetComp},
        {"Settings", "InternetCompKRB", SettingKind::Bool, &S::InternetCompKRB},
        {"Settings", "InternetCompMail", SettingKind::Bool, &S::InternetCompMail},
        {"Settings", "DownLoadEmails", SettingKind::Bool, &S::DownLoadEmails},
        {"Settings", "ProcMails", SettingKind::Int, &S::ProcMails},
        {"Settings", "OnlineMailing", SettingKind::Text, &S::OnlineMailing},
        {"Settings", "OnlineManual", SettingKind::Text, &S::OnlineManual},
        {"Settings", "InternetStatistics", SettingKind::Bool, &S::InternetStatistics},
        {"Settings", "InternetReservations", SettingKind::Bool, &S::InternetReservations},
        {"Settings", "ListenIP", SettingKind::Text, &S::ListenIP},
        {"Settings", "ExternalIP", SettingKind::Text, &S::ExternalIP},
        {"Settings", "ListenPort", SettingKind::Int, &S::ListenPort},
        {"Settings", "InternetCertFile", SettingKind::Text, &S::InternetCertFile},
        {"Settings", "InternetKeyFile", SettingKind::Text, &S::InternetKeyFile},
        {"Settings", "StatisticsKeyHash", SettingKind::KeyHash, &S::StatisticsKeyHash},
        {"Settings", "FederationKeyHash", SettingKind::KeyHash, &S::FederationKeyHash},
        {"Settings", "DefaultInternetLogin", SettingKind::Int, &S::DefaultInternetLogin},
        {"Settings", "PDAPOrt", SettingKind::Int, &S::PDAPOrt},
        {"Settings", "UseIntmail", SettingKind::Bool, &S::UseIntmail},
        {"Settings", "SMTP", SettingKind::Text, &S::SMTP},
        {"Settings", "mailUser", SettingKind::Text, &S::mailUser},
        {"Settings", "mailPassw", SettingKind::Secret, &S::mailPassw},
        {"Settings", "retPath", SettingKind::Text, &S::retPath},
        {"Settings", "mailnums", SettingKind::Int, &S::mailnums},
        {"Settings", "mailper", SettingKind::Int, &S::mailper},
        {"VelmMessages", "CheckoutMessage", SettingKind::Text, &S::CheckoutMessage},
        {"Settings", "LinkToPC", SettingKind::Bool, &S::LinkToPC},
        {"Settings", "LinkToFS", SettingKind::Bool, &S::LinkToFS},
        {"Settings", "LinkToHS", SettingKind::Bool, &S::LinkToHS},
        {"Settings", "LinkToFC", SettingKind::Bool, &S::LinkToFC},
        {"Settings", "LinkToFL", SettingKind::Bool, &S::LinkToFL},
        {"Settings", "LinkToVIVO", SettingKind::Bool, &S::LinkToVIVO},
        {"Settings", "DirLinkPC", SettingKind::Text, &S::DirLinkPC},
        {"Settings", "DirLinkFS", SettingKind::Text, &S::DirLinkFS},
        {"Settings", "DirLinkHS", SettingKind::Text, &S::DirLinkHS},
        {"Settings", "DirLinkFC", SettingKind::Text, &S::DirLinkFC},
        {"Settings", "DirLinkFL", SettingKind::Text, &S::DirLinkFL},
        {"Settings", "DirLinkVIVO", SettingKind::Text, &S::DirLinkVIVO},
        {"Settings", "FLODBC", SettingKind::Bool, &S::FLODBC},
        {"Settings", "FitTestPassword", SettingKind::Secret, &S::FitTestPassword},
        {"Settings", "BodyGym", SettingKind::Bool, &S::BodyGym},
        {"Settings", "TanitaPort", SettingKind::Int, &S::TanitaPort},
        {"Settings", "PrintHeader", SettingKind::Text, &S::PrintHeader},
        {"Settings", "PageFormat", SettingKind::Int, &S::PageFormat},
        {"Settings", "LeftMargin", SettingKind::Number, &S::LeftMargin},
        {"Settings", "RightMargin", SettingKind::Number, &S::RightMargin},
        {"Settings", "TopMargin", SettingKind::Number, &S::TopMargin},
        {"Settings", "BottomMargin", SettingKind::Number, &S::BottomMargin},
        {"Settings", "bShowAddmeas", SettingKind::Bool, &S::bShowAddmeas},
        {"Settings", "bCutmenuPrint", SettingKind::Bool, &S::bCutmenuPrint},
        {"Settings", "PrintOvTest", SettingKind::Bool, &S::PrintOvTest},
        {"Settings", "PrintExtraMeas", SettingKind::Bool, &S::PrintExtraMeas},
        {"Settings", "PrintWeight", SettingKind::Bool, &S::PrintWeight},
        {"Settings", "PrintGrosery", SettingKind::Bool, &S::PrintGrosery},
        {"Settings", "PrintMenuPages", SettingKind::Int, &S::PrintMenuPages},
        {"Settings", "PrintFitEvol", SettingKind::Bool, &S::PrintFitEvol},
        {"Settings", "PrintOnlyLastFit", SettingKind::Bool, &S::PrintOnlyLastFit},
        {"Settings", "PrintWeightReport", SettingKind::Int, &S::PrintWeightReport},
        {"Settings", "bSCinstall", SettingKind::Bool, &S::bSCinstall},
        {"Settings", "bSound1", SettingKind::Bool, &S::bSound1},
        {"Settings", "bSound2", SettingKind::Bool, &S::bSound2},
        {"Settings", "bSound3", SettingKind::Bool, &S::bSound3},
        {"Settings", "bSound4", SettingKind::Bool, &S::bSound4},
        {"Settings", "bSound5", SettingKind::Bool, &S::bSound5},
        {"Settings", "bSound6", SettingKind::Bool, &S::bSound6},
        {"Settings", "bSound7", SettingKind::Bool, &S::bSound7},
        {"Settings", "bSound8", SettingKind::Bool, &S::bSound8},
        {"Settings", "Sound1", SettingKind::Text, &S::Sound1},
        {"Settings", "Sound2", SettingKind::Text, &S::Sound2},
        {"Settings", "Sound3", SettingKind::Text, &S::Sound3},
        {"Settings", "Sound4", SettingKind::Text, &S::Sound4},
        {"Settings", "Sound5", SettingKind::Text, &S::Sound5},
        {"Settings", "Sound6", SettingKind::Text, &S::Sound6},
        {"Settings", "Sound7", SettingKind::Text, &S::Sound7},
        {"Settings", "Sound8", SettingKind::Text, &S::Sound8},
        {"Settings", "FSize1", SettingKind::Int, &S::FSize1},
        {"Settings", "FSize2", SettingKind::Int, &S::FSize2},
        {"Settings", "FSize3", SettingKind::Int, &S::FSize3},
        {"Settings", "FSize4", SettingKind::Int, &S::FSize4},
        {"Settings", "FSize5", SettingKind::Int, &S::FSize5},
        {"Settings", "FColor11", SettingKind::Int, &S::FColor11},
        {"Settings", "FColor22", SettingKind::Int, &S::FColor22},
        {"Settings", "FColor33", SettingKind::Int, &S::FColor33},
        {"Settings", "FColor44", SettingKind::Int, &S::FColor44},
        {"Settings", "FColor55", SettingKind::Int, &S::FColor55},
        {"Checkin", "mainColor ", SettingKind::Int, &S::mainColor},
        {"Checkin", "PanelColor ", SettingKind::Int, &S::PanelColor},
        {"Checkin", "GridHeaderColor ", SettingKind::Int, &S::GridHeaderColor},
        {"Checkin", "CheckinClockColor ", SettingKind::Int, &S::CheckinClockColor},
        {"Checkin", "CheckinHelloColor ", SettingKind::Int, &S::CheckinHelloColor},
        {"Checkin", "CheckinNumberColor ", SettingKind::Int, &S::CheckinNumberColor},
        {"Checkin", "CliResNumberColor ", SettingKind::Int, &S::CliResNumberColor},
        {"Checkin", "CliResCalendarFontColor", SettingKind::Int, &S::CliResCalendarFontColor},
        {"Settings", "Coins1", SettingKind::Int, &S::Coins1},
        {"Settings", "Coins2", SettingKind::Int, &S::Coins2},
        {"Settings", "Coins3", SettingKind::Int, &S::Coins3},
        {"Settings", "Coins4", SettingKind::Int, &S::Coins4},
        {"Settings", "Coins5", SettingKind::Int, &S::Coins5},
        {"Settings", "Coins6", SettingKind::Int, &S::Coins6},
        {"Settings", "Banknotes1", SettingKind::Int, &S::Banknotes1},
        {"Settings", "Banknotes2", SettingKind::Int, &S::Banknotes2},
        {"Settings", "Banknotes3", SettingKind::Int, &S::Banknotes3},
        {"Settings", "Banknotes4", SettingKind::Int, &S::Banknotes4},
        {"Settings", "Entrance1", SettingKind::Int, &S::Entrance1},
        {"Settings", "Entrance2", SettingKind::Int, &S::Entrance2},
        {"Settings", "Entrance3", SettingKind::Int, &S::Entrance3},
        {"Settings", "Entrance4", SettingKind::Int, &S::Entrance4},
        {"Settings", "Entrance5", SettingKind::Int, &S::Entrance5},
        {"Settings", "Entrance6", SettingKind::Int, &S::Entrance6},
        {"Settings", "Entrance7", SettingKind::Int, &S::Entrance7},
        {"Settings", "Entrance8", SettingKind::Int, &S::Entrance8},
        {"Settings", "Entrance9", SettingKind::Int, &S::Entrance9},
        {"Settings", "Entrance10", SettingKind::Int, &S::Entrance10},
        {"Settings", "Entrance11", SettingKind::Int, &S::Entrance11},
        {"Settings", "Entrance12", SettingKind::Int, &S::Entrance12},
        {"Settings", "Barcode0", SettingKind::Text, &S::Barcode0},
        {"Settings", "Barcode1", SettingKind::Text, &S::Barcode1},
        {"Settings", "Barcode2", SettingKind::Text, &S::Barcode2},
        {"Settings", "Barcode3", SettingKind::Text, &S::Barcode3},
        {"Settings", "Barcode4", SettingKind::Text, &S::Barcode4},
        {"Settings", "Barcode5", SettingKind::Text, &S::Barcode5},
        {"Settings", "Barcode6", SettingKind::Text, &S::Barcode6},
        {"Settings", "Barcode7", SettingKind::Text, &S::Barcode7},
        {"Settings", "Barcode8", SettingKind::Text, &S::Barcode8},
        {"Settings", "Barcode9", SettingKind::Text, &S::Barcode9},
        {"CRColors", "BtnColor1", SettingKind::Int, &S::BtnColor1},
        {"CRColors", "BtnColor2", SettingKind::Int, &S::BtnColor2},
        {"CRColors", "BtnColor3", SettingKind::Int, &S::BtnColor3},
        {"CRColors", "BtnColor4", SettingKind::Int, &S::BtnColor4},
        {"CRColors", "BtnColor5", SettingKind::Int, &S::BtnColor5},
        {"CRColors", "BtnColor6", SettingKind::Int, &S::BtnColor6},
        {"CRColors", "BtnColor7", SettingKind::Int, &S::BtnColor7},
        {"CRColors", "BtnColor8", SettingKind::Int, &S::BtnColor8},
        {"CRColors", "BtnColor9", SettingKind::Int, &S::BtnColor9},
        {"CRColors", "BtnColor10", SettingKind::Int, &S::BtnColor10},
        {"CRColors", "BtnColor11", SettingKind::Int, &S::BtnColor11},
        {"CRColors", "BtnColor12", SettingKind::Int, &S::BtnColor12},
        {"CRColors", "BtnColor13", SettingKind::Int, &S::BtnColor13},
        {"CRColors", "BtnColor14", SettingKind::Int, &S::BtnColor14},
        {"CRColors", "BtnColor15", SettingKind::Int, &S::BtnColor15},
        {"CRColors", "BtnColor16", SettingKind::Int, &S::BtnColor16},
        {"CRColors", "BtnColor17", SettingKind::Int, &S::BtnColor17},
        {"CRColors", "BtnColor18", SettingKind::Int, &S::BtnColor18},
        {"CRColors", "BtnColor19", SettingKind::Int, &S::BtnColor19},
        {"CRColors", "BtnColor20", SettingKind::Int, &S::BtnColor20},
        {"CRColors", "BtnColor21", SettingKind::Int, &S::BtnColor21},
        {"CRColors", "BtnColor22", SettingKind::Int, &S::BtnColor22},
        {"CRColors", "FontColor1", SettingKind::Int, &S::FontColor1},
        {"CRColors", "FontColor2", SettingKind::Int, &S::FontColor2},
        {"CRColors", "FontColor3", SettingKind::Int, &S::FontColor3},
        {"CRColors", "FontColor4", SettingKind::Int, &S::FontColor4},
        {"CRColors", "FontColor5", SettingKind::Int, &S::FontColor5},
        {"CRColors", "FontColor6", SettingKind::Int, &S::FontColor6},
        {"CRColors", "FontColor7", SettingKind::Int, &S::FontColor7},
        {"CRColors", "FontColor8", SettingKind::Int, &S::FontColor8},
        {"CRColors", "FontColor9", SettingKind::Int, &S::FontColor9},
        {"CRColors", "FontColor10", SettingKind::Int, &S::FontColor10},
        {"CRColors", "FontColor11", SettingKind::Int, &S::FontColor11},
        {"CRColors", "FontColor12", SettingKind::Int, &S::FontColor12},
        {"CRColors", "FontColor13", SettingKind::Int, &S::FontColor13},
        {"CRColors", "FontColor14", SettingKind::Int, &S::FontColor14},
        {"CRColors", "FontColor15", SettingKind::Int, &S::FontColor15},
        {"CRColors", "FontColor16", SettingKind::Int, &S::FontColor16},
        {"CRColors", "FontColor17", SettingKind::Int, &S::FontColor17},
        {"CRColors", "FontColor18", SettingKind::Int, &S::FontColor18},
        {"CRColors", "FontColor19", SettingKind::Int, &S::FontColor19},
        {"CRColors", "FontColor20", SettingKind::Int, &S::FontColor20},
        {"CRColors", "FontColor21", SettingKind::Int, &S::FontColor21},
        {"CRColors", "FontColor22", SettingKind::Int, &S::FontColor22},
        {"Ports", "COM1", SettingKind::Text, &S::COM1},
        {"Ports", "COM2", SettingKind::Text, &S::COM2},
        {"Ports", "COM3", SettingKind::Text, &S::COM3},
        {"Ports", "COM4", SettingKind::Text, &S::COM4},
        {"Ports", "COM5", SettingKind::Text, &S::COM5},
        {"Ports", "COM6", SettingKind::Text, &S::COM6},
        {"Ports", "COM7", SettingKind::Text, &S::COM7},
        {"Ports", "COM8", SettingKind::Text, &S::COM8},
        {"Ports", "COM9", SettingKind::Text, &S::COM9},
        {"Ports", "COM10", SettingKind::Text, &S::COM10},
        {"Ports", "COM11", SettingKind::Text, &S::COM11},
        {"Ports", "COM12", SettingKind::Text, &S::COM12},
        {"Ports", "COM13", SettingKind::Text, &S::COM13},
        {"Ports", "COM14", SettingKind::Text, &S::COM14},
        {"Ports", "COM15", SettingKind::Text, &S::COM15},
        {"Ports", "COM16", SettingKind::Text, &S::COM16},
        {"Ports", "LPT1", SettingKind::Text, &S::LPT1},
        {"Ports", "LPT2", SettingKind::Text, &S::LPT2},
    };
    return keys;
}

namespace {

// Numbers are written with the workstation's decimal separator and read in either form, so a
// file written on a comma workstation reads the same on a point one.
std::optional<double> parseNumber(const QString& text) { return parseDecimalNumber(text); }
QString formatNumber(double value) { return formatDecimalNumber(value); }

void readKey(S& s, const SettingKey& k, const QString& v, SecretStore& secrets) {
    switch (k.kind) {
    case SettingKind::Text:
    case SettingKind::KeyHash:
        s.*std::get<QString S::*>(k.member) = v;
        break;
    case SettingKind::Secret:
        s.*std::get<QString S::*>(k.member) = secrets.unprotectOrPlain(v);
        break;
    case SettingKind::Int:
        if (auto n = parseIniInteger(v)) s.*std::get<int S::*>(k.member) = *n;
        break;
    case SettingKind::Bool:
        if (auto n = parseIniInteger(v)) s.*std::get<bool S::*>(k.member) = *n != 0;
        break;
    case SettingKind::Flag1:
        if (auto n = parseIniInteger(v)) s.*std::get<bool S::*>(k.member) = *n == 1;
        break;
    case SettingKind::Number:
        if (auto d = parseNumber(v)) s.*std::get<double S::*>(k.member) = *d;
        break;
    case SettingKind::Money:
        if (auto d = parseNumber(v)) s.*std::get<Money S::*>(k.member) = Money::fromDouble(*d);
        break;
    case SettingKind::DayNumber:
        if (auto n = parseIniInteger(v)) s.*std::get<QDate S::*>(k.member) = kDayZero.addDays(*n);
        break;
    case SettingKind::Time: {
        QTime t = QTime::fromString(v.trimmed(), QStringLiteral("h:mm"));
        if (t.isValid()) s.*std::get<QTime S::*>(k.member) = t;
        break;
    }
    }
}

QString storedText(const S& s, const SettingKey& k, SecretStore& secrets) {
    switch (k.kind) {
    case SettingKind::Text:
    case SettingKind::KeyHash: return s.*std::get<QString S::*>(k.member);
    case SettingKind::Secret: {
        const QString plain = s.*std::get<QString S::*>(k.member);
        return plain.isEmpty() ? QString() : secrets.protect(plain);
    }
    case SettingKind::Int: return QString::number(s.*std::get<int S::*>(k.member));
    case SettingKind::Bool:
    case SettingKind::Flag1: return s.*std::get<bool S::*>(k.member) ? QStringLiteral("1") : QStringLiteral("0");
    case SettingKind::Number: return formatNumber(s.*std::get<double S::*>(k.member));
    case SettingKind::Money: return formatNumber((s.*std::get<Money S::*>(k.member)).toDouble());
    case SettingKind::DayNumber: return QString::number(kDayZero.daysTo(s.*std::get<QDate S::*>(k.member)));
    case SettingKind::Time: return (s.*std::get<QTime S::*>(k.member)).toString(QStringLiteral("hh:mm"));
    }
    return QString();
}

const SettingKey* keyByName(const QString& name) {
    for (const SettingKey& k : workstationSettingKeys())
        if (QString::fromUtf8(k.key).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Each printer the workstation chooses: its index, its name and the name's key.
struct PrinterIndexAndName {
    int S::*index;
    QString S::*name;
    const char* nameKey;
    bool normalised;  // the name is held without its session part (the other names as stored)
};
const std::vector<PrinterIndexAndName>& printerIndexesAndNames() {
    static const std::vector<PrinterIndexAndName> printers = {
        {&S::DefaultPrinter, &S::DefaultPrinterStr, "DefaultPrinterStr", true},
        {&S::TicketPrinter, &S::TicketPrinterStr, "TicketPrinterStr", true},
        {&S::KitchenPrinter, &S::KitchenPrinterStr, "KitchenPrinterStr", false},
        {&S::TablePrinter, &S::TablePrinterStr, "TablePrinterStr", false},
        {&S::CardPrinter, &S::CardPrinterStr, "CardPrinterStr", true},
        {&S::LabelsPrinter, &S::LabelsPrinterStr, "LabelsPrinterStr", false},
    };
    return printers;
}

void emptyBecomes(QString& value, const char* replacement) {
    if (value.isEmpty()) value = QString::fromUtf8(replacement);
}

}  // namespace

void WorkstationSettings::readFrom(const IniFile& ini, SecretStore& secrets, const QString& programFolder,
                                   const QStringList& args, const std::function<QStringList()>& systemPrinters) {
    for (const SettingKey& k : workstationSettingKeys()) {
        const auto v = ini.value(QString::fromUtf8(k.section), QString::fromUtf8(k.key));
        if (v) readKey(*this, k, *v, secrets);
    }
    ComputerNumber = CompNo;

    emptyBecomes(CliOPextension, "cli");
    emptyBecomes(DOMextension, "dom");
    emptyBecomes(AVTGExtension, "avtg");
    emptyBecomes(LSVExtension, "lsv");
    emptyBecomes(BADExtension, "bad");
    if (TicketFont1.isEmpty()) TicketFont1 = TicketFont;
    if (TicketFontSize1 == 0) TicketFontSize1 = TicketFontSize;
    ComeBefore = qMin(ComeBefore, 59);
    ComeAfter = qMin(ComeAfter, 59);
    emptyBecomes(SBackPath, "./SBack");
    emptyBecomes(AddrSeparator, " ");
    emptyBecomes(IPAddress, "127.0.0.1");
    emptyBecomes(SC, "CSMODULE");
    emptyBecomes(ScannerName, "KELVO3");
    if (ExportsearchPath.isEmpty()) ExportsearchPath = withSlash(programFolder) + QStringLiteral("Export");
    CRinit = DecodeEscapedChars(CRinit);
    // Printers by name: the session part of a terminal-server printer name is dropped, and the
    // indexes follow the system's list as it is now (its queues come and go).
    const QStringList printers = systemPrinters ? systemPrinters() : QStringList();
    for (const PrinterIndexAndName& p : printerIndexesAndNames()) {
        QString& name = this->*p.name;
        int& index = this->*p.index;
        if (p.normalised) name = NormalizePrinterName(name);
        if (!systemPrinters) continue;
        if (ini.value(QStringLiteral("Settings"), QString::fromLatin1(p.nameKey))) index = IndexOfPrinterName(name, printers);
        else if (index >= 0 && index < printers.size()) name = NormalizePrinterName(printers.at(index));
    }

    if (TimeUnit < 0 || TimeUnit > 5) TimeUnit = 3;  // an unknown mode rounds to quarters of an hour
    TimeUnitMinutes = timeUnitMinutes(TimeUnit);

    if (!ini.value(QStringLiteral("Settings"), QStringLiteral("ExternalIP"))) ExternalIP = ListenIP;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("IP")) ListenIP = args.at(i + 1);
        if (args.at(i) == QLatin1String("PORT")) ListenPort = args.at(i + 1).toInt();  // not a number: 0
    }
}

int timeUnitMinutes(int timeUnit) {
    static const int unitMinutes[6] = {1, 5, 10, 15, 30, 60};
    return timeUnit >= 0 && timeUnit <= 5 ? unitMinutes[timeUnit] : 15;
}

bool WorkstationSettings::settleComputerNumber(IniFile& ini) {
    if (CompNo != -100) {
        ComputerNumber = CompNo;
        return false;
    }
    const int drawn = int(QRandomGenerator::global()->bounded(100000000));
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("CompNo"), QString::number(drawn));
    // Read back as stored, so the workstation's number is what the file says.
    CompNo = parseIniInteger(ini.value(QStringLiteral("Settings"), QStringLiteral("CompNo")).value_or(QString()))
                 .value_or(drawn);
    ComputerNumber = CompNo;
    return true;
}

bool WorkstationSettings::writeSetting(IniFile& ini, const QString& name, SecretStore& secrets) const {
    const SettingKey* k = keyByName(name);
    if (!k) return false;
    writeSetting(ini, *k, secrets);
    return true;
}

void WorkstationSettings::writeSetting(IniFile& ini, const SettingKey& key, SecretStore& secrets) const {
    ini.setValue(QString::fromUtf8(key.section), QString::fromUtf8(key.key), storedText(*this, key, secrets));
}

bool WorkstationSettings::modesVis(int n) const {
    static const bool S::*m[12] = {&S::ModesVis1, &S::ModesVis2, &S::ModesVis3,  &S::ModesVis4,
                                   &S::ModesVis5, &S::ModesVis6, &S::ModesVis7,  &S::ModesVis8,
                                   &S::ModesVis9, &S::ModesVis10, &S::ModesVis11, &S::ModesVis12};
    return n >= 1 && n <= 12 && this->*m[n - 1];
}

int WorkstationSettings::coins(int n) const {
    static const int S::*m[6] = {&S::Coins1, &S::Coins2, &S::Coins3, &S::Coins4, &S::Coins5, &S::Coins6};
    return n >= 1 && n <= 6 ? this->*m[n - 1] : 0;
}

int WorkstationSettings::banknotes(int n) const {
    static const int S::*m[4] = {&S::Banknotes1, &S::Banknotes2, &S::Banknotes3, &S::Banknotes4};
    return n >= 1 && n <= 4 ? this->*m[n - 1] : 0;
}

int WorkstationSettings::entrance(int n) const {
    static const int S::*m[12] = {&S::Entrance1, &S::Entrance2, &S::Entrance3,  &S::Entrance4,
                                  &S::Entrance5, &S::Entrance6, &S::Entrance7,  &S::Entrance8,
                                  &S::Entrance9, &S::Entrance10, &S::Entrance11, &S::Entrance12};
    return n >= 1 && n <= 12 ? this->*m[n - 1] : -1;
}

QString WorkstationSettings::barcode(int digit) const {
    static const QString S::*m[10] = {&S::Barcode0, &S::Barcode1, &S::Barcode2, &S::Barcode3, &S::Barcode4,
                                      &S::Barcode5, &S::Barcode6, &S::Barcode7, &S::Barcode8, &S::Barcode9};
    return digit >= 0 && digit <= 9 ? this->*m[digit] : QString();
}

int WorkstationSettings::btnColor(int n) const {
    static const int S::*m[22] = {&S::BtnColor1,  &S::BtnColor2,  &S::BtnColor3,  &S::BtnColor4,  &S::BtnColor5,
                                  &S::BtnColor6,  &S::BtnColor7,  &S::BtnColor8,  &S::BtnColor9,  &S::BtnColor10,
                                  &S::BtnColor11, &S::BtnColor12, &S::BtnColor13, &S::BtnColor14, &S::BtnColor15,
                                  &S::BtnColor16, &S::BtnColor17, &S::BtnColor18, &S::BtnColor19, &S::BtnColor20,
                                  &S::BtnColor21, &S::BtnColor22};
    return n >= 1 && n <= 22 ? this->*m[n - 1] : 0;
}

int WorkstationSettings::fontColor(int n) const {
    static const int S::*m[22] = {&S::FontColor1,  &S::FontColor2,  &S::FontColor3,  &S::FontColor4,
                                  &S::FontColor5,  &S::FontColor6,  &S::FontColor7,  &S::FontColor8,
                                  &S::FontColor9,  &S::FontColor10, &S::FontColor11, &S::FontColor12,
                                  &S::FontColor13, &S::FontColor14, &S::FontColor15, &S::FontColor16,
                                  &S::FontColor17, &S::FontColor18, &S::FontColor19, &S::FontColor20,
                                  &S::FontColor21, &S::FontColor22};
    return n >= 1 && n <= 22 ? this->*m[n - 1] : 0;
}

bool WorkstationSettings::bSound(int n) const {
    static const bool S::*m[8] = {&S::bSound1, &S::bSound2, &S::bSound3, &S::bSound4,
                                  &S::bSound5, &S::bSound6, &S::bSound7, &S::bSound8};
    return n >= 1 && n <= 8 && this->*m[n - 1];
}

QString WorkstationSettings::sound(int n) const {
    static const QString S::*m[8] = {&S::Sound1, &S::Sound2, &S::Sound3, &S::Sound4,
                                     &S::Sound5, &S::Sound6, &S::Sound7, &S::Sound8};
    return n >= 1 && n <= 8 ? this->*m[n - 1] : QString();
}

QString WorkstationSettings::comPortDevice(int n) const {
    static const QString S::*m[16] = {&S::COM1,  &S::COM2,  &S::COM3,  &S::COM4,  &S::COM5,  &S::COM6,
                                      &S::COM7,  &S::COM8,  &S::COM9,  &S::COM10, &S::COM11, &S::COM12,
                                      &S::COM13, &S::COM14, &S::COM15, &S::COM16};
    const QString configured = n >= 1 && n <= 16 ? (this->*m[n - 1]).trimmed() : QString();
    return configured.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : configured;
}

QString WorkstationSettings::printerPortDevice(int n) const {
    const QString configured = n == 1 ? LPT1.trimmed() : n == 2 ? LPT2.trimmed() : QString();
    return configured.isEmpty() ? QStringLiteral("/dev/lp%1").arg(n - 1) : configured;
}

namespace {
thread_local WorkstationSettings* t_threadSettings = nullptr;
}  // namespace

WorkstationSettings& ws() {
    if (t_threadSettings) return *t_threadSettings;
    static WorkstationSettings settings;
    return settings;
}

ThreadSettingsScope::ThreadSettingsScope(const WorkstationSettings& copy) : copy_(copy), previous_(t_threadSettings) {
    t_threadSettings = &copy_;
}

ThreadSettingsScope::~ThreadSettingsScope() { t_threadSettings = previous_; }

namespace {
std::function<QStringList()>& printerSource() {
    static std::function<QStringList()> source;
    return source;
}
}  // namespace

void setSystemPrinterSource(std::function<QStringList()> source) { printerSource() = std::move(source); }

QStringList systemPrinterNames() { return printerSource() ? printerSource()() : QStringList(); }

void loadWorkstationSettings(const QStringList& args) {
    IniFile ini = IniFile::load(iniFilePath());
    WorkstationSettings s;
    s.readFrom(ini, SecretStore::installation(), programFolder(), args, &systemPrinterNames);
    if (s.settleComputerNumber(ini)) ini.save(iniFilePath());
    QDir().mkdir(s.ExportsearchPath);  // one level; a failure is passed over
    setShowCaptionNumbers(s.DebugLang);
    ws() = s;
}

bool storeSetting(const QString& name) {
    IniFile ini = IniFile::load(iniFilePath());
    if (!ws().writeSetting(ini, name, SecretStore::installation())) return false;
    return ini.save(iniFilePath());
}

void storeSettingsAtProgramEnd() { storeSetting(QStringLiteral("AgendaResScale")); }

QString iniTextWithoutSecrets(const QString& iniText) {
    // Line by line over every section, key and section names trimmed and compared without case:
    // a file copied from elsewhere may hold a key with blanks around it, twice, or a section
    // twice, and none of those may carry a secret out.
    QSet<QString> secret;
    auto name = [](const QString& section, const QString& key) { return section.trimmed().toUpper() + QLatin1Char('/') + key.trimmed().toUpper(); };
    for (const SettingKey& k : workstationSettingKeys())
        if (IsKeptOutOfCopies(k)) secret.insert(name(QString::fromUtf8(k.section), QString::fromUtf8(k.key)));
    secret.insert(name(QStringLiteral("Database"), QStringLiteral("Password")));
    const QString serviceLogins = QStringLiteral("SERVICELOGINS");
    QString section;
    QStringList kept;
    const QStringList lines = iniText.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed().toUpper();
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            const QString key = line.left(eq).trimmed().toUpper();
            // The service log-ins' passwords are hashes, which still do not leave the workstation.
            if (secret.contains(section + QLatin1Char('/') + key)) continue;
            if (section == serviceLogins && key.startsWith(QLatin1String("PASSWORD"))) continue;
        }
        kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

}  // namespace vd
