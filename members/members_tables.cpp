#include "core/db/schema.h"

namespace vd {

void declareMembersTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    out.push_back({"AddFields", "members", "additional fields of a member or company (by client number)", {
        {"PersNo", K::Integer, 0, "", "member number, or 1000000 + company number"},
        {"ID1", K::Integer, 0, "", "AddFieldsNames ID held by slot 1 (0 = none)"},
        {"ID2", K::Integer, 0, "", "AddFieldsNames ID held by slot 2 (0 = none)"},
        {"ID3", K::Integer, 0, "", "AddFieldsNames ID held by slot 3 (0 = none)"},
        {"ID4", K::Integer, 0, "", "AddFieldsNames ID held by slot 4 (0 = none)"},
        {"ID5", K::Integer, 0, "", "AddFieldsNames ID held by slot 5 (0 = none)"},
        {"ID6", K::Integer, 0, "", "AddFieldsNames ID held by slot 6 (0 = none)"},
        {"ID7", K::Integer, 0, "", "AddFieldsNames ID held by slot 7 (0 = none)"},
        {"ID8", K::Integer, 0, "", "AddFieldsNames ID held by slot 8 (0 = none)"},
        {"ID9", K::Integer, 0, "", "AddFieldsNames ID held by slot 9 (0 = none)"},
        {"ID10", K::Integer, 0, "", "AddFieldsNames ID held by slot 10 (0 = none)"},
        {"Add1", K::Text, 40, "", "value of slot 1"},
        {"Add2", K::Text, 40, "", "value of slot 2"},
        {"Add3", K::Text, 40, "", "value of slot 3"},
        {"Add4", K::Text, 40, "", "value of slot 4"},
        {"Add5", K::Text, 40, "", "value of slot 5"},
        {"Add6", K::Text, 40, "", "value of slot 6"},
        {"Add7", K::Text, 40, "", "value of slot 7"},
        {"Add8", K::Text, 40, "", "value of slot 8"},
        {"Add9", K::Text, 40, "", "value of slot 9"},
        {"Add10", K::Text, 40, "", "value of slot 10"},
    }, {}, {{"ID_PERSNO", {"PersNo"}}}, false});
    out.push_back({"AddFieldsNames", "members", "name of an additional field", {
        {"ID", K::Integer, 0, "", "additional-field identifier"},
        {"Name", K::Text, 40, "", "additional-field name"},
    }, {"ID"}, {}, false});
    out.push_back({"Cardlayout", "members", "member-card layout row: card (Type 1) or object", {
        {"Type", K::Integer, 0, "", "1 card row; 2..14 object kind"},
        {"X1", K::Integer, 0, "", "object left; card row: 1 = stretch"},
        {"Y1", K::Integer, 0, "", "object top"},
        {"X2", K::Integer, 0, "", "object right"},
        {"Y2", K::Integer, 0, "", "object bottom"},
        {"Color", K::Integer, 0, "", "background colour"},
        {"Text", K::Text, 128, "", "object text; card row: background picture file"},
        {"Width", K::Double, 0, "", "card width in mm (card row)"},
        {"Height", K::Double, 0, "", "card height in mm (card row)"},
        {"FName", K::Text, 32, "", "font name"},
        {"FColor", K::Integer, 0, "", "font colour"},
        {"FSize", K::Integer, 0, "", "font size in points"},
        {"FBold", K::Bool, 0, "", "font bold"},
        {"FItalic", K::Bool, 0, "", "font italic"},
        {"FUnderline", K::Bool, 0, "", "font underline"},
        {"FStrikeout", K::Bool, 0, "", "font strike-out"},
        {"Seq", K::Integer, 0, "", "place in the design's order (the card row 0)"},
    }, {}, {}, false});
    out.push_back({"ClientGroupNames", "members", "client group name", {
        {"ID", K::AutoInc, 0, "", "group id"},
        {"Name", K::Text, 32, "", "group name"},
        {"Memo", K::Memo, 0, "", "memo"},
    }, {"ID"}, {{"ID_NAME", {"Name"}}, keyIndex("ID_", {"ID"})}, false});
    out.push_back({"ClientGroups", "members", "member of a client group", {
        {"GroupID", K::Integer, 0, "", "client group ID"},
        {"ClientID", K::Integer, 0, "", "member number"},
        {"Lastname", K::Text, 20, "", "last name (not filled)"},
        {"Stamp", K::Timestamp, 0, "", "date and time the member was added"},
    }, {}, {{"GROUP_ID", {"GroupID"}}, {"CLIENT_ID", {"ClientID"}}}, false});
    out.push_back({"ClubClient", "members", "member's link to a club (multi-club)", {
        {"ID", K::Integer, 0, "", "member number"},
        {"ClubID", K::Integer, 0, "", "club the member is linked to"},
        {"ToUpload", K::Integer, 0, "", "1 = link changed, to send"},
        {"WasAdded", K::Integer, 0, "", "1 = link made here"},
    }, {"ID", "ClubID"}, {keyIndex("ID", {"ID", "ClubID"})}, false});
    out.push_back({"clubrequest", "members", "request to fetch a member from another club", {
        {"ClubID", K::Integer, 0, "", "club to fetch from"},
        {"reqType", K::Integer, 0, "", "0 = fetch a member"},
        {"Number", K::Integer, 0, "", "member's number at that club"},
    }, {}, {}, false});
    out.push_back({"clubs", "members", "club of a multi-club installation", {
        {"ID", K::Integer, 0, "", "club identifier"},
        {"Name", K::Text, 40, "", "club name"},
    }, {"ID"}, {}, false});
    out.push_back({"Companies", "members", "company record", {
        {"Number", K::Integer, 0, "", "company number"},
        {"ID", K::Integer, 0, "", "company code (required)"},
        {"Company", K::Text, 64, "", "company name"},
        {"Name", K::Text, 32, "", "company name"},
        {"Phone", K::Text, 16, "", "phone"},
        {"Fax", K::Text, 16, "", "fax"},
        {"EMail", K::Text, 32, "", "e-mail"},
        {"Web", K::Text, 64, "", "web site"},
        {"Language", K::Integer, 0, "", "language index (0-based)"},
        {"JurForm", K::Text, 40, "", "legal form, stored as its text"},
        {"GroupNo", K::Text, 40, "", "company group, stored as its text"},
        {"Analit", K::Text, 40, "", "analytic group, stored as its text"},
        {"Province", K::Text, 40, "", "province, stored as its text"},
        {"Risk", K::Integer, 0, "", "risk class 0 not assessed, 1 low, 2 middle, 3 high"},
        {"SalesPers", K::Integer, 0, "", "user number of the salesperson"},
        {"Client", K::Bool, 0, "", "company is a client"},
        {"Supplier", K::Bool, 0, "", "company is a supplier"},
        {"Type3", K::Bool, 0, "", "third type flag"},
        {"FinName", K::Text, 24, "", "bank name"},
        {"FinAddr1", K::Text, 40, "", "financial address line 1"},
        {"FinAddr2", K::Text, 40, "", "financial address line 2"},
        {"FinAddr3", K::Text, 40, "", "financial address line 3"},
        {"FinZip", K::Text, 8, "", "official post code"},
        {"FinCity", K::Text, 24, "", "official city"},
        {"FinAccount", K::Text, 64, "", "collection number"},
        {"FinDOM", K::Text, 64, "", "company bank account"},
        {"FinSwift", K::Text, 11, "", "SWIFT code"},
        {"FinIBAN", K::Text, 34, "", "IBAN"},
        {"FinVAT", K::Text, 32, "", "VAT number"},
        {"ParaFiscal", K::Bool, 0, "", "para-fiscal flag"},
        {"CreditLimit", K::Money, 0, "", "credit limit"},
        {"PayRule", K::Integer, 0, "", "payment rule (payRules ID)"},
        {"bBlocked", K::Bool, 0, "", "blocked (hidden check box)"},
        {"AccountOV", K::Bool, 0, "", "account overview flag (hidden check box)"},
        {"BookkeepNo", K::Text, 20, "", "bookkeeping number"},
        {"NumPrints", K::Integer, 0, "", "number of invoice prints"},
        {"InvoiceReduct", K::Double, 0, "", "invoice reduction percentage"},
        {"CreatDate", K::Date, 0, "", "creation date"},
        {"LicUntil", K::Date, 0, "", "licence valid until"},
        {"License", K::Text, 40, "", "licence data of a club customer"},
        {"NumCourts", K::Integer, 0, "", "number of courts"},
        {"Dealer", K::Integer, 0, "", "dealer (Dealers row)"},
        {"MainContact", K::Integer, 0, "", "main contact (Contacts ID)"},
        {"Addr1", K::Text, 40, "", "address line (company search grid)"},
        {"City", K::Text, 30, "", "city (company search grid)"},
        {"Zip", K::Text, 12, "", "post code (company search grid)"},
        {"KRBNo", K::Integer, 0, "", "federation club number"},
        {"FinEU", K::Integer, 0, "", "financial EU flag"},
        {"FinCountry", K::Text, 24, "", "financial country"},
        {"FedKey", K::Text, 64, "", "public key the club signs its federation sets with (base64)"},
    }, {"Number"}, {keyIndex("NUMBER_", {"Number"}), {"ID_", {"ID"}}, {"COMPANY", {"Company"}}, {"PHONE", {"Phone"}}, {"KRBNO", {"KRBNo"}}}, false});
    out.push_back({"CompDelivAddress", "members", "delivery address of a company", {
        {"IDComp", K::Integer, 0, "", "company number"},
        {"CompName", K::Text, 64, "", "company name for delivery"},
        {"Addr1", K::Text, 128, "", "address line 1"},
        {"Addr2", K::Text, 128, "", "address line 2"},
        {"Addr3", K::Text, 128, "", "address line 3"},
        {"Zip", K::Text, 9, "", "post code"},
        {"City", K::Text, 32, "", "city"},
        {"Country", K::Integer, 0, "", "country (Countries ID)"},
        {"ID", K::AutoInc, 0, "", "row key"},
        {"AddrNo", K::Integer, 0, "", "address number"},
    }, {"ID"}, {{"IDCOMP_", {"IDComp"}}}, false});
    {
        // Invoice addresses are laid out like delivery addresses, without the delivery name.
        TableDef invoice = sameLayoutAs(out, "CompDelivAddress", "CompInvAddress", "invoice address of a company", false);
        std::erase_if(invoice.columns, [](const ColumnDef& c) { return c.name == "CompName"; });
        out.push_back(std::move(invoice));
    }
    out.push_back({"Contacts", "members", "contact person of a company", {
        {"IDComp", K::Integer, 0, "", "company number"},
        {"ID", K::Integer, 0, "", "contact id"},
        {"Name", K::Text, 30, "", "first name"},
        {"iNTERJECTION", K::Text, 10, "", "name prefix"},
        {"LastName", K::Text, 30, "", "last name"},
        {"Sex", K::Integer, 0, "", "0 male, 1 female"},
        {"Title", K::Text, 20, "", "title"},
        {"Function", K::Text, 40, "", "function"},
        {"Phone", K::Text, 20, "", "phone"},
        {"Phone2", K::Text, 20, "", "second phone"},
        {"Mobile", K::Text, 20, "", "mobile phone"},
        {"Fax", K::Text, 20, "", "fax"},
        {"EMail", K::Text, 64, "", "e-mail"},
        {"Web", K::Text, 64, "", "web site"},
    }, {"ID"}, {{"NAME", {"IDComp", "Name"}}, {"TITLE", {"IDComp", "Title"}}, {"LASTNAME", {"IDComp", "LastName"}}, {"FUNCTION", {"IDComp", "Function"}}, {"PHONE", {"IDComp", "Phone"}}}, false});
    out.push_back({"DocGroups", "members", "document group", {
        {"ID", K::Integer, 0, "", "group id (names its template folder)"},
        {"Name", K::Text, 40, "", "group name"},
    }, {"ID"}, {{"NAME", {"Name"}}}, false});
    out.push_back({"Docs", "members", "document linked to a member", {
        {"IDs", K::AutoInc, 0, "", "row id (part of the file name)"},
        {"LinkDate", K::Date, 0, "", "date the document was linked"},
        {"CliID", K::Integer, 0, "", "member number"},
        {"fname", K::Text, 128, "", "file name without folder"},
        {"GroupID", K::Integer, 0, "", "document group"},
    }, {"IDs"}, {{"CLIID", {"CliID"}}}, false});
    out.push_back({"DocsComp", "members", "document linked to a company", {
        {"IDs", K::AutoInc, 0, "", "row id (part of the file name)"},
        {"LinkDate", K::Date, 0, "", "date the document was linked"},
        {"IDComp", K::Integer, 0, "", "company number"},
        {"fname", K::Text, 128, "", "file name without folder"},
        {"GroupID", K::Integer, 0, "", "document group"},
    }, {"IDs"}, {{"COMPID", {"IDComp"}}}, false});
    out.push_back({"DocsList", "members", "template of a document group", {
        {"GroupID", K::Integer, 0, "", "document group"},
        {"Name", K::Text, 128, "", "template file name without folder"},
    }, {}, {{"GROUPID", {"GroupID"}}}, false});
    out.push_back({"EntryCodes", "members", "entry code of a member", {
        {"Number", K::Integer, 0, "", "member number (detail key)"},
    }, {}, {{"ID_NUMBER", {"Number"}}}, false});
    out.push_back({"GroupMessages", "members", "group message shown to a member at the desk", {
        {"ID", K::AutoInc, 0, "", "row id"},
        {"PersID", K::Integer, 0, "", "member number (one row per member)"},
        {"MessageDate", K::Date, 0, "", "date of the last sending"},
        {"ShowMesToDate", K::Date, 0, "", "message shown while today is on or before it"},
        {"Message", K::Memo, 0, "", "group message text"},
    }, {"ID"}, {{"PERS_ID", {"PersID"}, true}}, false});
    out.push_back({"Import", "members", "imported fields of a member", {
        {"Number", K::Integer, 0, "", "member number the row belongs to"},
    }, {"Number"}, {keyIndex("ID_NUMBER", {"Number"})}, false});
    out.push_back({"KNVB", "members", "federation (KNVB) data of a member", {
        {"Number", K::Integer, 0, "", "member number"},
        {"KNVBNr", K::Text, 20, "", "national football federation number"},
        {"NrOld", K::Text, 20, "", "KNVB number last reported"},
        {"ToReport", K::Bool, 0, "", "number changed; to report"},
    }, {"Number"}, {keyIndex("NUMBER", {"Number"})}, false});
    out.push_back({"KRB", "members", "federation record of a member", {
        {"PersNoKRB", K::Integer, 0, "", "member number"},
        {"FedNo", K::Integer, 0, "", "federation number"},
        {"Valid", K::Bool, 0, "", "federation accepted the record"},
        {"Insurance", K::Bool, 0, "", "accident/equipment insurance taken"},
        {"CommercUse", K::Bool, 0, "", "member refuses commercial use of data"},
        {"news", K::Bool, 0, "", "member wants no federation e-mail news"},
        {"KRBCard", K::Bool, 0, "", "member wants a federation card"},
        {"StartDate", K::Date, 0, "", "federation membership start"},
        {"EndDate", K::Date, 0, "", "federation membership end"},
        {"InsurStart", K::Date, 0, "", "insurance start"},
        {"InsurEnd", K::Date, 0, "", "insurance end"},
        {"Ranking", K::Integer, 0, "", "competition data"},
        {"Compet", K::Integer, 0, "", "competition data"},
        {"TRanking", K::Integer, 0, "", "competition data"},
        {"TCompet", K::Integer, 0, "", "competition data"},
        {"UplStatus", K::Integer, 0, "", "upload state: 1 = to upload"},
        {"ClubID", K::Integer, 0, "", "club (company Number, central installation)"},
        {"OrigNo", K::Integer, 0, "", "member's number at the club"},
    }, {"PersNoKRB"}, {keyIndex("PERSNO", {"PersNoKRB"}), {"CLUBID", {"ClubID"}}, {"FEDNO", {"FedNo"}}, {"VALID", {"Valid"}}, {"STARTDATE", {"StartDate"}}, {"ENDDATE", {"EndDate"}}}, false});
    out.push_back({"MembContracts", "members", "contract data of a member", {
        {"ID", K::Integer, 0, "", "member number (detail key)"},
        {"HTarif", K::Money, 0, "", "hourly tariff (from setting ContractTarif)"},
        {"SpecRisk", K::Bool, 0, "", "special risk"},
    }, {}, {{"ID_", {"ID"}}}, false});
    out.push_back({"Members", "members", "member (client) record", {
        {"Number", K::Integer, 0, "", "member number; key of every member detail table"},
        {"Lastname", K::Text, 30, "", "last name (required)"},
        {"Interjection", K::Text, 10, "", "name prefix"},
        {"Name", K::Text, 15, "", "first name (required)"},
        {"Sex", K::Integer, 0, "", "0 male, 1 female (small integer)"},
        {"Address", K::Text, 30, "", "street and number"},
        {"ZipCode", K::Text, 12, "", "post code, upper case"},
        {"City", K::Text, 25, "", "city"},
        {"Phone", K::Text, 15, "", "phone number"},
        {"Phone1", K::Text, 15, "", "second (mobile) phone number"},
        {"BirthDate", K::Date, 0, "", "birth date"},
        {"Height", K::Integer, 0, "", "body height (small integer)"},
        {"Weight", K::Double, 0, "", "body weight"},
        {"Memo", K::Memo, 0, "", "comments"},
        {"RegDate", K::Date, 0, "", "registration date"},
        {"EditDate", K::Date, 0, "", "date of the last save"},
        {"EMail", K::Text, 64, "", "e-mail address"},
        {"Message", K::Memo, 0, "", "personal message shown at the desk"},
        {"Fax", K::Text, 20, "", "third phone number"},
        {"Profession", K::Integer, 0, "", "profession (Professions ID)"},
        {"Bank", K::Text, 40, "", "bank name"},
        {"AccountNo", K::Text, 32, "", "bank account number"},
        {"IncassoNo", K::Text, 32, "", "direct-debit reference / clearing number"},
        {"Aqiured", K::Integer, 0, "", "acquirer rewarded flag (also: mandate approved)"},
        {"CheckinBy", K::Integer, 0, "", "check-in method"},
        {"CreationDate", K::Date, 0, "", "date the member was created"},
        {"IDMethod", K::Integer, 0, "", "identification number shown to users"},
        {"MessageDate", K::Date, 0, "", "date of the personal message"},
        {"HasCard", K::Bool, 0, "", "a chip card carries this member's header"},
        {"NativeLang", K::Integer, 0, "", "member's language, 0-based index into language list"},
        {"Country", K::Integer, 0, "", "country"},
        {"AcquiredBy", K::Integer, 0, "", "member number of the acquirer; -1 or 0 = none"},
        {"APNo", K::Integer, 0, "", "member number in the linked fitness program"},
        {"Amount", K::Money, 0, "", "club-card credit; negative = debt"},
        {"VATNO", K::Text, 30, "", "VAT number"},
        {"Picture", K::Integer, 0, "", "1 when a photo file exists"},
        {"FSNo", K::Integer, 0, "", "card or transponder code"},
        {"Days", K::Integer, 0, "", "accumulated days/visits of the inscriptions"},
        {"Reduction", K::Double, 0, "", "reduction percentage"},
        {"SalesPerson", K::Integer, 0, "", "user number of the salesperson"},
        {"FixedReduction", K::Bool, 0, "", "reduction set by hand"},
        {"NickName", K::Text, 30, "", "nickname; holds the member's company name"},
        {"Status", K::Integer, 0, "", "member status (MembStatus ID; 3 = staff)"},
        {"Par1", K::Integer, 0, "", "1 when fingerprints are registered"},
        {"Par2", K::Integer, 0, "", "second card code"},
        {"BarCode", K::Text, 30, "", "bar code"},
        {"Minutes", K::Money, 0, "", "minute-card balance, kept as a currency amount"},
        {"BankAcOwner", K::Text, 32, "", "account holder"},
        {"UserName", K::Text, 32, "", "self-service / member-portal login name"},
        {"Password", K::Text, 255, "", "member log-in of the self-service screens and portal; a one-way hash, never in the clear"},
        {"Address2", K::Text, 32, "", "second address line"},
        {"ClubID", K::Integer, 0, "", "company (club) the member belongs to / mother club"},
        {"ClubNumber", K::Integer, 0, "", "member number within that club"},
        {"Title", K::Text, 12, "", "salutation, set on save from the gender"},
        {"BlockMess", K::Bool, 0, "", "member has a blocking message"},
        {"Opened", K::Money, 0, "", "stored open amount (amount due)"},
        {"ToUpload", K::Integer, 0, "", "multi-club upload flag (2 = copy to other clubs)"},
        {"ClubIDmethod", K::Integer, 0, "", "member's number at the mother club"},
        {"Points", K::Integer, 0, "", "loyalty points"},
        {"FitLinxx", K::Integer, 0, "", "1 marks the member for the FitLinxx link"},
        {"prof", K::Text, 20, "", "profession as free text"},
        {"ClubTS", K::Integer, 0, "", "mother club in TS multi-club mode (Registration row)"},
        {"Province", K::Integer, 0, "", "province"},
        {"Coach", K::Integer, 0, "", "user number of the member's coach"},
        {"FSLinkNo", K::Integer, 0, "", "member number in the second linked fitness program (FSNo stays the card code)"},
    }, {"Number"}, {keyIndex("ID_NUMBER", {"Number"}), {"ID_IDMETHOD", {"IDMethod"}}, {"ID_FSNO", {"FSNo"}}, {"PAR2", {"Par2"}}, {"ID_BARCODE", {"BarCode"}}, {"CLUBNUMBER", {"ClubID", "ClubNumber"}}, {"USERNAME", {"UserName"}}, {"ID_ACQUIREDBY", {"AcquiredBy"}}, {"ID_PICTURE", {"Picture"}}, {"ADDRESS", {"Address"}}, {"ID_LASTNAME", {"Lastname", "Name"}}, {"ID_SALESPERSON", {"SalesPerson"}}, {"ID_APNO", {"APNo"}}, {"ID_STATUS", {"Status"}}, {"MINUTES", {"Minutes"}}, {"ID_AMOUNT", {"Amount"}}, {"ACCOUNTNO", {"AccountNo"}}, {"ID_INTERJLASTNAME", {"Interjection", "Lastname"}}, {"INCASSONO", {"IncassoNo"}}, {"ID_NAME", {"Name"}}, {"CLUBID", {"ClubID"}}, {"ID_NICK", {"NickName"}}, {"ID_BIRTHDATE", {"BirthDate"}}, {"ID_EMAIL", {"EMail"}}}, false});
    out.push_back({"MissedCalls", "members", "missed call (caller identification)", {
        {"ID", K::AutoInc, 0, "", "row id"},
        {"Stamp", K::Timestamp, 0, "", "date and time of the call"},
        {"Phone", K::Text, 40, "", "calling number as received"},
    }, {"ID"}, {keyIndex("ID", {"ID"})}, false});
    out.push_back({"Phones", "members", "known phone number of a client (caller id)", {
        {"ClientID", K::Integer, 0, "", "member number or day-visitor ID"},
        {"Phone", K::Text, 14, "", "phone number, digits only"},
        {"IsMember", K::Bool, 0, "", "true = member, false = day visitor"},
    }, {}, {{"PHONE", {"Phone"}}, {"CLIENTID", {"ClientID", "IsMember"}}}, false});
    out.push_back({"Professions", "members", "profession with a name per language", {
        {"ID", K::Integer, 0, "", "profession id"},
        {"English", K::Text, 32, "", "name in English"},
        {"German", K::Text, 32, "", "name in German"},
        {"Dutch", K::Text, 32, "", "name in Dutch"},
        {"French", K::Text, 32, "", "name in French"},
        {"Spanish", K::Text, 32, "", "name in Spanish"},
        {"Italian", K::Text, 32, "", "name in Italian"},
        {"Turkish", K::Text, 40, "", "profession name in Turkish"},
        {"Portugal", K::Text, 40, "", "profession name in Portugal"},
        {"Norwegian", K::Text, 40, "", "profession name in Norwegian"},
        {"Greek", K::Text, 40, "", "profession name in Greek"},
        {"Danish", K::Text, 32, "", "name in Danish"},
    }, {"ID"}, {keyIndex("PRIMARY", {"ID"})}, false});
    {
        // The member's own columns: a prospect becomes a member, and a deleted member lives on as
        // a prospect, by copying the fields of the same name, so nothing of either is left behind.
        TableDef prospects = sameLayoutAs(out, "Members", "prospects", "prospect (possible member), with the member's columns", false);
        prospects.primaryKey = {"Number"};
        prospects.indexes = {{"ID_IDMETHOD", {"IDMethod"}}, {"ID_LASTNAME", {"Lastname"}}, keyIndex("ID_NUMBER", {"Number"})};
        out.push_back(std::move(prospects));
    }
    out.push_back({"Tanning", "members", "tanning session of a member", {
        {"PersNo", K::Integer, 0, "", "member number"},
        {"SkinType", K::Integer, 0, "", "skin type 1..4"},
        {"Min1", K::Integer, 0, "", "sun-bed minutes of slot 1 (max 20)"},
        {"Min2", K::Integer, 0, "", "sun-bed minutes of slot 2 (max 20)"},
        {"Min3", K::Integer, 0, "", "sun-bed minutes of slot 3 (max 20)"},
        {"Min4", K::Integer, 0, "", "sun-bed minutes of slot 4 (max 20)"},
        {"Min5", K::Integer, 0, "", "sun-bed minutes of slot 5 (max 20)"},
        {"Min6", K::Integer, 0, "", "sun-bed minutes of slot 6 (max 20)"},
        {"Min7", K::Integer, 0, "", "sun-bed minutes of slot 7 (max 20)"},
        {"Min8", K::Integer, 0, "", "sun-bed minutes of slot 8 (max 20)"},
        {"MaxVisits", K::Integer, 0, "", "sessions per week"},
        {"ID1", K::Integer, 0, "", "sun bench IDS of own-minutes slot 1"},
        {"ID2", K::Integer, 0, "", "sun bench IDS of own-minutes slot 2"},
        {"ID3", K::Integer, 0, "", "sun bench IDS of own-minutes slot 3"},
        {"ID4", K::Integer, 0, "", "sun bench IDS of own-minutes slot 4"},
        {"ID5", K::Integer, 0, "", "sun bench IDS of own-minutes slot 5"},
        {"ID6", K::Integer, 0, "", "sun bench IDS of own-minutes slot 6"},
        {"ID7", K::Integer, 0, "", "sun bench IDS of own-minutes slot 7"},
        {"ID8", K::Integer, 0, "", "sun bench IDS of own-minutes slot 8"},
    }, {"PersNo"}, {keyIndex("PERSNO", {"PersNo"})}, false});
    // Who writes each table: the file of its write path; the others are written by this folder's
    // code once their write paths exist.
    out.push_back({"KELVO", "members", "one enrolled finger of a member at the fingerprint server", {
        {"Number", K::Integer, 0, "", "member number"},
        {"KELVOID", K::Text, 40, "", "server's person id"},
        {"FINGER", K::Text, 20, "", "server's finger id"},
    }, {}, {{"NUMBER", {"Number"}}, {"KELVOID", {"KELVOID"}}, {"FINGER", {"FINGER"}}}, false});
    out.push_back({"FingerTemplates", "members", "one fingerprint template of a member for the built-in matching", {
        {"ID", K::AutoInc, 0, "", "key"},
        {"Number", K::Integer, 0, "", "member number"},
        {"Sealed", K::Memo, 0, "", "the template sealed with the installation's key"},
        {"Created", K::Timestamp, 0, "", "when it was enrolled"},
    }, {"ID"}, {{"NUMBER", {"Number"}}}, false});
    out.push_back({"BlockMess", "members", "entrances at which a member's block message applies", {
        {"PersNo", K::Integer, 0, "", "member number"},
        {"List", K::Memo, 0, "", "gate numbers, one per line; empty = every entrance"},
    }, {}, {{"PERSNO", {"PersNo"}}}, false});
    out.push_back({"Body", "members", "one body-data record of a member", {
        {"ID", K::AutoInc, 0, "", "key"},
        {"ClientID", K::Integer, 0, "", "member number"},
        {"Datum", K::Timestamp, 0, "", "date and time recorded"},
        {"User", K::Text, 20, "", "name of the logged-in user"},
        {"Gewicht", K::Double, 0, "", "weight"},
        {"Lengte", K::Double, 0, "", "height"},
        {"vetmassa", K::Double, 0, "", "fat mass"},
        {"Skelet", K::Double, 0, "", "skeleton mass"},
        {"Spiermassa", K::Double, 0, "", "muscle mass"},
        {"Vochtmassa", K::Double, 0, "", "body water"},
        {"Fitnesscore", K::Double, 0, "", "fitness score"},
        {"Streefgewicht", K::Double, 0, "", "target weight"},
        {"BMI", K::Double, 0, "", "body-mass index"},
    }, {"ID"}, {{"CLIENTID", {"ClientID", "ID"}}}, false});
    out.push_back({"Parvolomembers", "members", "a member's member-portal row", {
        {"ClientID", K::Integer, 0, "", "member Number"},
        {"PvlNo", K::Integer, 0, "", "member id at the portal; 0/empty none"},
        {"MK", K::Bool, 0, "", "MK option"},
        {"MKStart", K::Date, 0, "", "start of the MK period"},
        {"MKEnd", K::Date, 0, "", "end of the MK period"},
        {"OwnPage", K::Bool, 0, "", "own free page at the portal"},
        {"SportNews", K::Bool, 0, "", "receives sport news"},
        {"CanUpload", K::Integer, 0, "", "0 none,1 changed,2 queued,3 duplicate"},
        {"Response", K::Memo, 0, "", "portal answer listing duplicates"},
    }, {"ClientID"}, {keyIndex("CLIENTID", {"ClientID"})}, false});
    assignOwners(out, "members", {
        {"Parvolomembers", "members/parvolo_members.cpp"},
        {"Body", "members/body_data.cpp"},
        {"BlockMess", "members/block_messages.cpp"},
        {"KELVO", "members/kelvo_fingers.cpp"},
        {"FingerTemplates", "members/finger_templates.cpp"},
        {"Members", "members/member_store.cpp"},
        {"EntryCodes", "members/member_store.cpp"},
        {"AddFields", "members/member_store.cpp"},
        {"Import", "members/member_store.cpp"},
        {"MembContracts", "members/member_store.cpp"},
        {"Docs", "members/member_store.cpp"},
        {"KRB", "members/member_store.cpp"},
        {"KNVB", "members/member_store.cpp"},
        {"Tanning", "members/member_store.cpp"},
        {"Phones", "members/phones.cpp"},
        {"MissedCalls", "members/caller_id.cpp"},
        {"prospects", "members/candidate_members.cpp"},
        {"Companies", "members/company_store.cpp"},
        {"Contacts", "members/company_store.cpp"},
        {"CompInvAddress", "members/company_store.cpp"},
        {"CompDelivAddress", "members/company_store.cpp"},
        {"DocsComp", "members/company_store.cpp"},
        {"DocGroups", "members/linked_documents.cpp"},
        {"DocsList", "members/linked_documents.cpp"},
        {"ClientGroupNames", "members/client_groups.cpp"},
        {"ClientGroups", "members/client_groups.cpp"},
        {"GroupMessages", "members/group_messages.cpp"},
    });
}

}  // namespace vd
