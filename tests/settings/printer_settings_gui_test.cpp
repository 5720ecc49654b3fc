// The printer settings form under the offscreen platform: every key of the form is the
// registry's, each goes from ws() to its control and back through Save into the file; the six
// lists hold the system's printers and stand on the printer of the stored name (none when it is
// gone or no printer is installed), Save stores the chosen index and the name without its session
// part; "Pechka" is left as it is, Close writes nothing, and the settings menu opens the form.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "settings/printer_settings.h"
#include "settings/ui/printer_settings_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

namespace {

// Each test begins with an empty settings file and ends with the printer source reset. Most tests
// build the form directly and save through bbSaveClick(); the last one goes through the menu of a
// started program.
class PrinterSettingsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        ASSERT_TRUE(IniFile().save(iniFilePath()));
    }
    void TearDown() override {
        // The printer source belongs to the program and not to the fixture, so a list set by one
        // test would otherwise still be there for the next.
        setSystemPrinterSource({});
        DeskWindowTest::TearDown();
    }
    static QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // The list is captured by value because the source is called later, when the caller's
    // temporary list is gone.
    static void printersAre(const QStringList& printers) {
        setSystemPrinterSource([printers] { return printers; });
    }
    std::vector<int> boxes_;
};

// The index keys of the six printer lists. Adding "Str" to one gives the key of its stored name,
// which the test without printers relies on.
const char* const kIndexKeys[] = {"TicketPrinter", "DefaultPrinter", "KitchenPrinter", "TablePrinter", "CardPrinter", "LabelsPrinter"};

// Looks the key up in the form's field table and takes the member pointer from its registry entry,
// so the reference leads into s itself and assigning to it changes ws(). T must be the entry's own
// type: std::get throws on another. An unknown key fails the test and yields a static dummy, so
// that the caller still has something to refer to.
template <class T>
T& member(WorkstationSettings& s, const char* key) {
    for (const PrinterSettingField& f : printerSettingFields())
        if (QLatin1String(f.key) == QLatin1String(key)) return s.*std::get<T WorkstationSettings::*>(printerSettingEntry(f)->member);
    ADD_FAILURE() << key << " is not a key of the form";
    static T none{};
    return none;
}

}  // namespace

TEST_F(PrinterSettingsScreenTest, EveryKeyOfTheFormIsARegistryEntryOfItsKind) {
    QStringList keys;
    for (const PrinterSettingField& f : printerSettingFields()) {
        // The member() helper dereferences this entry without a check, so the later tests depend
        // on it being found for each key.
        EXPECT_NE(printerSettingEntry(f), nullptr) << f.key;
        keys << QString::fromLatin1(f.key);
    }
    // Every key the form writes, and no other; "Pechka" stays the older form's.
    const QStringList expected = {"TicketFont", "TicketFontSize", "KitchenFont", "KitchenFontSize", "TicketFontSize1", "TicketFont1",
                                  "TicketPrinter", "TicketPrinterStr", "DefaultPrinter", "DefaultPrinterStr", "KitchenPrinter",
                                  "KitchenPrinterStr", "TablePrinter", "TablePrinterStr", "PreviewCards", "Orientation", "Orientcard",
                                  "CardPrinter", "CardPrinterStr", "LabelsPrinter", "LabelsPrinterStr", "PrintBarCodeNumber", "MagnCode",
                                  "BackgrBmp", "CardHeader", "AutTicket", "PrintZState", "PrintDishes", "TableOrderTicket",
                                  "numPrintTickets", "TicketText1", "TicketText2", "TicketText3", "NotKitchenOrder", "PrintOrderTicket",
                                  "PrintCRstate", "PrintKitchInTablesOnly"};
    // Compares the order too, so adding, dropping or moving a field in the table needs the same
    // change in this list.
    EXPECT_EQ(keys, expected);
    // A newly built object and not ws(), so the defaults are seen without anything loaded or
    // changed before.
    const WorkstationSettings fresh;
    EXPECT_EQ(fresh.Orientcard, 1);
    EXPECT_TRUE(fresh.PreviewCards);
    EXPECT_EQ(fresh.KitchenPrinterStr, "");
}

