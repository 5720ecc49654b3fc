/*
 * Builds the list of texts the main window puts on its components. Static tables link component
 * names to caption numbers, and mainWindowTexts looks the numbers up and returns one flat list of
 * ComponentText. Composed headings, fixed texts and messages follow the table rows, and the
 * direct-debit label comes last because the inputs decide it. The tables hold numbers and no
 * texts, so each call fetches the captions again. Order matters where a component gets the same
 * role twice. The three functions at the end answer single questions outside that list.
 */
#include "core/frame/main_window_texts.h"

#include "core/texts/captions.h"
#include "core/base/languages.h"
#include "core/texts/messages.h"
#include "core/db/sql.h"

namespace vd {

namespace {

// One caption given to one or more components in the same role. Rows hold plain literals and
// numbers, so the table needs no loaded captions when the program starts.
struct CaptionRow {
    // Must match the component names exactly; split cuts the list and no step in this code checks
    // that a name exists.
    const char* components;  // blank-separated
    // A component may have several rows as long as the roles differ: btGo takes caption 452 as its
    // text and, in a later row, as its tool tip.
    TextRole role;
    // A number for GetCaption, looked up only when mainWindowTexts runs. Different components may
    // use the same number in separate rows, as Inscriptions1 and gsInscr do with 101.
    int caption;
};

// Component : caption number. A menu entry, its tool button and its navigation panel share
// the number of their command.
const CaptionRow kCaptionRows[] = {
    // Quick search
    {"lbNumQSearch lbNumQSearch1 LbNumQsearch5", TextRole::Text, 451},
    {"btGo btGo1 btGo3 btGo5", TextRole::Text, 452},
    {"lbNumber", TextRole::Text, 83},
    // Main menu heads
    {"mMain", TextRole::Text, 1716},
    {"mHotScreen", TextRole::Text, 1717},
    {"mExport", TextRole::Text, 285},
    {"msSettings", TextRole::Text, 7},
    {"mHelp", TextRole::Text, 1718},
    {"mChangeUser", TextRole::Text, 1719},
    // Module commands
    {"Clients1 apClients", TextRole::Text, 413},
    {"Companies1 apCompanies", TextRole::Text, 865},
    {"Inscriptions1 apInscriptions", TextRole::Text, 101},
    {"Visitors1 apVisitors", TextRole::Text, 409},
    {"CashRegistry1 CashRegistry2 atbCashReg", TextRole::Text, 5},
    {"Desktopreservation1 Desktopreservation2 atbReserv", TextRole::Text, 8},
    {"sbReserv", TextRole::ToolTip, 8},
    {"Manualaccess1 Manualaccess2 atbManAccess", TextRole::Text, 36},
    {"sbAddVisit", TextRole::ToolTip, 36},
    {"Racketsport1 Racketsport2 atbRacket", TextRole::Text, 1391},
    {"Checkin1 Checkin2 atbCheckin", TextRole::Text, 828},
    {"Reservation1 ClientReservation2 atbCliRes", TextRole::Text, 954},
    {"Sunbenchesreservation1 Sunbenchesreservation2 atbSunbRes", TextRole::Text, 999},
    {"Ccheckin1 Ccheckin2 atbCCheckin", TextRole::Text, 1340},
    {"msPayControl PayControl2 atbPayControl", TextRole::Text, 228},
    {"agenda2 apagenda agenda1", TextRole::Text, 1945},
    {"reservations1 apAgendaModeRes", TextRole::Text, 1946},
    {"Nutri1 Nutri2 apNutri", TextRole::Text, 2122},
    {"HotButtonspanel1", TextRole::Text, 2304},
    // Overviews and further commands of the main menu
    {"clockover1", TextRole::Text, 1712},
    {"msExecsummary", TextRole::Text, 1644},
    {"msOverviewUpdates", TextRole::Text, 293},
    {"activities1", TextRole::Text, 2219},
    {"sbRooms", TextRole::Text, 6340},
    {"genagendatasks1", TextRole::Text, 2301},
    {"msPrintdoc", TextRole::Text, 2302},
    {"repres", TextRole::Text, 2303},
    // Settings menus
    {"msSetup", TextRole::Text, 1205},
    {"msHardware", TextRole::Text, 1206},
    {"msDesign", TextRole::Text, 1720},
    {"msGeneral gsGeneral", TextRole::Text, 75},
    {"msUsers", TextRole::Text, 72},
    {"msLangs", TextRole::Text, 64},
    {"msClubInfo", TextRole::Text, 73},
    {"msCOMports", TextRole::Text, 76},
    {"msSounds", TextRole::Text, 303},
    {"msLight", TextRole::Text, 684},
    {"msLockers gsLockers", TextRole::Text, 1027},
    {"msCardEditor", TextRole::Text, 665},
    {"msCRlayout", TextRole::Text, 1494},
    {"msLabelseditor", TextRole::Text, 1094},
    {"msInsTypes atbInscrTypes", TextRole::Text, 201},
    {"msRenewInscr", TextRole::Text, 374},
    {"msSeasons", TextRole::Text, 976},
    {"msMemshipTypes atbMShipTypes msMShip", TextRole::Text, 399},
    {"msRetention", TextRole::Text, 1366},
    {"msBookkeeping", TextRole::Text, 905},
    {"msMailing gsMailing", TextRole::Text, 826},
    {"gsModules", TextRole::Text, 824},
    {"gsOld", TextRole::Text, 5540},
    {"gsBankFile", TextRole::Text, 178},
    {"gsPrinting", TextRole::Text, 1748},
    {"gsMulticlub", TextRole::Text, 1724},
    {"gsPoints", TextRole::Text, 1442},
    {"gsMembers", TextRole::Text, 586},
    {"gsCheckin", TextRole::Text, 585},
    {"gsInscr", TextRole::Text, 101},
    {"gsCash", TextRole::Text, 142},
    {"gsCompany", TextRole::Text, 865},
    {"gsProducts", TextRole::Text, 145},
    {"gsExports", TextRole::Text, 285},
    {"Inetmod1", TextRole::Text, 2305},
    {"msInscriptions", TextRole::Text, 1207},
    {"msProducts", TextRole::Text, 1208},
    {"msSetProducts btProducts", TextRole::Text, 82},
    {"msTables mstablesSet", TextRole::Text, 376},
    {"msCRcolors", TextRole::Text, 1467},
    {"msCheckinColors", TextRole::Text, 1523},
    {"msPDACRlayout", TextRole::Text, 1722},
    {"msPaycardlayout", TextRole::Text, 1699},
    {"msCheckinScreen", TextRole::Text, 1337},
    {"msCoinReader", TextRole::Text, 996},
    {"msSunbenches", TextRole::Text, 999},
    {"msAnalyt", TextRole::Text, 1328},
    {"msRestartMemship", TextRole::Text, 1420},
    {"msFinancial", TextRole::Text, 547},
    {"msSales", TextRole::Text, 227},
    {"msPOS", TextRole::Text, 344},
    {"msSpecPay", TextRole::Text, 456},
    {"msPayCont", TextRole::Text, 228},
    {"msCommunications", TextRole::Text, 1721},
    {"msOnlinemailing", TextRole::Text, 2309},
    {"Onlinemanual1", TextRole::Text, 1666},
    {"msRegForm", TextRole::Text, 1752},
    {"sbEdCountries", TextRole::Text, 192},
    {"msHolidays", TextRole::Text, 1236},
    {"msPostCodes", TextRole::Text, 983},
    {"msComments", TextRole::Text, 22},
    {"msIdentif", TextRole::Text, 2306},
    {"mAdmin", TextRole::Text, 2307},
    {"ressettings1", TextRole::Text, 2308},
    {"showsupport", TextRole::Text, 2310},
    {"Support1", TextRole::Text, 2311},
    {"About1", TextRole::Text, 2165},
    {"onlinesearch1", TextRole::Text, 1826},
    // Tool tips of the edit tool bars and the member page tool bar
    {"sbEdit sbEditComp", TextRole::ToolTip, 26},
    {"sbNew sbNewComp", TextRole::ToolTip, 27},
    {"sbSearch sbSearchComp", TextRole::ToolTip, 28},
    {"sbSave sbsaveComp", TextRole::ToolTip, 29},
    {"sbCancel sbCancelComp", TextRole::ToolTip, 31},
    {"sbDelete sbDelComp", TextRole::ToolTip, 34},
    {"sbPrint atbVisPrint", TextRole::ToolTip, 603},
    {"sbCdRead", TextRole::ToolTip, 60},
    {"sbCdCreate", TextRole::ToolTip, 1727},
    {"sbCdDelete", TextRole::ToolTip, 1728},
    {"sbTasks bShowTasks", TextRole::ToolTip, 1632},
    {"sbClone", TextRole::ToolTip, 2312},
    {"sbEncode", TextRole::ToolTip, 2313},
    {"sbGroupMess", TextRole::ToolTip, 422},
    {"sbEdAccess", TextRole::ToolTip, 1022},
    {"sbOverviewRes", TextRole::ToolTip, 2314},
    {"sbMinutesCard", TextRole::ToolTip, 2315},
    {"sbsbOverviewAppointments", TextRole::ToolTip, 1879},
    {"sbOverPay", TextRole::ToolTip, 163},
    {"btnVisit", TextRole::ToolTip, 35},
    {"bbOpen", TextRole::ToolTip, 403},
    {"sbBodyData", TextRole::ToolTip, 1715},
    {"sbExit", TextRole::ToolTip, 507},
    {"bShowCom", TextRole::ToolTip, 22},
    {"atbVisExcel", TextRole::ToolTip, 2317},
    // Tool bars of the inscriptions, visitors and agenda pages
    {"atbInscr", TextRole::Text, 101},
    {"atbMShip", TextRole::Text, 397},
    {"bbCompMShip", TextRole::Text, 2316},
    {"atbVisClients", TextRole::Text, 413},
    {"atbVisStatistics", TextRole::Text, 414},
    {"atbVisDenied", TextRole::Text, 99},
    {"atbVisDetails", TextRole::Text, 450},
    {"sbnewitem", TextRole::ToolTip, 1777},
    {"sbdelitem", TextRole::ToolTip, 1778},
    {"sb1day", TextRole::ToolTip, 1779},
    {"sb5days", TextRole::ToolTip, 1780},
    {"sb7days", TextRole::ToolTip, 1781},
    {"sb1month", TextRole::ToolTip, 1782},
    {"sbsearchitem", TextRole::ToolTip, 1783},
    {"sbseluser", TextRole::ToolTip, 1784},
    {"btToday", TextRole::Text, 239},
    {"sbAgTaskTypes", TextRole::ToolTip, 1787},
    {"btTasks", TextRole::Text, 1632},
    {"btfollowTasks", TextRole::Text, 892},
    {"btAddmailGroup", TextRole::Text, 5840},
    {"btMailGroups", TextRole::Text, 5841},
    {"nextweek1", TextRole::Text, 5842},
    {"nextmonth1", TextRole::Text, 5843},
    {"btAppAnother", TextRole::Text, 1879},
    {"btWorkHours", TextRole::Text, 1938},
    {"btDep", TextRole::Text, 1733},
    {"lbNotBuilt", TextRole::Text, 2300},
    // Member page
    {"lbName", TextRole::Text, 1},
    {"lbIntj", TextRole::Text, 2},
    {"lbLastName", TextRole::Text, 3},
    {"lbBirthday", TextRole::Text, 119},
    {"rgGender", TextRole::Text, 9},
    {"lbLength", TextRole::Text, 12},
    {"lbWeight", TextRole::Text, 13},
    {"lbValid", TextRole::Text, 14},
    {"lbEndIns", TextRole::Text, 15},
    {"lbExpDate", TextRole::Text, 16},
    {"lbNumVisits", TextRole::Text, 19},
    {"lbCreationDate", TextRole::Text, 20},
    {"lbMes", TextRole::Text, 21},
    {"lbComm", TextRole::Text, 22},
    {"tbGetPhoto", TextRole::Text, 23},
    {"lblAdres", TextRole::Text, 48},
    {"lblZip", TextRole::Text, 49},
    {"lblCity", TextRole::Text, 50},
    {"lblTelefoon", TextRole::Text, 51},
    {"lblFax", TextRole::Text, 52},
    {"lblBank", TextRole::Text, 54},
    {"lblAcount", TextRole::Text, 55},
    {"lbBarcode", TextRole::Text, 2402},
    {"lbStatus", TextRole::Text, 2400},
    {"lbDue", TextRole::Text, 2408},
    {"lbClub", TextRole::Text, 2206},
    {"lbAquired", TextRole::Text, 2401},
    {"lbCoach", TextRole::Text, 2202},
    {"DBCBBlock", TextRole::Text, 2409},
    {"bbBlock", TextRole::ToolTip, 2409},
    {"lblMail", TextRole::Text, 2207},
    {"lblMobile", TextRole::Text, 2403},
    {"lbProfession", TextRole::Text, 2404},
    {"lblAccOwner", TextRole::Text, 2405},
    {"lbSkinType", TextRole::Text, 2406},
    {"lbTanWeek", TextRole::Text, 2407},
    {"lbUserName", TextRole::Text, 122},
    {"lbPassword", TextRole::Text, 123},
    {"btGo", TextRole::ToolTip, 452},
    {"sbLink", TextRole::ToolTip, 2412},
    {"sbUnLink", TextRole::ToolTip, 2413},
    {"sbLink1", TextRole::ToolTip, 2414},
    {"sbUnLink1", TextRole::ToolTip, 2415},
    {"SBFingers", TextRole::ToolTip, 2416},
    {"sbReFinger", TextRole::ToolTip, 2417},
    {"sbDelfinger", TextRole::ToolTip, 2418},
    // Tabs
    {"tsPersInfo", TextRole::Text, 38},
    {"tbFinanc", TextRole::Text, 547},
    {"tsAddFields", TextRole::Text, 120},
    {"tsAcquir", TextRole::Text, 748},
    {"tsTanning", TextRole::Text, 799},
    {"tsBody", TextRole::Text, 1715},
    {"tsClub", TextRole::Text, 224},
    {"tsDocs", TextRole::Text, 831},
    {"tsCompany", TextRole::Text, 913},
    {"tsAddress", TextRole::Text, 48},
    {"tsFinancial", TextRole::Text, 866},
    {"tsDenied", TextRole::Text, 1167},
    // Charts
    {"SeriesAge SeriesAgeH", TextRole::SeriesTitle, 433},
    {"SeriesAgeMale SeriesAgemaleH", TextRole::SeriesTitle, 431},
    {"SeriesAgeFemale SeriesAgefemaleH", TextRole::SeriesTitle, 432},
};

// Texts for the numbered parts of one component, such as grid columns or radio items.
// mainWindowTexts makes a separate entry for each caption, so parts that are not listed are left
// alone.
struct IndexedRow {
    const char* component;
    TextRole role;
    std::vector<int> captions;  // by index, from 0
    // Added to the position in captions: with 2 here, three captions would go to indexes 2, 3 and
    // 4. The rows below leave it at 0.
    int firstIndex = 0;
};

// Positions are column or item numbers, so a caption added or removed in the middle moves those
// after it. DBGridAbo and DBGridMShips look alike but are shifted: caption 42 is column 2 in the
// first and column 1 in the second.
const std::vector<IndexedRow>& indexedRows() {
    static const std::vector<IndexedRow> rows = {
        {"rgGender", TextRole::Item, {10, 11}},
        {"DBGridAbo", TextRole::ColumnTitle, {41, 1423, 42, 43, 144, 1595, 195, 196, 174, 86}},
        {"DBGridMShips", TextRole::ColumnTitle, {397, 42, 43, 144, 1595, 195, 196, 174, 86}},
        {"dbgAcquir", TextRole::ColumnTitle, {83, 1, 2, 3, 86}},
        {"DBGridInsPay", TextRole::ColumnTitle, {207, 208, 171, 406, 205, 877, 320, 363, 1836}},
        // The agenda planner's day names, Monday first.
        {"plAgenda", TextRole::Item, {957, 958, 959, 960, 961, 962, 963}},
        {"rgProf", TextRole::Item, {390, 2008, 1372, 2010}},
        {"rgActivit", TextRole::Item, {390, 2008, 1372, 2010}},
        {"rgSport", TextRole::Item, {390, 2008, 1372, 2010}},
    };
    return rows;
}

// A complete item list for one component, delivered as a single entry, unlike IndexedRow, which
// addresses the items one by one.
struct ListRow {
    const char* component;
    std::vector<int> captions;
    // Passed on unchanged as the entry's selectItem. The cbBy row gives 0, the first item; the
    // other rows keep -1.
    int selectItem = -1;
};

// The order of the captions is the order of the items, so code that works with an item's position
// depends on it. In cbBy, item 0 is caption 1 and item 4 is caption 51.
const std::vector<ListRow>& listRows() {
    static const std::vector<ListRow> rows = {
        {"cbStGroupBy", {283, 430}},
        {"rgAerobic", {2013, 2014}},
        {"rgStress", {729, 730}},
        {"cbBody", {2048, 2049, 2050}},
        {"rgWeightCond", {2063, 2064, 2065}},
        // The contact search selects its first item after refilling.
        {"cbBy", {1, 890, 3, 550, 51}, 0},
    };
    return rows;
}

// Skips empty parts, so an extra blank in a table row does not produce an entry without a
// component name.
QStringList split(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Appends one single-text entry. The index stays -1 for a role that concerns the whole component;
// column titles and items pass their number from 0. Entries with a list of items are built by hand
// in mainWindowTexts, because this helper sets neither items nor selectItem.
void add(std::vector<ComponentText>& out, const QString& component, TextRole role, const QString& text, int index = -1) {
    ComponentText t;
    t.component = component;
    t.role = role;
    t.index = index;
    t.text = text;
    out.push_back(std::move(t));
}

}  // namespace

// Returns entries in the order they are to be applied and changes no component itself. Nothing is
// kept between calls, so after a change of captions or inputs the list has to be built again.
std::vector<ComponentText> mainWindowTexts(const TranslationInputs& inputs) {
    std::vector<ComponentText> out;
    for (const CaptionRow& row : kCaptionRows) {
        // Looked up once per row and shared by all its components, so a menu entry, its button and
        // its panel cannot differ.
        const QString text = GetCaption(row.caption);
        // The row "Clients1 apClients" gives two entries with the same role and the text of
        // caption 413.
        for (const QString& c : split(row.components)) add(out, c, row.role, text);
    }
    for (const IndexedRow& row : indexedRows()) {
        // For rgGender this gives item 0 with caption 10 and item 1 with caption 11. Its heading,
        // caption 9, is a separate Text entry from kCaptionRows.
        for (size_t i = 0; i < row.captions.size(); ++i)
            add(out, QString::fromLatin1(row.component), row.role, GetCaption(row.captions[i]), row.firstIndex + int(i));
    }
    // rgEU has texts for its first and fourth entries only.
    add(out, QStringLiteral("rgEU"), TextRole::Item, GetCaption(900), 0);
    // Written out by hand because an IndexedRow fills consecutive indexes, while this group needs
    // 0 and 3 with items 1 and 2 left untouched.
    add(out, QStringLiteral("rgEU"), TextRole::Item, GetCaption(901), 3);
    for (const ListRow& row : listRows()) {
        // A new object in each pass, since it is moved into the list at the end of the pass and
        // must not carry items over from the row before.
        ComponentText t;
        t.component = QString::fromLatin1(row.component);
        t.role = TextRole::Items;
        // Adds the captions in row order; rgStress gets two items, captions 729 and 730.
        for (int c : row.captions) t.items << GetCaption(c);
        t.selectItem = row.selectItem;
        out.push_back(std::move(t));
    }

    // Headings made of two captions: each part carries its own number when caption debugging
    // is on.
    const QString visitors = GetCaption(409) + QStringLiteral("  : ");
    // If caption 409 reads A and caption 413 reads B, the heading becomes "A  : B". The prefix
    // already holds the blanks and the colon, so the second part is added without a separator.
    add(out, QStringLiteral("lbVisCli"), TextRole::Text, visitors + GetCaption(413));
    add(out, QStringLiteral("lbVisStat"), TextRole::Text, visitors + GetCaption(414));
    add(out, QStringLiteral("lbVisdet"), TextRole::Text, visitors + GetCaption(450));
    add(out, QStringLiteral("lbVisDen"), TextRole::Text, visitors + GetCaption(99));
    // A heading with one caption that ends in the colon, with no blank after it, unlike the
    // visitors prefix.
    add(out, QStringLiteral("lbInsCli"), TextRole::Text, GetCaption(101) + QStringLiteral("  :"));
    add(out, QStringLiteral("lbMShipCli"), TextRole::Text, GetCaption(397) + QStringLiteral("  :"));
    // Two captions on one button, joined as "A / B".
    add(out, QStringLiteral("btOrderInv"), TextRole::Text, GetCaption(867) + QStringLiteral(" / ") + GetCaption(868));
    // Nutrition wizard
    const QString next = GetCaption(723) + QStringLiteral(" >>");
    // Both buttons take the same string, so the caption and its arrows are put together once.
    add(out, QStringLiteral("bbNext"), TextRole::Text, next);
    add(out, QStringLiteral("bbNext3"), TextRole::Text, next);
    const QString prev = QStringLiteral("<< ") + GetCaption(2130);
    // The arrows stand before the caption here and after it on the next buttons, pointing in the
    // direction of the step.
    add(out, QStringLiteral("bbPrev"), TextRole::Text, prev);
    add(out, QStringLiteral("bbPrev3"), TextRole::Text, prev);
    // The two labels share caption 2046 and differ only in the unit: litres per minute here,
    // millilitres per kilogram per minute in the next. The units are not translated.
    add(out, QStringLiteral("lbAstrandL"), TextRole::Text, GetCaption(2046) + QStringLiteral(", l/min"));
    add(out, QStringLiteral("lbAstrandMl"), TextRole::Text, GetCaption(2046) + QStringLiteral(", ml/kg/min"));
    add(out, QStringLiteral("lbLabRaisePr"), TextRole::Text, GetCaption(2051) + QStringLiteral(" %"));
    // The fixed word comes first here, so a translation of caption 2066 has to read well after
    // "KCal".
    add(out, QStringLiteral("lbPrevkcal"), TextRole::Text, QStringLiteral("KCal ") + GetCaption(2066));
    // Fixed texts
    add(out, QStringLiteral("msKRB"), TextRole::Text, QStringLiteral("KRB"));
    // These names have no row in kCaptionRows, so the literal is their only text and stays the
    // same in each language.
    add(out, QStringLiteral("gsKRB"), TextRole::Text, QStringLiteral("KRB"));
    add(out, QStringLiteral("msKelvo"), TextRole::Text, QStringLiteral("Kelvo"));
    add(out, QStringLiteral("tbChipcard"), TextRole::Text, QStringLiteral("Internet"));
    // Sets columns 5 and 6 alone, counted from 0. The other columns of this grid get no title from
    // this list.
    add(out, QStringLiteral("dbgContacts"), TextRole::ColumnTitle, QStringLiteral("E-mail"), 5);
    add(out, QStringLiteral("dbgContacts"), TextRole::ColumnTitle, QStringLiteral("Web"), 6);
    add(out, QStringLiteral("PS1"), TextRole::Text, QStringLiteral("-> PS"));
    add(out, QStringLiteral("FS1"), TextRole::Text, QStringLiteral("-> FS"));
    add(out, QStringLiteral("HS1"), TextRole::Text, QStringLiteral("-> HS"));
    add(out, QStringLiteral("FC1"), TextRole::Text, QStringLiteral("-> FC"));
    add(out, QStringLiteral("FL1"), TextRole::Text, QStringLiteral("-> FL"));
    // Messages used as labels
    add(out, QStringLiteral("lbKRB1"), TextRole::Text, GetMessageText(159));
    // Message numbers are not caption numbers. Number 363 is a message for lbMK below and a
    // caption for a DBGridInsPay column above, so the two lookups must not be exchanged.
    add(out, QStringLiteral("lbKRB2"), TextRole::Text, GetMessageText(160));
    add(out, QStringLiteral("lbKRB3"), TextRole::Text, GetMessageText(161));
    add(out, QStringLiteral("lbOwnpage"), TextRole::Text, GetMessageText(361));
    add(out, QStringLiteral("lbSportNews"), TextRole::Text, GetMessageText(362));
    add(out, QStringLiteral("lbMK"), TextRole::Text, GetMessageText(363));
    // The direct-debit reference: "KID" in Norway, and the text of its own file format.
    add(out, QStringLiteral("lblDomIncasso"), TextRole::Text,
        inputs.countryCode == 14 ? QStringLiteral("KID") : GetCaption(56));
    // Adds a second Text entry for the same label. Applied in list order it replaces the one
    // before, so with country 14 and bank file 4 the label ends with caption 1608, not "KID".
    // Moving this line up would reverse that.
    if (inputs.bankFile == 4) add(out, QStringLiteral("lblDomIncasso"), TextRole::Text, GetCaption(1608));
    return out;
}

// Gives the text that mainWindowTexts ends with for lblDomIncasso, without building the whole
// list. The bank file is tested first here because this function returns at once, while the list
// lets its last entry win; a new case has to be added in both places.
QString directDebitReferenceLabel(const TranslationInputs& inputs) {
    if (inputs.bankFile == 4) return GetCaption(1608);
    return inputs.countryCode == 14 ? QStringLiteral("KID") : GetCaption(56);
}

// The items follow this order and not the numbers: item 0 is caption 932 and item 1 is caption
// 929. Sorting the numbers would move each item to another position.
QStringList riskComboItems() { return {GetCaption(932), GetCaption(929), GetCaption(930), GetCaption(931)}; }

// Finds the language without regard to case but returns the spelling from LanguageNames, not the
// caller's. If the list holds "English", the argument "ENGLISH" gives "English". The result is
// therefore a name from that list whatever was passed in.
QString lookupLanguageColumn(const QString& language) {
    for (const QString& name : LanguageNames())
        if (name.compare(language, Qt::CaseInsensitive) == 0) return name;
    // An unknown language ends in an exception and not in an empty name, so a caller that takes
    // the language from stored data must be ready for DbError.
    throw DbError(QStringLiteral("No language column named ") + language);
}

}  // namespace vd
