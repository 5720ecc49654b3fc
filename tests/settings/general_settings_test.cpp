// The general settings' key table and conversions, without a database: every key is one the
// registry knows, with a conversion fit for its kind; what a control holds becomes the key's
// value as each conversion says, and shows again as it was typed; the rules between the
// check-in page's controls; the invoice logo kept as one file.
#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "settings/general_settings.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// Tests the step between control text and WorkstationSettings, with a GeneralSettingsEdit standing
// in for the window. editOf() fills an edit with the text of every field, a test changes a few
// entries, and CheckGeneralSettings() gives back either the complete next settings or a message
// with the label of the field at fault. fieldText() turns the result into text again, so both
// directions are compared. The rules between controls work on the same edit before it is checked,
// and the logo test uses real image files in temporary folders.
const GeneralSettingField& fieldOf(const char* key) {
    for (const GeneralSettingField& f : generalSettingFields())
        if (qstrcmp(f.key, key) == 0) return f;
    // ADD_FAILURE marks the test as failed but doesn't stop it. The function must still return a
    // valid reference, so the first field is handed out.
    ADD_FAILURE() << "no field " << key;
    return generalSettingFields().front();
}

// The edit a window opens with for these settings.
GeneralSettingsEdit editOf(const WorkstationSettings& s) {
    // Every field is filled, so a result can differ only by what a test overwrites. The counter
    // row and the access code keep their initial state, which asks for no change.
    GeneralSettingsEdit edit;
    for (const GeneralSettingField& f : generalSettingFields()) edit.values.insert(QLatin1String(f.key), fieldText(f, s));
    return edit;
}

}  // namespace

TEST(GeneralSettingsKeys, EveryKeyIsTheRegistrysWithAConversionFitForItsKind) {
    QSet<QString> keys;
    for (const GeneralSettingField& f : generalSettingFields()) {
        SCOPED_TRACE(f.key);
        const SettingKey* k = registryEntry(f);
        // Must stop the test here, since the next line reads k->kind.
        ASSERT_NE(k, nullptr) << "the registry has no key " << f.key;
        EXPECT_TRUE(conversionFits(f.conversion, k->kind));
        // Looked up before the key is added; the other way round each key would count as a
        // duplicate.
        EXPECT_FALSE(keys.contains(QLatin1String(f.key))) << "listed twice";
        keys << QLatin1String(f.key);
        // A field needs a name for the user, either a caption number or a label text of its own.
        EXPECT_TRUE(f.caption > 0 || qstrlen(f.label) > 0);
        // A lookup without a source, or an item list without items, would give a control with
        // nothing to choose.
        if (f.conversion == Conversion::Lookup) EXPECT_NE(f.lookup, LookupSource::None);
        if (f.conversion == Conversion::ItemIndex || f.conversion == Conversion::ItemText) EXPECT_FALSE(fieldItems(f).isEmpty());
    }
    // Every password key of the registry is edited here, masked.
    for (const SettingKey& k : workstationSettingKeys())
        if (k.kind == SettingKind::Secret) {
            ASSERT_TRUE(keys.contains(QString::fromUtf8(k.key).trimmed())) << k.key;
            // The key is known to be listed by now, so fieldOf() doesn't fall back to the first
            // field and compare the wrong conversion.
            EXPECT_EQ(fieldOf(k.key).conversion, Conversion::Password);
        }
    // Fifteen pages in menu order, each with its width and keys.
    ASSERT_EQ(int(generalSettingsPages().size()), kGeneralSettingsPageCount);
    for (int i = 0; i < kGeneralSettingsPageCount; ++i) {
        const GeneralSettingsPageInfo& p = generalSettingsPages().at(size_t(i));
        // Keeps the table in the order of the enum, so a page's value is also its position.
        EXPECT_EQ(int(p.page), i);
        // Leads from the command back to the page. A command listed for two pages would find one
        // of them and fail for the other.
        EXPECT_EQ(generalSettingsPageOfCommand(QLatin1String(p.command)), p.page);
    }
    EXPECT_EQ(generalSettingsPage(GeneralSettingsPage::BankFiles).width, 700);
    // A command that opens no page of this window gives an empty optional, not a default page.
    EXPECT_FALSE(generalSettingsPageOfCommand(QStringLiteral("gsModules")).has_value());
}