// Each key other than the printers': loaded from ws() into its control, changed, saved into the
// file and ws().
TEST_F(PrinterSettingsScreenTest, EachKeyGoesFromItsValueToItsControlAndBackThroughSave) {
    printersAre({});
    for (const PrinterSettingField& f : printerSettingFields()) {
        // Printers and their names depend on the installed list and have tests of their own below.
        // A font size has no turn here because it is set through the choice of its font.
        if (f.kind == PrinterControl::Printer || f.kind == PrinterControl::PrinterName || f.kind == PrinterControl::FontSize) continue;
        SCOPED_TRACE(f.key);
        // Back to the defaults for each key, so that a value set for one field cannot pass for the
        // result of the next.
        ws() = WorkstationSettings();
        const QString key = QString::fromLatin1(f.key);
        QString stored, shown, typed, saved;
        // For each kind, stored is the text the control must show after loading and saved is the
        // text Save must write. The two differ, so a control that ignored the change would be
        // noticed.
        switch (f.kind) {
        case PrinterControl::Check: {
            bool& b = member<bool>(ws(), f.key);
            // Flips the default, so that loading shows up as well: PreviewCards is true by
            // default, becomes false with stored "0", and is then ticked again and saved as "1".
            b = !b;
            stored = b ? "1" : "0";
            saved = b ? "0" : "1";
            break;
        }
        case PrinterControl::Text:
        case PrinterControl::FontName:
            member<QString>(ws(), f.key) = "Stored " + key;
            stored = "Stored " + key;
            saved = "Typed " + key;
            break;
        case PrinterControl::Number:
        case PrinterControl::Orientation:
            member<int>(ws(), f.key) = 1;
            stored = "1";
            // An orientation is the index in a list of two, so 0 is the only other choice; a
            // number can take any other value, here 3.
            saved = f.kind == PrinterControl::Number ? "3" : "0";
            break;
        default: break;
        }
        // Built only after the value is set, since the form reads ws() when it is made.
        TfrmPrintSet form;
        QWidget* w = form.control(key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(f.control));
        // The form is never shown here, so isVisible() would be false throughout; isVisibleTo()
        // tells whether the control would appear along with its form.
        EXPECT_EQ(w->isVisibleTo(&form), f.shown);
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(box->isChecked(), stored == "1");
            EXPECT_EQ(box->text(), GetCaption(f.caption));
            box->setChecked(saved == "1");
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->itemText(0), GetCaption(1103));
            EXPECT_EQ(QString::number(list->currentIndex()), stored);
            list->setCurrentIndex(saved.toInt());
        } else if (auto* ed = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(ed->text(), stored);
            if (f.kind == PrinterControl::FontName) {
                EXPECT_TRUE(ed->isReadOnly());
                // The name field is read-only, so the new name has to come in as a chosen font
                // whose family is the "Typed" text.
                form.chooseFont(key, QFont(saved, 12));
            } else {
                ed->setText(saved);
            }
        } else {
            ADD_FAILURE() << "no control of a known kind";
        }
        form.bbSaveClick();
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(iniValue(key), saved);
    }
}

TEST_F(PrinterSettingsScreenTest, AFontButtonKeepsItsSizeAndANumberThatIsNoNumberSavesOne) {
    printersAre({});
    TfrmPrintSet form;
    // The digit moves in the size key: TicketFont1 goes with TicketFontSize1, not TicketFont1Size.
    // The second call covers the plain pattern of KitchenFont and KitchenFontSize.
    form.chooseFont("TicketFont1", QFont("Courier New", 14));
    form.chooseFont("KitchenFont", QFont("DejaVu Sans", 9));
    qobject_cast<QLineEdit*>(form.control("numPrintTickets"))->setText("two");
    form.bbSaveClick();
    EXPECT_EQ(iniValue("TicketFont1"), "Courier New");
    EXPECT_EQ(iniValue("TicketFontSize1"), "14");
    EXPECT_EQ(iniValue("KitchenFontSize"), "9");
    // No font was chosen for this one, yet its default size of 10 is in the file: Save writes
    // untouched keys too.
    EXPECT_EQ(iniValue("TicketFontSize"), "10");
    EXPECT_EQ(iniValue("numPrintTickets"), "1");
    EXPECT_EQ(ws().TicketFontSize1, 14);
    EXPECT_EQ(ws().numPrintTickets, 1);
}

TEST_F(PrinterSettingsScreenTest, WithNoPrinterTheListsAreEmptyAndSaveStoresNone) {
    printersAre({});
    // Indexes and names from a time when there were printers. Neither may survive a Save with an
    // empty list, or the settings would point at printers that do not exist.
    for (const char* key : kIndexKeys) member<int>(ws(), key) = 2;
    ws().CardPrinterStr = "Cards";
    ws().KitchenPrinterStr = "Kitchen";
    TfrmPrintSet form;
    for (const char* key : kIndexKeys) {
        QComboBox* list = form.printerList(key);
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(list->count(), 0) << key;
    }
    form.bbSaveClick();
    for (const char* key : kIndexKeys) {
        EXPECT_EQ(iniValue(key), "-1") << key;
        EXPECT_EQ(iniValue(QString::fromLatin1(key) + "Str"), "") << key;
        EXPECT_EQ(member<int>(ws(), key), -1) << key;
    }
}

