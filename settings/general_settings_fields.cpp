// The key table of the general settings: per key its page, control, caption and conversion.
#include "settings/general_settings.h"

#include "core/texts/captions.h"

namespace vd {

namespace {
using P = GeneralSettingsPage;
using C = Conversion;
using L = LookupSource;
using F = FieldShown;

GeneralSettingField box(const char* key, P page, const char* control, int caption, const char* label,
                        FieldShown shown = F::Always) {
    return {key, page, control, caption, label, C::Check, 0, "", L::None, shown};
}
GeneralSettingField edit(const char* key, P page, const char* control, int caption, const char* label, C conversion,
                         int fallback = 0) {
    return {key, page, control, caption, label, conversion, fallback, "", L::None, F::Always};
}
GeneralSettingField list(const char* key, P page, const char* control, int caption, const char* label, const char* items,
                         C conversion = C::ItemIndex) {
    return {key, page, control, caption, label, conversion, 0, items, L::None, F::Always};
}
GeneralSettingField lookup(const char* key, P page, const char* control, int caption, const char* label, L source) {
    return {key, page, control, caption, label, C::Lookup, 0, "", source, F::Always};
}

using OP = OlderSettingsPage;
// The older form shows the field on another page than its twin, or not at all.
GeneralSettingField onOlder(OP page, GeneralSettingField f) {
    f.older = page;
    return f;
}
GeneralSettingField notOnOlder(GeneralSettingField f) { return onOlder(OP::None, f); }
// The older form converts the field its own way.
GeneralSettingField olderAs(C conversion, GeneralSettingField f) {
    f.olderConversion = conversion;
    return f;
}

// The keys only the older form shows (`page` is not used).
GeneralSettingField obox(const char* key, OP page, const char* control, int caption, const char* label) {
    GeneralSettingField f{key, P::General, control, caption, label, C::Check, 0, "", L::None, F::Always};
    f.older = page;
    return f;
}
GeneralSettingField oedit(const char* key, OP page, const char* control, int caption, const char* label, C conversion,
                          int fallback = 0, FieldShown shown = F::Always) {
    GeneralSettingField f{key, P::General, control, caption, label, conversion, fallback, "", L::None, shown};
    f.older = page;
    return f;
}
GeneralSettingField olist(const char* key, OP page, const char* control, int caption, const char* label, const char* items,
                          C conversion = C::ItemIndex, L source = L::None) {
    GeneralSettingField f{key, P::General, control, caption, label, conversion, 0, items, source, F::Always};
    f.older = page;
    return f;
}
// A printer list saves the printer's index; the name key beside it shares its control.
GeneralSettingField printer(const char* key, OP page, const char* control, int caption, const char* label) {
    return olist(key, page, control, caption, label, "", C::ItemIndex, L::Printers);
}
GeneralSettingField printerName(const char* key, OP page, const char* control) {
    return olist(key, page, control, 0, "", "", C::PrinterName, L::Printers);
}
GeneralSettingField atMost(int most, GeneralSettingField f) {
    f.atMost = most;
    return f;
}

// The older form's page of the same name as a newer page.
OP twinOf(P page) {
    switch (page) {
    case P::General: return OP::General;
    case P::Clients: return OP::Clients;
    case P::Checkin: return OP::Checkin;
    case P::BankFiles: return OP::BankFiles;
    case P::Inscriptions: return OP::Inscriptions;
    case P::Cash: return OP::Cash;
    case P::Company: return OP::Company;
    case P::Federation: return OP::Federation;
    case P::Products: return OP::Products;
    case P::Mailing: return OP::Mailing;
    case P::Multiclub: return OP::Multiclub;
    case P::Lockers: return OP::Lockers;
    case P::Exports: return OP::Exports;
    case P::Points: return OP::Points;
    case P::Internet: return OP::None;
    }
    return OP::None;
}

// "now", then the whole hours.
const char* contractStartItems() {
    static const QByteArray items = [] {
        QByteArray out("now");
        for (int h = 0; h < 24; ++h) out += QStringLiteral("|%1:00").arg(h, 2, 10, QLatin1Char('0')).toLatin1();
        return out;
    }();
    return items.constData();
}

// The keys only the older form shows.
const std::vector<GeneralSettingField>& olderOnlyFields() {
    static const std::vector<GeneralSettingField> fields = {
        // Cash: tickets, their printers and fonts, the tables and the pole display
        oedit("TicketFont", OP::Cash, "edFont", 310, "Ticket font", C::Text),
        oedit("TicketFontSize", OP::Cash, "neFontSize", 0, "Ticket font size", C::IntDefault, 10, F::Never),
        oedit("TicketFont1", OP::Cash, "edFont1", 310, "Ticket font 1", C::Text),
        oedit("TicketFontSize1", OP::Cash, "neFontSize1", 0, "Second ticket font size", C::IntDefault, 0, F::Never),
        oedit("KitchenFont", OP::Cash, "edKitchenFont", 1711, "Kitchen font", C::Text),
        oedit("KitchenFontSize", OP::Cash, "neKitchenFontSize", 0, "Kitchen font size", C::IntDefault, 10, F::Never),
        printer("TicketPrinter", OP::Cash, "cbTicketPrinter", 0, "Ticket printer"),
        printerName("TicketPrinterStr", OP::Cash, "cbTicketPrinter"),
        printer("DefaultPrinter", OP::Cash, "cbdefault", 0, "Default printer"),
        printerName("DefaultPrinterStr", OP::Cash, "cbdefault"),
        printer("KitchenPrinter", OP::Cash, "cbKItchenPrinter", 634, "Kitchen printer"),
        printerName("KitchenPrinterStr", OP::Cash, "cbKItchenPrinter"),
        printer("TablePrinter", OP::Cash, "cbTablePrinter", 852, "Table printer"),
        printerName("TablePrinterStr", OP::Cash, "cbTablePrinter"),
        obox("AutTicket", OP::Cash, "cbAut", 596, "Print the ticket without asking"),
        obox("PrintZState", OP::Cash, "chbPrintZState", 602, "Print the Z report"),
        obox("PrintDishes", OP::Cash, "chbPrintDishes", 633, "Print the dishes"),
        obox("TableOrderTicket", OP::Cash, "chbTableOrderTicket", 851, "Table orders print a ticket"),
        obox("NotKitchenOrder", OP::Cash, "chbNotKitchenOrder", 853, "No kitchen orders"),
        obox("PrintCRstate", OP::Cash, "chbPrintCRstate", 948, "Print the cash statement"),
        [] {
            // Its key belongs to the print settings; this box changes the running program's value.
            GeneralSettingField f = obox("PrintOrderTicket", OP::Cash, "chbPrintOT", 0, "Print order tickets");
            f.memoryOnly = true;
            return f;
        }(),
        oedit("TicketText1", OP::Cash, "edTT1", 787, "Ticket text 1", C::Text),
        oedit("TicketText2", OP::Cash, "edTT2", 787, "Ticket text 2", C::Text),
        oedit("TicketText3", OP::Cash, "edTT3", 787, "Ticket text 3", C::Text),
        obox("CreateGuestTableONCRSearch", OP::Cash, "CbCreategestOnsearch", 1452, "Guest tables on a search"),
        oedit("numPrintTickets", OP::Cash, "neNumTickets", 1547, "Prints of a cash ticket", C::IntDefault, 1),
        obox("TablesPro", OP::Cash, "chbTablesPro", 678, "Restaurant tables"),
        obox("ShowTabOpenAm", OP::Cash, "chbShowTabOpenAm", 679, "Show the open amount of the tables"),
        obox("showtabnames", OP::Cash, "cbShowTabName", 1213, "Show the table names"),
        oedit("DisplayLine1", OP::Cash, "edLine1", 1333, "Pole display line 1", C::Text),
        oedit("DisplayLine2", OP::Cash, "edLine2", 1333, "Pole display line 2", C::Text),
        // Clients
        olist("PostCodes", OP::Clients, "rgPostCodes", 983, "Post codes", "#390|#67|#984|#68|#985|#1543|#1562|#1593"),
        obox("UseCallerID", OP::Clients, "cbUseIDByPhone", 1553, "Identify callers by their number"),
        obox("maintainPhonesDB", OP::Clients, "cbMaintainphoneBook", 1554, "Maintain the phone book"),
        // Contracts
        obox("Contracts", OP::Contracts, "chbServPage", 543, "Contracts"),
        oedit("ContractTarif", OP::Contracts, "neTarif", 529, "Contract tariff", C::MoneyStrict),
        olist("TimeUnit", OP::Contracts, "cbTimeUnit", 560, "Time unit", "0:01|0:05|0:10|0:15|0:30|1:00"),
        olist("ContractWStTime", OP::Contracts, "cbWStTime", 544, "Contract start", contractStartItems()),
        oedit("ContractWPeriod", OP::Contracts, "tePeriod", 545, "Contract period", C::TimeSlot),
        oedit("Preview", OP::Contracts, "chbPreview", 559, "Preview", C::Check, 0, F::Never),
        // Card printing
        printer("CardPrinter", OP::CardPrinting, "cbPrinter", 600, "Card printer"),
        printerName("CardPrinterStr", OP::CardPrinting, "cbPrinter"),
        olist("Orientcard", OP::CardPrinting, "CBOrientcard", 1102, "Orientation", "#1103|#1104"),
        obox("PreviewCards", OP::CardPrinting, "chbPreviewCards", 0, "Preview Cards"),
        obox("MagnCode", OP::CardPrinting, "chbMagnCode", 62, "Magnetic code"),
        oedit("PrintBarCodeNumber", OP::CardPrinting, "chbBarCode", 601, "Print the barcode number", C::Check, 0, F::Never),
        oedit("BackgrBmp", OP::CardPrinting, "edBackgrBmp", 598, "Background picture", C::Text, 0, F::Never),
        oedit("CardHeader", OP::CardPrinting, "edCardHeader", 599, "Card header", C::Text, 0, F::Never),
        // Service
        obox("Pechka", OP::Service, "chbtCrPr", 0, "Card printing"),
        oedit("NumPrints", OP::Service, "neNumPrints", 558, "Prints of a reservation ticket", C::IntStrict),
        obox("ReservController", OP::Service, "chbReserController", 683, "Reservation session control"),
        oedit("ReservCheckoutInterval", OP::Service, "neChResMin", 733, "Reservation check-out interval (min)", C::IntStrict),
        atMost(31, oedit("MaxResDays", OP::Service, "neMaxResDays", 737, "Days ahead for reservations", C::IntStrict)),
        obox("PrintResTicket", OP::Service, "chbPrintResTicket", 738, "Print a reservation ticket"),
        obox("PhotoOnResTicket", OP::Service, "chbResPhoto", 1134, "Photo on the reservation ticket"),
        obox("LightContr", OP::Service, "cbLightcontr", 684, "Light control"),
        oedit("LightPoll", OP::Service, "nePoll", 997, "Light poll interval", C::IntPositive),
        oedit("DoBitDelay", OP::Service, "neDOBIT", 0, "DOBIT delay", C::IntStrict),
        obox("SpecLightOff", OP::Service, "chbSpecLightOff", 854, "Special lights off"),
        obox("SpecBackup", OP::Service, "chbSpecBack", 561, "Second backup"),
        oedit("SBackPath", OP::Service, "edSBack", 562, "Second backup folder", C::Text),
        oedit("PDAPOrt", OP::Service, "nePDAPORT", 0, "Port", C::IntDefault, 12),
        // Modules
        obox("PersData", OP::Modules, "chbPersData", 4, "Personal data"),
        obox("CashPage", OP::Modules, "chbCashPage", 5, "Cash page"),
        obox("Inscriptions", OP::Modules, "chbinscr", 41, "Inscriptions"),
        obox("Visitors", OP::Modules, "chbVisitors", 409, "Visitors"),
        obox("CheckinPage", OP::Modules, "chbCheckin", 828, "Check-in page"),
        obox("Docs", OP::Modules, "chbDocs", 831, "Documents"),
        obox("ImportPage", OP::Modules, "chbImports", 435, "Import page"),
        obox("PayControl", OP::Modules, "chbPayControl", 228, "Pay control"),
        obox("SummaryRep", OP::Modules, "chbsummary", 1644, "Summary report"),
        obox("Chipcard", OP::Modules, "chbChipcard", 829, "Chip cards"),
        obox("Clocking", OP::Modules, "chbClocking", 1712, "Staff clocking"),
        obox("KRB", OP::Modules, "chbKRB", 0, "KRB"),
        obox("`Quikfit", OP::Modules, "chbQuikfit", 0, "Quikfit"),
        obox("Usemembership", OP::Modules, "cbUseMemb", 398, "Use memberships"),
        obox("ValidWithMship", OP::Modules, "chbvalidmemb", 836, "Entry with a valid membership"),
        obox("ModesVis1", OP::Modules, "chbV1", 0, "1"),
        obox("ModesVis2", OP::Modules, "chbV2", 0, "2"),
        obox("ModesVis3", OP::Modules, "chbV3", 0, "3"),
        obox("ModesVis4", OP::Modules, "chbV4", 0, "4"),
        obox("ModesVis5", OP::Modules, "chbV5", 0, "5"),
        obox("ModesVis6", OP::Modules, "chbV6", 0, "6"),
        obox("ModesVis7", OP::Modules, "chbV7", 0, "7"),
        obox("ModesVis8", OP::Modules, "chbV8", 0, "8"),
        obox("ModesVis9", OP::Modules, "chbV9", 0, "9"),
        obox("ModesVis10", OP::Modules, "chbV10", 0, "10"),
        obox("ModesVis11", OP::Modules, "chbV11", 0, "11"),
        obox("ModesVis12", OP::Modules, "chbV12", 0, "12"),
        // Products: the product labels
        printer("LabelsPrinter", OP::Products, "cbLabelsPrinter", 1101, "Labels printer"),
        printerName("LabelsPrinterStr", OP::Products, "cbLabelsPrinter"),
        olist("Orientation", OP::Products, "cbOrientation", 1102, "Orientation", "#1103|#1104"),
    };
    return fields;
}
}  // namespace

const std::vector<OlderSettingsPageInfo>& olderSettingsPages() {
    static const std::vector<OlderSettingsPageInfo> pages = {
        {OP::Checkin, "tsCheckin", 585, "Check-in", P::Checkin},
        {OP::Clients, "tsMembers", 586, "Clients", P::Clients},
        {OP::BankFiles, "tsBankfiles", 178, "Bank files", P::BankFiles},
        {OP::Inscriptions, "tsInscr", 101, "Inscriptions", P::Inscriptions},
        {OP::Cash, "tsCash", 142, "Cash", P::Cash},
        {OP::Contracts, "tsContracts", 534, "Contracts", std::nullopt},
        {OP::CardPrinting, "tsCardPrinting", 597, "Card printing", std::nullopt},
        {OP::General, "tsGeneral", 75, "General", P::General},
        {OP::Service, "tsService", 0, "Service", std::nullopt},
        {OP::Modules, "tsModules", 824, "Modules", std::nullopt},
        {OP::Company, "tsCompany", 865, "Company", P::Company},
        {OP::Federation, "tsKRB", 0, "KRB", P::Federation},
        {OP::Products, "tsProducts", 145, "Products", P::Products},
        {OP::Mailing, "tsmailing", 826, "Mailing", P::Mailing},
        {OP::Multiclub, "tsMulticlub", 0, "Multiclub", P::Multiclub},
        {OP::Lockers, "tsLockers", 1027, "Lockers", P::Lockers},
        {OP::Exports, "tsExports", 285, "Exports", P::Exports},
        {OP::Points, "tsPoints", 1442, "Points", P::Points},
    };
    return pages;
}

const std::vector<GeneralSettingField>& olderSettingFields() {
    static const std::vector<GeneralSettingField> fields = [] {
        std::vector<GeneralSettingField> out;
        for (GeneralSettingField f : generalSettingFields()) {
            if (f.older == OP::Twin) f.older = twinOf(f.page);
            if (f.older == OP::None) continue;
            if (f.olderConversion) f.conversion = *f.olderConversion;
            out.push_back(f);
        }
        for (const GeneralSettingField& f : olderOnlyFields()) out.push_back(f);
        return out;
    }();
    return fields;
}

const std::vector<GeneralSettingField>& settingsFields(SettingsForm form) {
    return form == SettingsForm::Older ? olderSettingFields() : generalSettingFields();
}

const std::vector<GeneralSettingsPageInfo>& generalSettingsPages() {
    static const std::vector<GeneralSettingsPageInfo> pages = {
        {P::General, "gsGeneral", "tsGeneral", 75, "General", 500},
        {P::Clients, "gsMembers", "tsMembers", 586, "Clients", 550},
        {P::Checkin, "gsCheckin", "tsCheckin", 585, "Check-in", 820},
        {P::BankFiles, "gsBankFile", "tsBankfiles", 178, "Bank files", 700},
        {P::Inscriptions, "gsInscr", "tsInscr", 101, "Inscriptions", 650},
        {P::Cash, "gsCash", "tsCash", 142, "Cash", 780},
        {P::Company, "gsCompany", "tsCompany", 0, "Company", 820},
        {P::Federation, "gsKRB", "tsKRB", 0, "KRB", 450},
        {P::Products, "gsProducts", "tsProducts", 145, "Products", 580},
        {P::Mailing, "gsMailing", "tsmailing", 826, "Mailing", 620},
        {P::Multiclub, "gsMulticlub", "tsMulticlub", 0, "Multiclub", 620},
        {P::Lockers, "gsLockers", "tsLockers", 1027, "Lockers", 700},
        {P::Exports, "gsExports", "tsExports", 285, "Exports", 730},
        {P::Points, "gsPoints", "tsPoints", 1442, "Points", 470},
        {P::Internet, "Inetmod1", "tsInternet", 1838, "Internet", 470},
    };
    return pages;
}

const std::vector<GeneralSettingField>& generalSettingFields() {
    static const std::vector<GeneralSettingField> fields = {
        // General
        edit("backup", P::General, "edbackup", 311, "Backup folder", C::Text),
        box("BackupComp", P::General, "chbBackupComp", 0, "Backup computer"),
        box("Terminalserver", P::General, "chbTermServer", 0, "Terminal server"),
        box("InternetComp", P::General, "chbInternetComp", 0, "Internet computer"),
        box("CentralLevel", P::General, "chbCentralLevel", 933, "Central level", F::SupportLogin),
        box("DownLoadEmails", P::General, "cbInternally", 934, "Download the mails internally"),
        box("ShowTasksOnVisits", P::General, "chbShowTasksOnVisits", 1636, "Show the tasks on the visits"),
        // Clients
        list("ActivePage", P::Clients, "cbActivePage", 181, "First page of the member",
             "#38|#39|#37|#563|#40|#120|#435|#748|#799|#892"),
        edit("MessageLifeTime", P::Clients, "neMesLifetime", 417, "Message lifetime (days)", C::IntStrict),
        box("BlinkDue", P::Clients, "chbBlink", 424, "Blink the amount due"),
        box("AdvSearch", P::Clients, "chbAdvSearch", 276, "Advanced search"),
        box("ShowDues", P::Clients, "chbShowDue", 460, "Show the dues"),
        box("ConfTemplate", P::Clients, "chbConfTemplate", 0, "Confirmation tickets from their template"),
        box("HouseBefore", P::Clients, "chbHouseBefore", 1118, "House number before the street"),
        edit("AddrSeparator", P::Clients, "edAddrSep", 1117, "Separator of street and house number", C::BlankIfEmpty),
        edit("Barcode0", P::Clients, "bc0", 0, "0", C::Text),
        edit("Barcode1", P::Clients, "bc1", 0, "1", C::Text),
        edit("Barcode2", P::Clients, "bc2", 0, "2", C::Text),
        edit("Barcode3", P::Clients, "bc3", 0, "3", C::Text),
        edit("Barcode4", P::Clients, "bc4", 0, "4", C::Text),
        edit("Barcode5", P::Clients, "bc5", 0, "5", C::Text),
        edit("Barcode6", P::Clients, "bc6", 0, "6", C::Text),
        edit("Barcode7", P::Clients, "bc7", 0, "7", C::Text),
        edit("Barcode8", P::Clients, "bc8", 0, "8", C::Text),
        edit("Barcode9", P::Clients, "bc9", 0, "9", C::Text),
        edit("JuniorsAge", P::Clients, "neKidsAge", 1573, "Juniors below the age of", C::IntPositive),
        edit("GirlsTitle", P::Clients, "edGirls", 1574, "Title of junior girls", C::Text),
        edit("BoysTitle", P::Clients, "edBoys", 1575, "Title of junior boys", C::Text),
        // The PBX whose manager interface tells the caller window of calls.
        edit("CallerPbxHost", P::Clients, "edPbxHost", 6791, "PBX host", C::Trimmed),
        edit("CallerPbxPort", P::Clients, "nePbxPort", 6792, "PBX manager port", C::IntDefault, 5038),
        edit("CallerPbxUser", P::Clients, "edPbxUser", 6793, "PBX user", C::Trimmed),
        edit("CallerPbxSecret", P::Clients, "edPbxSecret", 6794, "PBX secret", C::Password),
        edit("CallerPbxExtensions", P::Clients, "edPbxExtensions", 6795, "Numbers of this desk on the PBX", C::Trimmed),
        box("NotCheckDouble", P::Clients, "cbNotCheckDouble", 1619, "Do not look for double members"),
        box("ShowClientsQtyOnSearch", P::Clients, "chbShowClientsQtyOnsearch", 1659, "Show the number of clients found"),
        box("FillsalesPers", P::Clients, "cbFillsalespers", 1482, "Fill in the sales person"),
        box("FillCountry", P::Clients, "cbFillCountry", 1483, "Fill in the country"),
        box("Fillprofession", P::Clients, "cbFillProf", 1538, "Use the profession"),
        notOnOlder(box("NotReadBelgPhoto", P::Clients, "cbNoBelgPhoto", 1909, "Do not read the photo of the identity card",
            F::BelgianClub)),
        // Check-in
        list("DoorsControl", P::Checkin, "rgDoors", 389, "Door control", "#390|#391|#392|PC|Ext. Reader|Ext. Reader 2"),
        list("Relay", P::Checkin, "cbRelay", 0, "Relay in", "1|2|3|4"),
        list("Relay1", P::Checkin, "cbRelay1", 0, "Relay out", "1|2|3|4"),
        edit("DoorAddress", P::Checkin, "edAddr", 0, "Addr.", C::Hex),
        list("BaudratePos", P::Checkin, "cbBaudrate", 0, "Baud Rate", "115200|57600|38400|19200|9600|4800|2400|1200"),
        list("Baudrate", P::Checkin, "cbBaudrate", 0, "Baud Rate", "115200|57600|38400|19200|9600|4800|2400|1200",
             C::ItemText),
        box("Checksum", P::Checkin, "chbChecksum", 0, "Checksum"),
        edit("TurngatePulseWidth", P::Checkin, "neTurngate", 1427, "Turnstile pulse (sec)", C::IntStrict),
        edit("nonTurngatePulseWidth", P::Checkin, "neNonTurngate", 1425, "Other relays' pulse (sec)", C::IntStrict),
        lookup("IPTurngateIn", P::Checkin, "DBCBIn", 1221, "Entry 1", L::EntryRelays),
        lookup("IPTurngateOut", P::Checkin, "DBCbOut", 1222, "Exit 1", L::ExitRelays),
        lookup("IPTurngateIn1", P::Checkin, "dbCbIn1", 1221, "Entry 2", L::EntryRelays),
        lookup("IPTurngateOut1", P::Checkin, "dbCbOut1", 1222, "Exit 2", L::ExitRelays),
        lookup("IPTurngateIn3", P::Checkin, "dbCbIn3", 1221, "Entry 3", L::EntryRelays),
        lookup("IPTurngateOut3", P::Checkin, "dbCbOut3", 1222, "Exit 3", L::ExitRelays),
        lookup("IPTurngateIn4", P::Checkin, "dbCbIn4", 1221, "Entry 4", L::EntryRelays),
        lookup("IPTurngateOut4", P::Checkin, "dbcbOut4", 1222, "Exit 4", L::ExitRelays),
        box("UseCheckout", P::Checkin, "chbUseCheckout", 241, "Use check-out"),
        olderAs(C::IntStrict, edit("OpenDoorMin", P::Checkin, "neOpenDoorMin", 702, "Open the door again within (min)", C::IntPositive)),
        notOnOlder(edit("OpenCheckoutMin", P::Checkin, "neOpenCheckoutMin", 1948, "Check-out after (min)", C::IntPositive)),
        edit("CheckinTimeout", P::Checkin, "neCheckinTimeout", 704, "Check-in timeout (sec)", C::IntStrict),
        edit("ReservTimeout", P::Checkin, "neReservTimeout", 705, "Reservation timeout (sec)", C::IntStrict),
        box("BlockCheckin", P::Checkin, "chbBlockCheckin", 1231, "Refuse the check-in with dues"),
        box("BlockCheckout", P::Checkin, "chBlockCheckout", 1227, "Refuse the check-out with dues"),
        box("AdvDueCheckout", P::Checkin, "cbAdvDueCheckout", 1463, "Inscription dues at check-out"),
        edit("DelayMonthly", P::Checkin, "neDelayMonthly", 750, "Days of grace, direct debits", C::IntStrict),
        edit("DelayCash", P::Checkin, "neDelayCash", 751, "Days of grace, cash", C::IntStrict),
        notOnOlder(edit("DelayAgiro", P::Checkin, "nedelayagiro", 1979, "Days of grace, acceptgiros", C::IntStrict)),
        notOnOlder(box("ExcludeTodayCCFromCheckinDues", P::Checkin, "cbExclCC", 1981, "Leave today's club-card payments out")),
        box("ShowDuesOnCheckin", P::Checkin, "cbShowCheckinDues", 1435, "Show the dues at check-in"),
        box("ShowClubcardOnCheckin", P::Checkin, "cbShowClubcard", 1436, "Show the club card at check-in"),
        box("ShowDueOnC", P::Checkin, "chbShowDueOnC", 1645, "Show the amount due"),
        box("ShowBarcode", P::Checkin, "chbShowNumber", 1630, "Show the scanned number"),
        edit("CheckoutMessage", P::Checkin, "MemoCheckout", 991, "Check-in message", C::Memo),
        box("PrintFitnessTicket", P::Checkin, "cbprintFitnessTicket", 1471, "Print a fitness ticket"),
        edit("NoVisFit", P::Checkin, "nedFitnNum", 802, "Visits counted per check-in", C::IntDefault, 1),
        box("DontCountVisits", P::Checkin, "chbDontCountVisits", 703, "Do not count the visits"),
        box("NotRegisterPass", P::Checkin, "chbNotReg", 1121, "Do not register the visit"),
        notOnOlder(box("bNotShowAddVis", P::Checkin, "cbNomessAddVis", 1921, "No message on an added visit")),
        box("SelectInscription", P::Checkin, "cbInscrsel", 1381, "Choose the inscription"),
        box("popupManual", P::Checkin, "cbManMess", 1204, "Messages in a pop-up"),
        box("PayManCheckin", P::Checkin, "chbPayManCheckin", 1174, "Pay at the manual check-in"),
        box("AutoManCheckin", P::Checkin, "chbAutoManCheckin", 1175, "Automatic manual check-in"),
        box("AutCheckin", P::Checkin, "cbAutCheckin", 0, "Aut. checkin"),
        box("CRcheckin", P::Checkin, "chbCRcheckin", 818, "Check-in at the cash register"),
        box("CRcheckin2", P::Checkin, "chbCRCheckin2", 0, "Check-in at the cash register 2"),
        box("CRCHECKIN1", P::Checkin, "cbCRCheckin", 1349, "Entry rules at the cash register"),
        box("SunbCheckin", P::Checkin, "chbSunbChekin", 986, "Sun-bed check-in"),
        box("UseResScreen", P::Checkin, "chbUseResScreen", 682, "Use the reservation screen"),
        box("BarcodeRes", P::Checkin, "chbBarcodeRes", 734, "Reservations by barcode"),
        box("Use2BarCode", P::Checkin, "chbUse2BarCode", 635, "Second barcode"),
        notOnOlder(box("NotUseBarcodeConversion", P::Checkin, "cbNotUsebarcodeconv", 1814, "No barcode conversion")),
        edit("staffbarcodePrefix", P::Checkin, "nePrefix", 1390, "Staff barcode prefix", C::Trimmed),
        box("Use2Swipe", P::Checkin, "cb2Swipe", 1195, "Second card code"),
        box("FilterSwipe", P::Checkin, "cbFilter", 0, "Filter swipecode"),
        box("SwipeAsKey", P::Checkin, "chbSwipeAsKey", 938, "Swipe card as key"),
        box("UnlinkTranspOnCheckout", P::Checkin, "chbUnlink", 441, "Unlink the transponder at check-out"),
        box("TransponderAuto", P::Checkin, "chbTransp", 0, "Transponder autocheckin"),
        box("Megalock", P::Checkin, "chbMegalock", 0, "Megalock"),
        edit("NotCheckLock", P::Checkin, "neNotCheckLock", 594, "Key group", C::Text),
        box("UseFingerPrints", P::Checkin, "chbUsefinger", 620, "Use fingerprints"),
        box("KELVO", P::Checkin, "cbKELVO", 1253, "Fingerprint server"),
        box("KELVONew", P::Checkin, "cbnewprotocol", 1460, "New protocol"),
        notOnOlder(box("QuikfitLike", P::Checkin, "chbQuikfitLike", 1770, "Self-service fingerprint rules")),
        box("Method2", P::Checkin, "cbMethod2", 0, "Method 2"),
        box("TransHexDec", P::Checkin, "cbhexdec", 0, "HEXDEC transponder format", F::Never),
        edit("PollInterval", P::Checkin, "nePollPeriod", 0, "Poll period (min)", C::IntStrict),
        edit("commonListTimeOut", P::Checkin, "neComList", 1713, "Common list timeout", C::IntDefault, 60),
        // Bank files
        list("BankFile", P::BankFiles, "rgBankFile", 178, "Bank file", "CLIE OP 3|DOM'80|EXCEL|AVTALEGIRO|LSV"),
        edit("CliOPextension", P::BankFiles, "edCliop", 0, "CLIE OP extension", C::Text),
        edit("DOMextension", P::BankFiles, "edDom", 0, "Dom extension", C::Text),
        edit("LSVExtension", P::BankFiles, "edLSV", 0, "LSV extension", C::Text),
        edit("BADExtension", P::BankFiles, "edBAD", 0, "BAD extension", C::Text),
        edit("AVTGExtension", P::BankFiles, "edAVT", 0, "AvtaleGiro extension", C::Text),
        notOnOlder(edit("bankFileMap", P::BankFiles, "demap", 1865, "Folder of the bank files", C::Folder)),
        box("RaboBank", P::BankFiles, "cbRabobank", 0, "Rabobank"),
        box("GroupperClientClieop", P::BankFiles, "cbGroup", 1621, "Group per client"),
        notOnOlder(box("UseReadbackClieOP", P::BankFiles, "cbReadBack", 1978, "Read the file back")),
        box("Paydatebatchdate", P::BankFiles, "cbPaydatebatchdate", 1347, "Batch date as payment date"),
        edit("DutchBankLength", P::BankFiles, "neMinBA", 1424, "Refused account length", C::IntStrict),
        notOnOlder(box("bUnbookReadfileTrans", P::BankFiles, "cUnbookDom80", 1908, "Unbook the returned transactions")),
        box("SendNoticeFrombank", P::BankFiles, "cbBankNotice", 0, "Notice from the bank", F::Never),
        // Inscriptions
        edit("VisitDuration", P::Inscriptions, "neVisDur", 1277, "Visit duration (hours)", C::IntDefault, 4),
        edit("MPDay1", P::Inscriptions, "neDay1", 179, "Payment day 1", C::IntDefault, 0),
        edit("MPDay2", P::Inscriptions, "neDay2", 179, "Payment day 2", C::IntDefault, 0),
        box("UseFixedDays", P::Inscriptions, "chbUseFixedDays", 681, "Use the fixed days"),
        onOlder(OP::General, edit("MornFrom", P::Inscriptions, "edMFrom", 0, "Morning from", C::Text)),
        onOlder(OP::General, edit("MornTo", P::Inscriptions, "edMTo", 0, "Morning to", C::Text)),
        onOlder(OP::General, edit("EvenFrom", P::Inscriptions, "edEFrom", 0, "Evening from", C::Text)),
        onOlder(OP::General, edit("EvenTo", P::Inscriptions, "edETo", 0, "Evening to", C::Text)),
        edit("RDay1", P::Inscriptions, "neRday1", 461, "Reduction 1 (days)", C::IntStrict),
        edit("RDay2", P::Inscriptions, "neRDay2", 461, "Reduction 2 (days)", C::IntStrict),
        edit("RDay3", P::Inscriptions, "neRDay3", 461, "Reduction 3 (days)", C::IntStrict),
        edit("RPer1", P::Inscriptions, "neRPer1", 0, "Reduction 1 %", C::DoubleIfFilled),
        edit("RPer2", P::Inscriptions, "neRPer2", 0, "Reduction 2 %", C::DoubleIfFilled),
        edit("RPer3", P::Inscriptions, "neRPer3", 0, "Reduction 3 %", C::DoubleIfFilled),
        onOlder(OP::Cash, edit("PenaltyAmount", P::Inscriptions, "nePenAm", 471, "Penalty", C::MoneyIfFilled)),
        onOlder(OP::Cash, edit("PenaltyVAT", P::Inscriptions, "nepenvat", 472, "Penalty VAT %", C::DoubleIfFilled)),
        box("FineSystem", P::Inscriptions, "cbFineSystem", 0, "Fine System"),
        onOlder(OP::Cash, edit("Penalty1", P::Inscriptions, "nePenalty1", 0, "Fine 1", C::MoneyStrict)),
        onOlder(OP::Cash, edit("Penalty2", P::Inscriptions, "nePenalty2", 0, "Fine 2", C::MoneyStrict)),
        edit("ProlFeature", P::Inscriptions, "neProlFeat", 473, "Prolongation for a new member", C::Text),
        box("Type2", P::Inscriptions, "cbType2", 516, "Second way"),
        onOlder(OP::General, box("Plus1day", P::Inscriptions, "chbPlus1day", 565, "One day more")),
        box("ShowMembprod", P::Inscriptions, "chbMembProd", 632, "Show the membership products"),
        box("More1ActContract", P::Inscriptions, "CBmORE1INSCONTR", 1405, "More than one active contract"),
        box("bDonotRestartReserv", P::Inscriptions, "cbDoNotRestContr", 1419, "Do not renew the contracts"),
        box("OneInscrToRestart", P::Inscriptions, "chb1InscrRestart", 847, "Renew one inscription per member"),
        box("AddVisitsToRestartedAut_g", P::Inscriptions, "cbAddVisitsToRestartedinAut", 1626, "Carry the visits over"),
        box("RestartVisitInscriptionOnLastVisit", P::Inscriptions, "cbRestartVisit", 1451, "Renew at the last visit"),
        box("UseBarcodeIns", P::Inscriptions, "chbUseBarcodeIns", 977, "Inscription barcodes"),
        box("StopAllInscriptionsAfterSelectedDate", P::Inscriptions, "cbStopAllIns", 1549, "Stop all inscriptions"),
        edit("stopperPrice", P::Inscriptions, "nefixPrice", 1597, "Fixed price of a stop", C::MoneyCents),
        edit("maxstopperyear", P::Inscriptions, "neMaxSPdays", 1598, "Most stop days per year", C::IntPositive),
        notOnOlder(list("stopPeriodsSorting", P::Inscriptions, "cbsort", 1910, "Order of the stop periods", "#1911|#1912")),
        // Cash
        edit("VAT", P::Cash, "edVAT", 118, "VAT %", C::DoubleIfFilled),
        box("PriceInclVat", P::Cash, "chbInclVat", 148, "Prices including VAT"),
        edit("MaxCredit", P::Cash, "neMaxCredit", 226, "Club-card credit", C::IntStrict),
        edit("MinCardMaxCredit", P::Cash, "neMCMaxCredit", 951, "Minutes-card credit", C::IntStrict),
        list("CashOpening", P::Cash, "rgCashOp", 0, "Cash opening", "#469|#470"),
        // The workstation's own point of sale, which its register, sessions and bookings carry.
        lookup("Pos", P::Cash, "dbcbPos", 0, "Point of sale", L::PointsOfSale),
        lookup("CRLocation", P::Cash, "DBCBCRLocation", 1189, "Location of the cash register", L::Floors),
        box("ProdTypeInState", P::Cash, "chbProdTypeInState", 474, "Product types in the statements"),
        box("SplitBkNr", P::Cash, "chbBookKeepRep", 950, "Split by bookkeeping number"),
        box("CRCheckONClose", P::Cash, "cbAmCheck", 1203, "Check the counted amount"),
        box("ShowSaleStatInCR", P::Cash, "cbShowStatInCR", 1275, "Sales statistics in the cash session"),
        box("HideCROpen", P::Cash, "cbHideCROpen", 1264, "Hide the open button"),
        box("letKeyCROpen", P::Cash, "cbOpenCRkeyboard", 1268, "Open the drawer with a key"),
        box("ShowPhoto", P::Cash, "chbShowPhoto", 1247, "Show the photo"),
        box("ShowChangePriceBtn", P::Cash, "chbShowPrice", 1248, "Show the change-price button"),
        box("ExcludeMinCardFromStat", P::Cash, "chbExcludeMinCard", 1224, "Minutes cards out of the statistics"),
        edit("PayRuleForContracts", P::Cash, "nepayRule", 1181, "Payment term of contracts (days)", C::IntStrict),
        box("ProcessBasket", P::Cash, "chbProcessBasket", 1154, "Take the basket into the payment"),
        box("CashOpenLogin", P::Cash, "chbCashOpenLogin", 1176, "Open the cash register at login"),
        list("AcceptGyrosPerA4", P::Cash, "rgAcceptgyros", 1342, "Acceptgiros per page", "1|3"),
        box("UseProdDueOnCheckoutOnly", P::Cash, "cbUsebasketprodOncheckoutonly", 1605, "Product dues at check-out only"),
        box("ShowOrderNoOnSalesStat", P::Cash, "chbShowOrderNoOnSalesStat", 1707, "Order number in the sales statistics"),
        notOnOlder(box("AutoUsersLoadInCash", P::Cash, "chbAutoUserLoad", 1769, "Load the users automatically")),
        notOnOlder(box("UseGetonsSystem", P::Cash, "cbUseGetons", 1817, "Use tokens")),
        notOnOlder(box("WarnAboutOpenedTables", P::Cash, "chbdontwarntables", 0, "don't warn on opened tables")),
        box("BaskProd", P::Cash, "cbprod", 145, "Products"),
        box("BaskInscr", P::Cash, "cbInscrMship", 101, "Inscriptions and memberships"),
        box("BaskRes", P::Cash, "cbReserv", 8, "Reservations"),
        box("BaskClubCard", P::Cash, "cbClubcard", 129, "Club card"),
        // Company
        list("InvLayout", P::Company, "cbInvlayout", 1172, "Invoice layout", "1|2|3|4"),
        edit("RemindDays1", P::Company, "neRem1", 1053, "First reminder (days)", C::IntStrict),
        edit("RemindDays2", P::Company, "neRem2", 1054, "Second reminder (days)", C::IntStrict),
        edit("RemindDays3", P::Company, "neRem3", 1055, "Third reminder (days)", C::IntStrict),
        edit("RemindDays4", P::Company, "neLawyer", 1051, "Lawyer's letter (days)", C::IntStrict),
        box("Reminder", P::Company, "chbReminder", 1049, "Queue the reminders at login"),
        list("InvLogoPos", P::Company, "rgInvLogo", 1123, "Logo position", "#791|#1124|#792"),
        box("UseInvLogo", P::Company, "chbUseInvLogo", 1126, "Print the logo"),
        edit("InvLogoHeight", P::Company, "neLogoHeight", 1127, "Logo height (mm)", C::DoubleStrict),
        // Federation
        list("ProcMails", P::Federation, "cbProcMails", 947, "Process the mails every (hours)", "1|2|3|4|6|8|12|24"),
        box("InternetCompKRB", P::Federation, "cbInternetComputerKRB", 0, "Internet computer of the federation"),
        // Products
        box("MovementVis", P::Products, "chbMovementVis", 1086, "Stock movements"),
        box("HorecaVis", P::Products, "chbHorecaVis", 1114, "Catering"),
        box("AnalytVis", P::Products, "chbAnalytvis", 1084, "Analysis"),
        box("ExtraVis", P::Products, "chbExtraVis", 1078, "Extra"),
        // Mailing
        box("InternetCompMail", P::Mailing, "cbInternetComputerMail", 0, "Internet computer of the mail"),
        edit("OnlineMailing", P::Mailing, "edOnlinemailing", 1665, "Online mailing", C::Text),
        edit("OnlineManual", P::Mailing, "edOnlineManual", 1666, "Online manual", C::Text),
        box("UseIntmail", P::Mailing, "cbUseIntmail", 1313, "Use the internal mail"),
        edit("mailUser", P::Mailing, "edUser", 922, "User", C::Text),
        edit("mailPassw", P::Mailing, "edPass", 123, "Password", C::Password),
        edit("SMTP", P::Mailing, "edSMTP", 1314, "SMTP server", C::Text),
        edit("retPath", P::Mailing, "edRetPath", 1315, "Return address", C::Text),
        // Multiclub
        lookup("ClubID", P::Multiclub, "dbcbClub", 1423, "Club", L::Clubs),
        edit("FTP", P::Multiclub, "edFTP", 0, "FTP", C::Trimmed),
        edit("Polz", P::Multiclub, "edFTPUser", 0, "FTPUser", C::Text),
        edit("Spr", P::Multiclub, "edFTPPassw", 0, "FTPPassword", C::Password),
        box("Multiclub2", P::Multiclub, "cbMulti2", 0, "Multiclub 2"),
        notOnOlder(lookup("TSClubID_g", P::Multiclub, "DBLookupCBClub1", 1423, "Club", L::RegistrationRows)),
        notOnOlder(GeneralSettingField{"TSMulticlub", P::Multiclub, "cbTS", 0, "Multiclub +TS", C::ClubSwitch, 0, "", L::None, F::Always}),
        notOnOlder(box("UseMotherClubForInscr", P::Multiclub, "cbUseMotherClub", 1840, "Inscriptions for the mother club")),
        // Lockers
        box("CheckClosedLockers", P::Lockers, "chbClosedLock", 604, "Check the closed lockers"),
        box("LockersBehindCheckin", P::Lockers, "cbLockersbehindcheckin", 1430, "Lockers behind the check-in"),
        box("CheckIfValid", P::Lockers, "checkIfvalid", 1431, "Only for a valid check-in"),
        box("AllowNotKnown", P::Lockers, "cbCheckIfKnown", 1432, "Accept unknown keys"),
        list("checkinGender", P::Lockers, "cbgender", 9, "Gender", "#10|#11"),
        edit("LockersPulseWidth_g", P::Lockers, "neLockPustwidth", 1433, "Locker pulse (sec)", C::IntStrict),
        edit("LockersNumberStep", P::Lockers, "neStep", 1434, "Locker number step", C::IntStrict),
        box("FreelockersSelection", P::Lockers, "cbFreelockers", 1533, "Choose among the free lockers"),
        edit("ODBCName", P::Lockers, "edODBCName", 0, "Name", C::Text),
        edit("ODBCUser", P::Lockers, "EdODBCUser", 0, "User", C::Text),
        edit("ODBCPassword", P::Lockers, "edODBCPassword", 0, "Password", C::Password),
        edit("ODBCPulseDuration", P::Lockers, "neODBCDuration", 0, "ODBC pulse duration (sec)", C::IntDefault, 10),
        edit("ODBCON", P::Lockers, "neODBCON", 0, "ON", C::IntDefault, 0),
        edit("ODBCOFF", P::Lockers, "neODBCOFF", 0, "OFF", C::IntDefault, 0),
        box("ODBCNoGender", P::Lockers, "cbODBCNOGender", 0, "Not genderdependent"),
        // Exports
        box("LinkToPC", P::Exports, "chbLinkToPC", 242, "Link to PC"),
        box("LinkToFS", P::Exports, "chbLinkToFS", 386, "Link to FS"),
        box("LinkToHS", P::Exports, "chbLinkToHS", 1444, "Link to HS"),
        box("LinkToFC", P::Exports, "chbLinkToFC", 1445, "Link to FC"),
        box("LinkToFL", P::Exports, "chbLinkToFL", 1446, "Link to FL"),
        box("LinkToVIVO", P::Exports, "chbLinkToVivo", 0, "Life Fitness VIVO"),
        edit("DirLinkPC", P::Exports, "edDirPC", 0, "PC folder", C::Folder),
        edit("DirLinkFS", P::Exports, "edDirFS", 0, "FS folder", C::Folder),
        edit("FitTestPassword", P::Exports, "edFitTestPassw", 6676, "Password of the fitness-test tables", C::Password),
        edit("DirLinkHS", P::Exports, "edDirHS", 0, "HS file", C::Text),
        edit("DirLinkFC", P::Exports, "edDirFC", 0, "FC file", C::Text),
        edit("DirLinkFL", P::Exports, "edDirFL", 0, "FL file", C::Text),
        edit("DirLinkVIVO", P::Exports, "edDirVivo", 0, "VIVO file", C::Text),
        box("FLODBC", P::Exports, "cbFLODBC", 0, "ODBC", F::Never),
        edit("PhotosExportPath", P::Exports, "edPhoto", 1453, "Photo folder", C::Folder),
        edit("PhotosExportPathVIVO", P::Exports, "edPhotoViVo", 1453, "VIVO photo path", C::Folder),
        edit("ExportsearchPath", P::Exports, "deexp", 1710, "Export folder", C::Text),
        // Points
        edit("pointsPurchase", P::Points, "nePntPurchase", 1506, "Points per unit of products", C::DoubleOrZero),
        edit("pointsPurchaseIns", P::Points, "nePntPurchaseIns", 1507, "Points per unit of inscriptions", C::DoubleOrZero),
        notOnOlder(edit("pointsConfirmres", P::Points, "nePointsConfRes", 1812, "Points for a confirmed reservation", C::IntPositive)),
        edit("pointsRate", P::Points, "nePointsrate", 1441, "Points that pay one unit", C::IntPositive),
        olderAs(C::IntStrict, edit("PntPerVisit", P::Points, "nePntPerVisit", 1476, "Points per visit", C::IntDefault, 0)),
        olderAs(C::IntStrict, edit("PntPerAcqClient", P::Points, "nePntPerAcqClient", 1477, "Points for a new client", C::IntDefault, 0)),
        box("bShowPointsonCheckin", P::Points, "cbShowPoints", 1509, "Show the points at check-in"),
        box("bUse2xPointsClubCard", P::Points, "cbPointsClubcard", 1501, "Double points with the club card"),
        notOnOlder(box("GivePointsOnRestart", P::Points, "cbGivePointsOnRestartIns", 1762, "Points on renewals")),
        notOnOlder(box("givePntperVisitOnceAday", P::Points, "cbOnceAday", 1947, "Visit points once a day")),
        notOnOlder(edit("PointsOnBirthday", P::Points, "nepntbirthday", 2138, "Points on the birthday", C::IntPositive)),
        // Internet
        notOnOlder(box("InternetReservations", P::Internet, "cbUseInternetres", 8, "Reservations")),
        notOnOlder(box("InternetStatistics", P::Internet, "cbStatModule", 75, "Statistics")),
        notOnOlder(edit("ListenIP", P::Internet, "edIP", 1220, "Listen on address", C::Text)),
        notOnOlder(edit("ExternalIP", P::Internet, "edIP1", 1962, "External address", C::Text)),
        notOnOlder(edit("ListenPort", P::Internet, "nePort", 0, "Port", C::IntDefault, 0)),
        notOnOlder(list("DefaultInternetLogin", P::Internet, "rgdefLogin", 1964, "Portal login", "Email|#122")),
    };
    return fields;
}

const std::vector<NumberSeries>& numberSeries() {
    static const std::vector<NumberSeries> series = {
        {"basNo", "maxNo", P::General, "bbNext", 454, "Base number"},
        {"CBasNo", "CmaxNo", P::Company, "bbNextC", 0, "base ID"},
        {"InvBasNo", "InvMaxNo", P::Company, "bbBaseInv", 1012, "Invoice base number"},
        {"CrediNoBasNo", "CreditNoMaxNo", P::Company, "bbCreditNoBase", 1014, "Credit note base number"},
        {"OfferBasNo", "OfferMaxNo", P::Company, "bbOfferbaseNo", 1015, "Offer base number"},
        {"OrderBasNo", "OrderMaxNo", P::Company, "bbOrderbaseNo", 0, "orderbaseno"},
        {"SBasNo", "SmaxNo", P::Federation, "bbnextS", 454, "Base number"},
        {"AGBasNo", "AGMaxNo", P::BankFiles, "BBNextAGNo", 1169, "Acceptgiro base number"},
    };
    return series;
}

const std::vector<CounterRowField>& counterRowFields() {
    static const std::vector<CounterRowField> fields = {
        {"InvYear", P::Company, 1011, "Invoice year", false},
        {"SI", P::Company, 1058, "Sales invoice", true},
        {"PI", P::Company, 1059, "Purchase invoice", true},
        {"SCN", P::Company, 1060, "Sales credit note", true},
        {"PCN", P::Company, 1061, "Purchase credit note", true},
        {"SOF", P::Company, 1062, "Sales offer", true},
        {"POF", P::Company, 1063, "Purchase offer", true},
        {"SOR", P::Company, 1064, "Sales order", true},
        {"POR", P::Company, 1065, "Purchase order", true},
        {"AG", P::BankFiles, 0, "Acceptgiro prefix", true},
        {"ActPrice", P::Inscriptions, 690, "Activity price", false},
    };
    return fields;
}

const std::vector<AddressLabelField>& addressLabelFields() {
    static const std::vector<AddressLabelField> fields = {
        {"pageWidth", 1358, "Page width", false},  {"PageLength", 1359, "Page length", false},
        {"LeftM", 1360, "Left margin", false},     {"TopM", 1361, "Top margin", false},
        {"RightM", 1362, "Right margin", false},   {"BottomM", 1363, "Bottom margin", false},
        {"Rows", 1364, "Rows", true},
    };
    return fields;
}

QStringList fieldItems(const GeneralSettingField& field) {
    QStringList out;
    const QString items = QString::fromUtf8(field.items);
    if (items.isEmpty()) return out;
    for (const QString& item : items.split(QLatin1Char('|'))) {
        bool ok = false;
        const int caption = item.startsWith(QLatin1Char('#')) ? item.mid(1).toInt(&ok) : 0;
        out << (ok ? GetCaption(caption) : item);
    }
    return out;
}

}  // namespace vd