TEST(GeneralSettingsKeys, ConversionsUnfitForTheirKindAreRefused) {
    // Pairs that must be refused. Without them the key table test would also pass if
    // conversionFits() said yes to everything.
    EXPECT_FALSE(conversionFits(Conversion::Check, SettingKind::Int));
    EXPECT_FALSE(conversionFits(Conversion::Hex, SettingKind::Text));
    EXPECT_FALSE(conversionFits(Conversion::Text, SettingKind::Secret));  // a password never in a plain edit
    EXPECT_FALSE(conversionFits(Conversion::MoneyCents, SettingKind::Number));
    EXPECT_FALSE(conversionFits(Conversion::DoubleStrict, SettingKind::Money));
    EXPECT_TRUE(conversionFits(Conversion::Password, SettingKind::Secret));
}

TEST(GeneralSettingsConversions, TypedTextBecomesTheValueAndShowsAgain) {
    struct Case {
        const char* name;
        // Several keys at once, because the club switch depends on the club typed in another
        // field.
        QMap<QString, QString> typed;
        // Checks the converted value itself; shownKey and shown below check the text that a window
        // would display for it.
        std::function<bool(const WorkstationSettings&)> holds;
        const char* shownKey;
        QString shown;
    };
    // Some cases traced: one leading $ is dropped, so "$0A" is 10, but "$$1" is no number and
    // gives 0, shown as "00". 12.3456 is rounded to 12.35, not cut to 12.34. " /srv/bank " is
    // trimmed and gets one slash at the end; a path that has one gets no second. The club switch
    // stays on for club 3 but goes off for -1 and 0. A blank field differs by key: VAT keeps 12
    // and the penalty its 10, while points and minutes become 0.
    const std::vector<Case> cases = {
        {"hex address", {{"DoorAddress", "0A"}}, [](auto& s) { return s.DoorAddress == 10; }, "DoorAddress", "0A"},
        {"hex address with $", {{"DoorAddress", "$0A"}}, [](auto& s) { return s.DoorAddress == 10; }, "DoorAddress", "0A"},
        {"no hex number", {{"DoorAddress", "zz"}}, [](auto& s) { return s.DoorAddress == 0; }, "DoorAddress", "00"},
        {"two dollars", {{"DoorAddress", "$$1"}}, [](auto& s) { return s.DoorAddress == 0; }, "DoorAddress", "00"},
        {"blank minutes", {{"OpenDoorMin", ""}}, [](auto& s) { return s.OpenDoorMin == 0; }, "OpenDoorMin", ""},
        {"empty separator", {{"AddrSeparator", ""}}, [](auto& s) { return s.AddrSeparator == " "; }, "AddrSeparator", " "},
        {"stop price in cents", {{"stopperPrice", "12.3456"}},
         [](auto& s) { return s.stopperPrice == Money::fromDouble(12.35); }, "stopperPrice", FormatMoney(12.35)},
        {"bank folder", {{"bankFileMap", " /srv/bank "}}, [](auto& s) { return s.bankFileMap == "/srv/bank/"; }, "bankFileMap",
         "/srv/bank/"},
        {"bank folder ending in /", {{"bankFileMap", "/srv/bank/"}}, [](auto& s) { return s.bankFileMap == "/srv/bank/"; },
         "bankFileMap", "/srv/bank/"},
        {"VIVO photo path", {{"PhotosExportPathVIVO", "photos"}},
         [](auto& s) { return s.PhotosExportPathVIVO == "photos/"; }, "PhotosExportPathVIVO", "photos/"},
        {"empty VIVO photo path", {{"PhotosExportPathVIVO", ""}}, [](auto& s) { return s.PhotosExportPathVIVO.isEmpty(); },
         "PhotosExportPathVIVO", ""},
        {"club switch without a club", {{"TSMulticlub", "1"}, {"TSClubID_g", "-1"}}, [](auto& s) { return !s.TSMulticlub; },
         "TSMulticlub", "0"},
        {"club switch with club 0", {{"TSMulticlub", "1"}, {"TSClubID_g", "0"}}, [](auto& s) { return !s.TSMulticlub; },
         "TSMulticlub", "0"},
        {"club switch with a club", {{"TSMulticlub", "1"}, {"TSClubID_g", "3"}},
         [](auto& s) { return s.TSMulticlub && s.effectiveTSClub() == 3; }, "TSMulticlub", "1"},
        {"default of a number", {{"NoVisFit", "x"}}, [](auto& s) { return s.NoVisFit == 1; }, "NoVisFit", "1"},
        {"empty VAT keeps its value", {{"VAT", " "}}, [](auto& s) { return s.VAT == 12.0; }, "VAT", "12"},
        {"empty points become 0", {{"pointsPurchase", ""}}, [](auto& s) { return s.pointsPurchase == 0.0; }, "pointsPurchase", ""},
        {"trimmed server", {{"FTP", " ftp.club "}}, [](auto& s) { return s.FTP == "ftp.club"; }, "FTP", "ftp.club"},
        {"baud rate text and index", {{"BaudratePos", "4"}, {"Baudrate", "9600"}},
         [](auto& s) { return s.BaudratePos == 4 && s.Baudrate == "9600"; }, "BaudratePos", "4"},
        {"blank penalty keeps its amount", {{"PenaltyAmount", ""}},
         [](auto& s) { return s.PenaltyAmount == Money::fromDouble(10); }, "PenaltyAmount", FormatMoney(10.0)},
    };
    // Const and shared by the cases: each one starts from the same settings and can't affect the
    // next.
    const WorkstationSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralSettingsEdit edit = editOf(defaults);
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it) edit.values.insert(it.key(), it.value());
        const GeneralSettingsCheck checked = CheckGeneralSettings(edit, defaults);
        ASSERT_TRUE(checked.ok()) << checked.field.toStdString();
        EXPECT_TRUE(c.holds(checked.next));
        // Built from the converted settings, not from the typed text, so it shows what the user
        // sees on opening the window again.
        EXPECT_EQ(fieldText(fieldOf(c.shownKey), checked.next), c.shown);
    }
}

