// The small settings forms' key table without a window or a database: every key is one the
// registry knows with a kind its control can show; each key's value comes to the form and goes
// back into the settings; TablesPro is shown as stored; the language buttons' choices.
#include "core/base/languages.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "settings/small_settings.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vd;

namespace {

using F = SmallSettingsForm;

struct KeyCase {
    F form;
    const char* key;
    int shown;  // a value other than the default, as the form holds it
    std::function<bool(const WorkstationSettings&)> holds;
    std::function<void(WorkstationSettings&)> set;
};

std::vector<KeyCase> keyCases() {
    using S = WorkstationSettings;
    return {
        {F::PostCodes, "PostCodes", 5, [](const S& s) { return s.PostCodes == 5; }, [](S& s) { s.PostCodes = 5; }},
        {F::Tables, "TablesPro", 1, [](const S& s) { return s.TablesPro; }, [](S& s) { s.TablesPro = true; }},
        {F::Tables, "ShowTabOpenAm", 0, [](const S& s) { return !s.ShowTabOpenAm; }, [](S& s) { s.ShowTabOpenAm = false; }},
        {F::Tables, "showtabnames", 1, [](const S& s) { return s.showtabnames; }, [](S& s) { s.showtabnames = true; }},
        {F::Tables, "CreateGuestTableONCRSearch", 1, [](const S& s) { return s.CreateGuestTableONCRSearch; },
         [](S& s) { s.CreateGuestTableONCRSearch = true; }},
        {F::Memberships, "Usemembership", 1, [](const S& s) { return s.Usemembership; }, [](S& s) { s.Usemembership = true; }},
        {F::Memberships, "ValidWithMship", 1, [](const S& s) { return s.ValidWithMship; }, [](S& s) { s.ValidWithMship = true; }},
        {F::CallerId, "UseCallerID", 1, [](const S& s) { return s.UseCallerID; }, [](S& s) { s.UseCallerID = true; }},
        {F::CallerId, "maintainPhonesDB", 1, [](const S& s) { return s.maintainPhonesDB; }, [](S& s) { s.maintainPhonesDB = true; }},
        {F::Language, "DebugLang", 1, [](const S& s) { return s.DebugLang; }, [](S& s) { s.DebugLang = true; }},
    };
}

}  // namespace

TEST(SmallSettingsKeys, EveryKeyIsTheRegistrysAndFitsItsControl) {
    QSet<QString> keys, controls;
    for (const SmallSettingField& f : smallSettingFields()) {
        SCOPED_TRACE(f.key);
        const SettingKey* k = smallSettingEntry(f);
        ASSERT_NE(k, nullptr) << "the registry has no key " << f.key;
        EXPECT_EQ(k->kind, f.kind == SmallControl::Check ? SettingKind::Bool : SettingKind::Int);
        EXPECT_STREQ(k->section, "Settings");
        EXPECT_FALSE(keys.contains(QLatin1String(f.key))) << "listed twice";
        EXPECT_FALSE(controls.contains(QLatin1String(f.control))) << "a control named twice";
        keys << QLatin1String(f.key);
        controls << QLatin1String(f.control);
    }
    // Every key of the table has its case below, and every case a key of the table.
    QSet<QString> cased;
    for (const KeyCase& c : keyCases()) cased << QLatin1String(c.key);
    EXPECT_EQ(cased, keys);
    EXPECT_EQ(postCodeFormatCaptions().size(), 8u);
    EXPECT_EQ(postCodeFormatCaptions()[kPostCodesSwiss], 1543);
}

TEST(SmallSettingsKeys, EachKeyComesToItsFormAndGoesBack) {
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.key);
        const WorkstationSettings defaults;
        ASSERT_FALSE(c.holds(defaults)) << "the case must differ from the default";
        WorkstationSettings changed;
        c.set(changed);
        // Loaded: the form shows the changed value (TablesPro: as stored).
        const SmallSettingsValues loaded = LoadSmallSettings(c.form, changed, changed);
        EXPECT_EQ(loaded.value(QLatin1String(c.key), -99), c.shown);
        // Saved: the defaults with the form's value applied hold it; the other keys are kept.
        const WorkstationSettings next = ApplySmallSettings(c.form, {{QLatin1String(c.key), c.shown}}, defaults);
        EXPECT_TRUE(c.holds(next));
        for (const KeyCase& other : keyCases())
            if (qstrcmp(other.key, c.key) != 0) EXPECT_FALSE(other.holds(next)) << other.key;
        // Another form's keys are not its to write.
        const F elsewhere = c.form == F::PostCodes ? F::Tables : F::PostCodes;
        EXPECT_FALSE(c.holds(ApplySmallSettings(elsewhere, {{QLatin1String(c.key), c.shown}}, defaults)));
    }
}

TEST(SmallSettingsKeys, TablesProIsShownAsStoredAndAGroupWithoutChoiceKeepsItsValue) {
    WorkstationSettings current;  // the main window turned it off: module 2 is hidden
    current.TablesPro = false;
    current.ModesVis2 = false;
    WorkstationSettings stored;
    stored.TablesPro = true;
    EXPECT_EQ(LoadSmallSettings(F::Tables, current, stored).value(QStringLiteral("TablesPro")), 1);
    EXPECT_EQ(LoadSmallSettings(F::Tables, stored, current).value(QStringLiteral("ShowTabOpenAm")), 1);

    current.PostCodes = 3;
    EXPECT_EQ(ApplySmallSettings(F::PostCodes, {{QStringLiteral("PostCodes"), -1}}, current).PostCodes, 3);
    EXPECT_EQ(ApplySmallSettings(F::PostCodes, {{QStringLiteral("PostCodes"), 0}}, current).PostCodes, 0);
}

TEST(SmallSettingsLanguage, ButtonsChooseTheirLanguageAndDebugIsEnglishWithNumbers) {
    const bool before = ShowCaptionNumbers();
    const std::vector<LanguageButton>& buttons = languageButtons();
    ASSERT_EQ(buttons.size(), 11u);
    auto buttonOf = [&](const char* text) {
        for (int i = 0; i < int(buttons.size()); ++i)
            if (QString::fromUtf8(buttons[size_t(i)].text) == QString::fromUtf8(text)) return i;
        return -1;
    };
    struct Case {
        const char* button;
        const char* language;
        bool numbers;
    } cases[] = {{"Debug", "English", true}, {"Deutsch", "German", false}, {"Portugu\u00eas", "Portugal", false},
                 {"T\u00fcrk\u00e7e", "Turkish", false}, {"Espagnol", "Spanish", false}, {"Norsk", "Norwegian", false},
                 {"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", "Greek", false}, {"English", "English", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        setShowCaptionNumbers(!c.numbers);
        const int b = buttonOf(c.button);
        ASSERT_GE(b, 0);
        const LanguageChoice choice = ChooseLanguageButton(b);
        EXPECT_EQ(LanguageNames().at(choice.language - 1), QString::fromLatin1(c.language));
        EXPECT_EQ(choice.debug, c.numbers);
        EXPECT_EQ(ShowCaptionNumbers(), c.numbers);  // at once
        // The form opens again on the same button.
        EXPECT_EQ(LanguageButtonAtOpen(QString::fromLatin1(c.language), c.numbers), b);
    }
    EXPECT_EQ(LanguageButtonAtOpen(QStringLiteral("Klingon"), false), -1);
    EXPECT_EQ(LanguageButtonAtOpen(QStringLiteral("german"), true), buttonOf("Deutsch"));  // numbers only with English
    setShowCaptionNumbers(before);
}
