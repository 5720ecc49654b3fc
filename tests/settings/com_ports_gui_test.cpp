// The serial-port settings form under the offscreen platform, on pseudo-terminals standing for
// the ports: each option key loaded into its control, changed and saved (the file and ws());
// a device on COM12 and disconnected; a swipe reader's entrance picked; the PC/SC list; Detect
// against a transponder reader that answers at 9600 baud only, and a silent one; and from the
// main window: swipe reader 1 put on the pty's port, saved, the desk's reader port reopened there
// and a card swiped on it reaching the desk, the held port still present at the next opening.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "desk/kelvo_readers.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/ui/select_entrance_form.h"
#include "platform/secret_store.h"
#include "settings/ui/com_ports_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableWidget>
#include <QTest>

#include <termios.h>

using namespace vd;
using namespace vd::test;

namespace {

// A line the test writes into, as a reader would send it.
class PtyLine : public PtyDevice {
public:
    PtyLine() { startReading(); }
    ~PtyLine() override { stopReading(); }
    void send(const QByteArray& bytes) { writeBack(bytes); }

private:
    void onBytes(const QByteArray&) override {}
};

// The transponder reader: answers its identity request only while the line runs at 9600 baud
// with even parity, unless silent.
class TransponderSimulator : public PtyDevice {
public:
    TransponderSimulator() { startReading(); }
    ~TransponderSimulator() override { stopReading(); }
    std::atomic<bool> silent{false};
    std::atomic<int> requests{0};

private:
    void onBytes(const QByteArray& bytes) override {
        pending_ += bytes;
        if (!pending_.contains(TransponderIdentityRequest())) return;
        pending_.clear();
        ++requests;
        if (!silent && line().baudRate == 9600) writeBack(QByteArray::fromHex("0507520000"));
    }
    QByteArray pending_;
};

class ComPortsFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        // Every port is a device that does not exist, unless a test puts a pty there.
        for (int n = 1; n <= kComPortCount; ++n) setPort(n, runtime_.filePath(QStringLiteral("no-port-%1").arg(n)));
    }
    static void setPort(int n, const QString& device) {
        const SettingKey* k = comPortsEntry(QStringLiteral("COM%1").arg(n));
        ASSERT_NE(k, nullptr);
        ws().*std::get<QString WorkstationSettings::*>(k->member) = device;
    }
    static QString iniValue(const QString& key, const QString& section = QStringLiteral("Settings")) {
        return IniFile::load(iniFilePath()).value(section, key).value_or(QStringLiteral("<missing>"));
    }
    // The file as the login would read it: the keys written, then read into ws().
    void writeIni(std::initializer_list<std::pair<const char*, const char*>> keys) {
        IniFile ini = IniFile::load(iniFilePath());
        for (const auto& [k, v] : keys) ini.setValue(QStringLiteral("Settings"), QString::fromLatin1(k), QString::fromLatin1(v));
        ASSERT_TRUE(ini.save(iniFilePath()));
        std::array<QString, kComPortCount + 1> ports;
        for (int n = 1; n <= kComPortCount; ++n) ports[size_t(n)] = ws().comPortDevice(n);
        ws().readFrom(ini, SecretStore::installation(), programFolder(), {});
        for (int n = 1; n <= kComPortCount; ++n) setPort(n, ports[size_t(n)]);
    }
    static int rowOfPort(TComPorts& f, int port) {
        for (int r = 0; r < f.sgPorts->rowCount(); ++r)
            if (f.sgPorts->item(r, 0)->text() == QStringLiteral("COM%1").arg(port)) return r;
        return -1;
    }
    static int rowOfFree(TComPorts& f, int device) {
        for (int r = 0; r < f.sgFree->rowCount(); ++r)
            if (f.sgFree->item(r, 1)->text() == QString::number(device)) return r;
        return -1;
    }
    std::vector<MessageBoxPlan> boxes_;
};

QString shown(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QStringLiteral("<no control>");
}
void enter(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(c->findText(text));
}

}  // namespace