TEST(GeneralSettingsConversions, AFieldThatIsNoNumberNamesItselfAndGivesNothing) {
    struct Case {
        const char* key;
        const char* typed;
    };
    const WorkstationSettings defaults;
    // An empty field is refused for these keys, and so is "2 weeks", although it starts with a
    // digit.
    for (const Case& c : std::vector<Case>{{"CheckinTimeout", ""}, {"MessageLifeTime", "2 weeks"}, {"InvLogoHeight", "tall"},
                                           {"Penalty1", "x"}, {"stopperPrice", ""}, {"RPer2", "half"}}) {
        SCOPED_TRACE(c.key);
        GeneralSettingsEdit edit = editOf(defaults);
        edit.values.insert(QLatin1String(c.key), QLatin1String(c.typed));
        const GeneralSettingsCheck checked = CheckGeneralSettings(edit, defaults);
        EXPECT_EQ(checked.message, kMsgGeneralSettingNotANumber);
        // The message names the field by its label, the words the user sees, and not by the
        // settings key.
        EXPECT_EQ(checked.field, QString::fromUtf8(fieldOf(c.key).label));
    }
    // A base of the counter row as well.
    GeneralSettingsEdit edit = editOf(defaults);
    // The counter row has a map of its own, keyed by column name, so it needs a check apart from
    // the fields.
    edit.counterRow.insert("InvBasNo", "five hundred");
    EXPECT_EQ(CheckGeneralSettings(edit, defaults).message, kMsgGeneralSettingNotANumber);
}

TEST(GeneralSettingsConversions, AnUnchangedEditChangesNoValue) {
    // Picks values that a trip through text could alter: 0x3F has to come back from "3F", 0
    // minutes are shown as an empty field, and the folder already ends in a slash.
    WorkstationSettings s;
    s.AddrSeparator = " ";  // as the reader leaves an empty one
    s.DoorAddress = 0x3F;
    s.OpenDoorMin = 0;
    s.stopperPrice = Money::fromDouble(7.25);
    s.VAT = 6.5;
    s.bankFileMap = "/srv/bank/";
    s.TSClubID_g = 2;
    // Survives only together with the club 2 set above; without a club the check would switch it
    // off.
    s.TSMulticlub = true;
    s.mailPassw = "secret";
    s.CheckoutMessage = "Welcome, enjoy";
    s.Relay = -1;
    const GeneralSettingsCheck checked = CheckGeneralSettings(editOf(s), s);
    ASSERT_TRUE(checked.ok());
    // Compared as text field by field, so a failure names the key that changed.
    for (const GeneralSettingField& f : generalSettingFields()) {
        SCOPED_TRACE(f.key);
        EXPECT_EQ(fieldText(f, checked.next), fieldText(f, s));
    }
    // An untouched edit must also report no work for the tables: no counter to write and no access
    // code to set.
    EXPECT_TRUE(checked.counterRowChanges.isEmpty());
    EXPECT_FALSE(checked.accessCode.has_value());
}

