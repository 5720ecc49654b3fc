// The printer settings and the login against a real print server: a throw-away cupsd on
// loopback with raw queues on /dev/null, reached through CUPS_SERVER. The print system's client
// library keeps the first server it asked for the whole process, so this executable points
// CUPS_SERVER at its own server before anything asks (a global environment), and the program's
// one source of printer names (InstallPrintSystemPrinters, as the login form installs it) is
// what the tests read. Skipped when cupsd is not installed.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/print_preview.h"
#include "settings/ui/printer_settings_form.h"
#include "tests/support/cups_server.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QPrinterInfo>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class PrintServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server = std::make_unique<CupsServer>();
        if (!server->start()) {
            reason = server->error();
            server.reset();
            return;
        }
        qputenv("CUPS_SERVER", server->address().toLatin1());
    }
    void TearDown() override { server.reset(); }
    static inline std::unique_ptr<CupsServer> server;
    static inline QString reason;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment);

class PrintServerTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        if (!PrintServerEnvironment::server) GTEST_SKIP() << "no print server: " << PrintServerEnvironment::reason.toStdString();
        recordBoxes(boxes_);
        ASSERT_TRUE(IniFile().save(iniFilePath()));
        InstallPrintSystemPrinters();
    }
    void TearDown() override {
        if (CupsServer* s = PrintServerEnvironment::server.get())
            for (const QString& q : QPrinterInfo::availablePrinterNames()) s->removeQueue(q);
        setSystemPrinterSource({});
        DeskWindowTest::TearDown();
    }
    static CupsServer& server() { return *PrintServerEnvironment::server; }
    static QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    std::vector<int> boxes_;
};

}  // namespace

// A server without queues: the lists are empty and Save stores none.
TEST_F(PrintServerTest, WithNoQueueTheListsAreEmptyAndSaveStoresNone) {
    ASSERT_TRUE(systemPrinterNames().isEmpty());
    ws().CardPrinter = 1;
    ws().CardPrinterStr = "Cards";
    TfrmPrintSet form;
    EXPECT_EQ(form.printerList("CardPrinter")->count(), 0);
    form.bbSaveClick();
    EXPECT_EQ(iniValue("CardPrinter"), "-1");
    EXPECT_EQ(iniValue("CardPrinterStr"), "");
    EXPECT_TRUE(boxes_.empty());
}

// The queues as the print system lists them; a queue added in front shifts the indexes, and the
// login and the form follow the names; a queue removed leaves its printer unchosen.
TEST_F(PrintServerTest, TheLoginAndTheFormFindEachPrinterByNameAsTheQueuesChange) {
    ASSERT_TRUE(server().addQueue("Kitchen"));
    ASSERT_TRUE(server().addQueue("Tickets"));
    ASSERT_EQ(systemPrinterNames(), (QStringList{"Kitchen", "Tickets"}));
    {
        TfrmPrintSet form;
        EXPECT_EQ(form.printerList("KitchenPrinter")->count(), 2);
        form.printerList("KitchenPrinter")->setCurrentIndex(0);
        form.printerList("TicketPrinter")->setCurrentIndex(1);
        form.printerList("CardPrinter")->setCurrentIndex(1);
        form.bbSaveClick();
    }
    EXPECT_EQ(iniValue("TicketPrinter"), "1");
    EXPECT_EQ(iniValue("TicketPrinterStr"), "Tickets");
    EXPECT_EQ(iniValue("KitchenPrinterStr"), "Kitchen");

    ASSERT_TRUE(server().addQueue("Bar"));  // sorts first: every index shifts
    ASSERT_TRUE(server().removeQueue("Kitchen"));
    loadWorkstationSettings({});
    EXPECT_EQ(ws().TicketPrinter, 1);  // Bar, Tickets
    EXPECT_EQ(ws().CardPrinter, 1);
    EXPECT_EQ(ws().KitchenPrinter, -1);
    TfrmPrintSet form;
    EXPECT_EQ(form.printerList("TicketPrinter")->currentText(), "Tickets");
    EXPECT_EQ(form.printerList("KitchenPrinter")->currentIndex(), -1);
    form.bbSaveClick();
    EXPECT_EQ(iniValue("KitchenPrinter"), "-1");
    EXPECT_EQ(iniValue("KitchenPrinterStr"), "");
    EXPECT_EQ(iniValue("CardPrinterStr"), "Tickets");
    EXPECT_TRUE(boxes_.empty());
}