// Every list stands on the printer of its stored name, wherever the queues have put it; a
// printer that is gone leaves its list without a choice and is saved as none.
TEST_F(PrinterSettingsScreenTest, EachListIsFoundByItsStoredNameAndAChosenPrinterIsStoredByName) {
    // The first queue has a session part. The stored name is the bare "Bon", so the form has to
    // set " in session 3" aside both when it looks the name up and when it saves.
    printersAre({"Bon in session 3", "Cards", "Kitchen", "Labels"});
    for (const char* key : kIndexKeys) member<int>(ws(), key) = 0;  // indexes of an older list
    ws().TicketPrinterStr = "Bon";
    ws().CardPrinterStr = "Cards";
    ws().KitchenPrinterStr = "Kitchen";
    ws().LabelsPrinterStr = "Labels";
    ws().TablePrinterStr = "Bar";  // gone
    ws().Pechka = true;
    // Puts Pechka into the file beforehand, so that the end of the test can tell whether Save
    // keeps a key that the form does not handle.
    IniFile ini;
    ini.setValue("Settings", "Pechka", "1");
    ASSERT_TRUE(ini.save(iniFilePath()));
    TfrmPrintSet form;
    EXPECT_EQ(form.windowTitle(), GetCaption(1748));
    EXPECT_EQ(form.printerList("TicketPrinter")->currentIndex(), 0);
    EXPECT_EQ(form.printerList("CardPrinter")->currentText(), "Cards");
    // The stored index was 0 and the list stands on 2: the name decides, and the old index is not
    // used.
    EXPECT_EQ(form.printerList("KitchenPrinter")->currentIndex(), 2);
    EXPECT_EQ(form.printerList("LabelsPrinter")->currentIndex(), 3);
    EXPECT_EQ(form.printerList("TablePrinter")->currentIndex(), -1);
    EXPECT_EQ(form.printerList("DefaultPrinter")->currentIndex(), -1);  // no name stored
    EXPECT_EQ(form.printerList("CardPrinter")->objectName(), "cbPrinter");
    EXPECT_EQ(form.printerList("KitchenPrinter")->count(), 4);

    form.printerList("CardPrinter")->setCurrentIndex(0);  // a new card printer
    form.bbSaveClick();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(iniValue("CardPrinter"), "0");
    // The card list now stands on the same queue as the ticket list. Two lists may share a
    // printer, and the name is again stored without its session part.
    EXPECT_EQ(iniValue("CardPrinterStr"), "Bon");
    EXPECT_EQ(ws().CardPrinterStr, "Bon");
    EXPECT_EQ(iniValue("TicketPrinterStr"), "Bon");
    // Nobody touched this list, but Save replaces the outdated 0 by the place where the name was
    // found.
    EXPECT_EQ(iniValue("KitchenPrinter"), "2");
    EXPECT_EQ(iniValue("KitchenPrinterStr"), "Kitchen");
    // The name "Bar" matched nothing, so Save clears the name together with the index; the old
    // name does not come back if that printer returns.
    EXPECT_EQ(iniValue("TablePrinter"), "-1");
    EXPECT_EQ(iniValue("TablePrinterStr"), "");
    EXPECT_EQ(ws().TablePrinter, -1);
    // The card-printing switch is not this form's.
    EXPECT_EQ(iniValue("Pechka"), "1");
    EXPECT_TRUE(ws().Pechka);
}

TEST_F(PrinterSettingsScreenTest, CloseWritesNothing) {
    printersAre({"Cards"});
    TfrmPrintSet form;
    // One list and one box are changed first, so that a Close which saved anything would show in
    // the file or in ws().
    form.printerList("CardPrinter")->setCurrentIndex(0);
    qobject_cast<QCheckBox*>(form.control("AutTicket"))->setChecked(true);
    form.bbClose->click();
    EXPECT_EQ(IniFile::load(iniFilePath()).toText().trimmed(), "");
    EXPECT_EQ(ws().CardPrinter, -1);
    EXPECT_FALSE(ws().AutTicket);
}

TEST_F(PrinterSettingsScreenTest, TheSettingsMenuOpensTheFormAndItsSaveTakesEffectAtOnce) {
    startProgram();
    printersAre({"Kitchen", "Tickets"});
    TfrmMain& main = program_->mainWindow();
    QAction* entry = main.command("gsPrinting");
    ASSERT_NE(entry, nullptr);
    bool seen = false;
    // Armed before trigger(), as the form opens within that call. The button is clicked here,
    // which also covers its link to the save code that other tests call directly.
    whenShown<TfrmPrintSet>([&](TfrmPrintSet& f) {
        seen = true;
        f.printerList("TicketPrinter")->setCurrentIndex(1);
        f.bbSave->click();
    });
    entry->trigger();
    // Proves that the handler ran; without it, an entry that opens nothing would show up only as
    // wrong values further down.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(boxes_.empty());  // not the "not available" box
    EXPECT_EQ(ws().TicketPrinter, 1);
    EXPECT_EQ(ws().TicketPrinterStr, "Tickets");
    EXPECT_EQ(iniValue("TicketPrinterStr"), "Tickets");
}