TEST(GeneralSettingsRules, RelaysOfTheModuleAndTheNetworkExcludeEachOther) {
    WorkstationSettings s;
    // Both turnstiles start with a choice, so the 0 expected below can come only from the rule.
    s.IPTurngateIn = 7;
    s.IPTurngateOut = 8;
    GeneralSettingsEdit edit = editOf(s);
    // Changes the edit alone; the settings in s stay the same and serve again for the next edit.
    ChooseModuleRelay(edit, "Relay", 1);  // relay 2 as relay in
    GeneralSettingsCheck checked = CheckGeneralSettings(edit, s);
    EXPECT_EQ(checked.next.IPTurngateIn, 0);
    EXPECT_EQ(checked.next.IPTurngateOut, 0);
    EXPECT_EQ(checked.next.Relay, 1);

    edit = editOf(s);
    // Needs no new turnstile value: touching the lookup is enough to set both module relays to -1,
    // while the turnstile 7 stays.
    TouchTurnstileLookup(edit);
    checked = CheckGeneralSettings(edit, s);
    EXPECT_EQ(checked.next.Relay, -1);
    EXPECT_EQ(checked.next.Relay1, -1);
    EXPECT_EQ(checked.next.IPTurngateIn, 7);

    edit = editOf(s);
    // The tick is entered first and the rule called after it, as when a box is clicked. The rule
    // then unticks the other box, so the last one ticked remains.
    edit.values["SunbCheckin"] = "1";
    TickExclusive(edit, "SunbCheckin");
    edit.values["UseResScreen"] = "1";
    TickExclusive(edit, "UseResScreen");
    EXPECT_EQ(edit.values.value("SunbCheckin"), "0");
    EXPECT_EQ(edit.values.value("UseResScreen"), "1");
}

TEST(GeneralSettingsRules, AccessCodeOfZeroOrTextIsNoCode) {
    const WorkstationSettings s;
    // "-5" is a number but not a positive one, so it counts as no code just like "0", text or an
    // empty field.
    for (const char* typed : {"0", "abc", "", "-5"}) {
        GeneralSettingsEdit edit = editOf(s);
        // Both flags are set, so that the typed text alone decides the result.
        edit.accessCodeShown = true;
        edit.accessCodeChanged = true;
        edit.accessCode = QLatin1String(typed);
        EXPECT_FALSE(CheckGeneralSettings(edit, s).accessCode.has_value()) << typed;
    }
    GeneralSettingsEdit edit = editOf(s);
    edit.accessCode = "4711";
    edit.accessCodeChanged = true;
    // The code is valid and marked as changed, yet ignored as long as the edit isn't shown.
    // Setting that one flag below makes the same code count.
    EXPECT_FALSE(CheckGeneralSettings(edit, s).accessCode.has_value());  // the edit is hidden for this user
    edit.accessCodeShown = true;
    EXPECT_EQ(CheckGeneralSettings(edit, s).accessCode, std::optional<int>(4711));
}

TEST(GeneralSettingsLogo, AJpegAfterABitmapLeavesOnlyTheJpeg) {
    QTemporaryDir program, pictures;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(Qt::red));
    // The upper-case ending tests that the type is recognised in either case; the stored file is
    // still named InvLogo.bmp.
    const QString bmp = pictures.filePath("club.BMP"), jpg = pictures.filePath("club.jpg");
    ASSERT_TRUE(image.save(bmp, "BMP"));
    ASSERT_TRUE(image.save(jpg, "JPG"));

    ASSERT_TRUE(StoreInvoiceLogo(program.path(), bmp));
    EXPECT_EQ(invoiceLogoFile(program.path()), QDir(program.path()).filePath("InvLogo.bmp"));
    ASSERT_TRUE(StoreInvoiceLogo(program.path(), jpg));
    // Lists the whole folder, so a bitmap left behind would show up beside the JPEG.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{"InvLogo.jpg"});
    // Loads the stored file again, which proves that it holds a picture and not just the right
    // name.
    EXPECT_FALSE(QImage(QDir(program.path()).filePath("InvLogo.jpg")).isNull());

    // A file that is no picture leaves the logo as it was.
    QFile junk(pictures.filePath("notes.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The name ends in .jpg, so the file can be refused only because of its content.
    junk.write("not a picture");
    // Closed before the call, so the bytes are on disk when the file is read.
    junk.close();
    EXPECT_FALSE(StoreInvoiceLogo(program.path(), junk.fileName()));
    // The old logo is still there, so it is not given up before the new file has proved to be a
    // picture.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{"InvLogo.jpg"});
}