TEST_F(ComPortsFormTest, EachOptionKeyIsLoadedIntoItsControlAndSavedBack) {
    struct Case {
        const char* key;      // the registry's name
        const char* stored;   // in the file before
        QString shownText;    // the control at opening
        QString typed;        // then typed or chosen
        const char* saved;    // the file after Save
        std::function<bool(const WorkstationSettings&)> holds;
    };
    const Case cases[] = {
        {"TOWITOKO_PORT", "4", "4", "13", "4", [](const WorkstationSettings& s) { return s.TOWITOKO_PORT == 4; }},
        {"CashdrawerType", "2", GetCaption(676), "9600 baud", "4", [](const WorkstationSettings& s) { return s.CashdrawerType == 4; }},
        {"TransReaderBr", "1", "4800", "19200", "3", [](const WorkstationSettings& s) { return s.TransReaderBr == 3; }},
        {"TransReaderAddr", "200", "200", "9", "9", [](const WorkstationSettings& s) { return s.TransReaderAddr == 9; }},
        {"CRinit", "#27A", "#27A", "#27A", "#27A", [](const WorkstationSettings& s) { return s.CRinit == QStringLiteral("\x1b" "A"); }},
        {"Repeat", "4", "4", "1", "1", [](const WorkstationSettings& s) { return s.Repeat == 1; }},
        {"WinsCardReader", "Reader B", "Reader B", "Reader A", "Reader A", [](const WorkstationSettings& s) { return s.WinsCardReader == "Reader A"; }},
        {"DallasPortType", "3", "3", "usb", "5", [](const WorkstationSettings& s) { return s.DallasPortType == 5; }},
        {"DisplayLine1", "Hello", "Hello", "Hi there", "Hi there", [](const WorkstationSettings& s) { return s.DisplayLine1 == "Hi there"; }},
        {"DisplayLine2", "", "", "Welcome", "Welcome", [](const WorkstationSettings& s) { return s.DisplayLine2 == "Welcome"; }},
    };
    // Every key the form holds has its case here, and each case's key is the registry's.
    ASSERT_EQ(std::size(cases), comPortsFields().size());
    ComPortsEnvironment env;
    env.pcscReaders = [] { return QStringList{"Reader A", "Reader B"}; };
    env.reopenReaderPorts = [] {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const SettingKey* k = comPortsEntry(QString::fromLatin1(c.key));
        ASSERT_NE(k, nullptr) << "the registry has no key " << c.key;
        const QString stored = QString::fromUtf8(k->key);  // its exact spelling, blanks included
        IniFile ini = IniFile::load(iniFilePath());
        ini.setValue(QStringLiteral("Settings"), stored, QString::fromLatin1(c.stored));
        ASSERT_TRUE(ini.save(iniFilePath()));
        writeIni({});
        const ComPortsField* field = nullptr;
        for (const ComPortsField& f : comPortsFields())
            if (QLatin1String(f.key) == QLatin1String(c.key)) field = &f;
        ASSERT_NE(field, nullptr);

        TComPorts form(*data_, env);
        QWidget* control = form.findChild<QWidget*>(QLatin1String(field->control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(shown(control), c.shownText);
        enter(control, c.typed);
        // Close writes nothing.
        form.bbClose->click();
        EXPECT_EQ(iniValue(stored), QString::fromLatin1(c.stored));

        TComPorts again(*data_, env);
        enter(again.findChild<QWidget*>(QLatin1String(field->control)), c.typed);
        again.bbSave->click();
        EXPECT_EQ(again.result(), QDialog::Accepted);
        EXPECT_EQ(iniValue(stored), QString::fromLatin1(c.saved));
        EXPECT_TRUE(c.holds(ws()));
    }
    // The display line went under its key with the leading blank, and no other.
    EXPECT_EQ(iniValue(QStringLiteral(" DisplayLine1")), "Hi there");
    EXPECT_EQ(iniValue(QStringLiteral("DisplayLine1")), "<missing>");
}

TEST_F(ComPortsFormTest, ADeviceOnComTwelveIsShownThereAndDisconnectedSavesMinusOne) {
    PtyLine com12, com3;
    ASSERT_TRUE(com12.ok() && com3.ok());
    setPort(12, com12.device());
    setPort(3, com3.device());
    writeIni({{"SwipePort", "12"}, {"Barcodeport", "3"}, {"TOWITOKO_PORT", "3"}});
    ComPortsEnvironment env;
    env.pcscReaders = [] { return QStringList(); };
    bool reopened = false;
    env.reopenReaderPorts = [&] { reopened = true; };
    TComPorts form(*data_, env);
    // COM3 is the Towitoko reader's: no row, and the barcode reader stored there is free.
    EXPECT_EQ(rowOfPort(form, 3), -1);
    const int row = rowOfPort(form, 12);
    ASSERT_GE(row, 0);
    EXPECT_EQ(form.sgPorts->rowCount(), 1);
    EXPECT_EQ(form.sgPorts->item(row, 1)->text(), "Swipe reader 1");
    EXPECT_GE(rowOfFree(form, 15), 0);
    form.sgPorts->selectRow(row);
    form.btDisconnect->click();
    EXPECT_GE(rowOfFree(form, 4), 0);
    EXPECT_TRUE(form.sgPorts->item(row, 1)->text().isEmpty());
    // The device of a port is edited in its row of section "Ports".
    ASSERT_EQ(form.sgPaths->rowCount(), kComPortCount);
    EXPECT_EQ(form.sgPaths->item(11, 1)->text(), com12.device());
    form.sgPaths->item(1, 1)->setText(QStringLiteral("/dev/ttyUSB0"));
    form.bbSave->click();
    EXPECT_TRUE(reopened);
    EXPECT_EQ(iniValue(QStringLiteral("COM2"), QStringLiteral("Ports")), "/dev/ttyUSB0");
    EXPECT_EQ(ws().comPortDevice(2), "/dev/ttyUSB0");
    EXPECT_EQ(iniValue(QStringLiteral("COM4"), QStringLiteral("Ports")), "<missing>");  // unchanged: not written
    EXPECT_EQ(iniValue(QStringLiteral("SwipePort")), "-1");
    EXPECT_EQ(iniValue(QStringLiteral("Barcodeport")), "-1");
    EXPECT_EQ(ws().SwipePort, -1);
    // The PC/SC service listed nothing: the empty list, nothing chosen.
    EXPECT_EQ(form.cbWinsCardReader->count(), 0);
}

TEST_F(ComPortsFormTest, ADoubleClickOnSwipeReaderTwoPicksItsEntrance) {
    AddKelvoReader(*data_, QStringLiteral("South gate"));
    const int north = AddKelvoReader(*data_, QStringLiteral("North gate"));
    ComPortsEnvironment env;
    env.pcscReaders = [] { return QStringList(); };
    env.reopenReaderPorts = [] {};
    TComPorts form(*data_, env);
    const int reader2 = rowOfFree(form, 10);
    ASSERT_GE(reader2, 0);
    bool picked = false;
    whenShown<TfrmselEntrance>([&](TfrmselEntrance& p) {
        picked = true;
        EXPECT_EQ(p.dbcbEntr->currentIndex(), -1);  // empty at start
        ASSERT_EQ(p.dbcbEntr->count(), 2);
        EXPECT_EQ(p.dbcbEntr->itemText(0), "North gate");  // by name
        p.dbcbEntr->setCurrentIndex(0);
        p.btSave->click();
    });
    // From the keyboard: Enter on the reader's row of the free list.
    form.sgFree->setCurrentCell(reader2, 0);
    QTest::keyClick(form.sgFree, Qt::Key_Return);
    ASSERT_TRUE(picked);
    EXPECT_EQ(form.sgFree->item(rowOfFree(form, 10), 2)->text(), "North gate");
    EXPECT_EQ(ws().Entrance2, -1);  // not before Save
    // Another device takes no double click.
    form.sgFreeDblClick(rowOfFree(form, 9));
    form.bbSave->click();
    EXPECT_EQ(iniValue(QStringLiteral("Entrance2")), QString::number(north));
    EXPECT_EQ(ws().Entrance2, north);
    EXPECT_EQ(iniValue(QStringLiteral("Entrance1")), "-1");

    // Opened again: the name is shown; the choice cleared in the picker saves -1.
    TComPorts again(*data_, env);
    EXPECT_EQ(again.sgFree->item(rowOfFree(again, 10), 2)->text(), "North gate");
    whenShown<TfrmselEntrance>([&](TfrmselEntrance& p) {
        p.dbcbEntr->setCurrentIndex(1);
        p.BitBtn3->click();
        p.btSave->click();
    });
    again.sgFreeDblClick(rowOfFree(again, 10));
    EXPECT_EQ(again.sgFree->item(rowOfFree(again, 10), 2)->text(), "");
    again.bbSave->click();
    EXPECT_EQ(iniValue(QStringLiteral("Entrance2")), "-1");
}

TEST_F(ComPortsFormTest, SettingsThatCouldNotBeReadAreNotSavedOver) {
    writeIni({{"Entrance2", "3"}, {"CRinit", "#27A"}, {"DallasPortType", "2"}});
    const QString before = IniFile::load(iniFilePath()).toText();
    // The readers' names cannot be read: the form shows, and writes nothing.
    execSql(data_->database(), QStringLiteral("DROP TABLE KELVOReaders"));
    ComPortsEnvironment env;
    env.pcscReaders = [] { return QStringList(); };
    bool reopened = false;
    env.reopenReaderPorts = [&] { reopened = true; };
    TComPorts form(*data_, env);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_FALSE(form.bbSave->isEnabled());
    EXPECT_FALSE(form.btDetect->isEnabled());
    EXPECT_FALSE(form.save());
    EXPECT_EQ(IniFile::load(iniFilePath()).toText(), before);
    EXPECT_FALSE(reopened);
}

TEST_F(ComPortsFormTest, DetectSavesThenFindsTheReaderAtItsSpeedOrSaysNoneAnswered) {
    TransponderSimulator reader;
    ASSERT_TRUE(reader.ok());
    setPort(2, reader.device());
    writeIni({{"TransponderPort", "2"}, {"TransReaderBr", "0"}});
    ComPortsEnvironment env;
    env.pcscReaders = [] { return QStringList(); };
    bool reopened = false;
    env.reopenReaderPorts = [&] { reopened = true; };
    {
        TComPorts form(*data_, env);
        ASSERT_GE(rowOfPort(form, 2), 0);
        form.edDisplayLine1->setText(QStringLiteral("Typed"));
        form.btDetect->click();
        EXPECT_EQ(iniValue(QStringLiteral(" DisplayLine1")), "Typed");  // saved first
        EXPECT_FALSE(reopened);
        EXPECT_EQ(form.result(), 0);  // still open
        EXPECT_EQ(form.neTransReaderAddr->text(), "7");
        EXPECT_EQ(form.cbTransReaderBr->currentText(), "9600");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_.back().number, 7201);
        EXPECT_EQ(boxes_.back().text, "Baudrate=9600");
        EXPECT_EQ(reader.requests.load(), 3);
        form.bbSave->click();
        EXPECT_EQ(iniValue(QStringLiteral("TransReaderAddr")), "7");
        EXPECT_EQ(iniValue(QStringLiteral("TransReaderBr")), "2");
    }
    reader.silent = true;
    boxes_.clear();
    TComPorts form(*data_, env);
    form.edDisplayLine2->setText(QStringLiteral("Silent"));
    form.btDetect->click();
    EXPECT_EQ(iniValue(QStringLiteral(" DisplayLine2")), "Silent");  // saved first, answer or none
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().text, GetCaption(439));
    EXPECT_EQ(form.cbTransReaderBr->currentText(), "19200");
    EXPECT_EQ(form.neTransReaderAddr->text(), "7");
}

TEST_F(ComPortsFormTest, FromTheMainWindowSwipeReaderOneOnThePtysPortReachesTheDesk) {
    PtyLine swipe;
    ASSERT_TRUE(swipe.ok());
    setPort(5, swipe.device());
    // The port's device as the file names it: Save keeps it.
    IniFile ini = IniFile::load(iniFilePath());
    ini.setValue(QStringLiteral("Ports"), QStringLiteral("COM5"), swipe.device());
    ASSERT_TRUE(ini.save(iniFilePath()));
    logIn(3, 7, true);
    startProgram();
    TfrmMain& main = program_->mainWindow();
    loginHooks().run(LoginMoment::MainWindow, false);
    ReaderDispatch* readers = deskReaderDispatch();
    ASSERT_NE(readers, nullptr);
    ASSERT_NE(deskReaderPorts(), nullptr);
    EXPECT_EQ(deskReaderPorts()->port(QStringLiteral("CommSwipe")), nullptr);
    QStringList taken;
    readers->screens().checkinByCode = {[] { return true; }, [&](int code, int entrance) { taken << QStringLiteral("%1/%2").arg(code).arg(entrance); }};

    QAction* entry = main.command(QStringLiteral("msCOMports"));
    ASSERT_NE(entry, nullptr);
    bool seen = false;
    whenShown<TComPorts>([&](TComPorts& f) {
        seen = true;
        const int row = rowOfPort(f, 5);
        ASSERT_GE(row, 0);
        f.sgPorts->selectRow(row);
        f.sgFree->selectRow(rowOfFree(f, 4));
        f.btConnect->click();
        EXPECT_EQ(f.sgPorts->item(row, 1)->text(), "Swipe reader 1");
        f.bbSave->click();
    });
    entry->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(iniValue(QStringLiteral("SwipePort")), "5");
    EXPECT_EQ(iniValue(QStringLiteral("COM5"), QStringLiteral("Ports")), swipe.device());
    EXPECT_EQ(ws().SwipePort, 5);
    QSerialPort* port = deskReaderPorts()->port(QStringLiteral("CommSwipe"));
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->isOpen());

    swipe.send(";0777?\r\n");
    for (int i = 0; i < 150 && taken.isEmpty(); ++i) QTest::qWait(20);
    EXPECT_EQ(taken, QStringList{"777/1"});

    // Opened again while the desk holds the port: it is present, the reader still on it.
    seen = false;
    whenShown<TComPorts>([&](TComPorts& f) {
        seen = true;
        const int row = rowOfPort(f, 5);
        ASSERT_GE(row, 0);
        EXPECT_EQ(f.sgPorts->item(row, 1)->text(), "Swipe reader 1");
        f.bbSave->click();
    });
    entry->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(iniValue(QStringLiteral("SwipePort")), "5");
}
