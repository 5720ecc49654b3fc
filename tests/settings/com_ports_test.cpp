// The serial-port settings without a window: every key the form writes is the registry's; the
// devices come to their port rows or to the free list by the ports the probe found; Save's
// conversions; Detect over the speeds; the identity request; the PC/SC multi-string.
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "desk/reader_codes.h"
#include "platform/pcsc_readers.h"
#include "settings/com_ports.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Builds a probe result by hand. The COM number itself is the index, so COM12 sits at index 12,
// and a number outside the array would write past it.
PortPresence ports(std::initializer_list<int> present) {
    // The braces set each slot to false, so a port not listed counts as absent.
    PortPresence p{};
    for (int n : present) p[size_t(n)] = true;
    return p;
}

// Starts from an empty file, so a key not listed is missing rather than zero. The pairs all go
// into section "Settings"; a "Ports" entry cannot be made this way.
IniFile iniWith(std::initializer_list<std::pair<const char*, const char*>> keys) {
    IniFile ini = IniFile::fromText(QString());
    for (const auto& [k, v] : keys) ini.setValue(QStringLiteral("Settings"), QString::fromLatin1(k), QString::fromLatin1(v));
    return ini;
}

// Returns a pointer into the state's own rows, or null when the port has no row. It holds only
// while that state lives and its rows are not changed, so assert on it before reading through it.
const ComPortRow* rowOf(const ComPortsState& s, int port) {
    for (const ComPortRow& r : s.rows)
        if (r.port == port) return &r;
    return nullptr;
}
bool isFree(const ComPortsState& s, int device) {
    for (const ComFreeDevice& f : s.freeDevices)
        if (f.device == device) return true;
    return false;
}

}  // namespace

TEST(ComPortsKeys, EveryKeyTheFormWritesIsTheRegistrys) {
    for (const ComPortDevice& d : comPortDevices()) {
        SCOPED_TRACE(d.key);
        const SettingKey* k = comPortsEntry(QString::fromLatin1(d.key));
        ASSERT_NE(k, nullptr) << "the registry has no key " << d.key;
        EXPECT_EQ(k->kind, SettingKind::Int);
        // A device with no caption number must carry a fixed name, and that name must match what
        // comPortDeviceName gives for its number.
        EXPECT_TRUE(d.caption != 0 || QString::fromUtf8(d.name) == comPortDeviceName(d.number));
    }
    // The free-list count in the load test rests on this total: 16 devices less 2 on rows leaves
    // 14.
    EXPECT_EQ(comPortDevices().size(), 16u);
    for (const ComPortsField& f : comPortsFields()) {
        SCOPED_TRACE(f.key);
        ASSERT_NE(comPortsEntry(QString::fromLatin1(f.key)), nullptr) << "the registry has no key " << f.key;
    }
    // The display lines are stored with their leading blank; the devices of the ports in "Ports".
    EXPECT_STREQ(comPortsEntry(QStringLiteral("DisplayLine1"))->key, " DisplayLine1");
    EXPECT_STREQ(comPortsEntry(QStringLiteral("COM12"))->section, "Ports");
    // The file's other spellings of a key find the same entry.
    EXPECT_EQ(comPortsEntry(QStringLiteral("CashDrawer")), comPortsEntry(QStringLiteral("Cashdrawer")));
    // The comparison is of addresses: both spellings must lead to one and the same registry entry,
    // not to two entries that look alike.
    EXPECT_EQ(comPortsEntry(QStringLiteral("DallasChipport")), comPortsEntry(QStringLiteral("DallasChipPort")));
}

TEST(ComPortsLoad, DevicesGoToThePortsTheProbeFoundAndTheRestAreFree) {
    WorkstationSettings s;
    s.TOWITOKO_PORT = 3;
    s.Entrance1 = 8;
    const IniFile ini = iniWith({{"SwipePort", "12"},       // present: its row
                                 {"Barcodeport", "3"},      // the Towitoko port: free, no row
                                 {"DisplayPort", "5"},      // absent: free
                                 {"CashDrawer", "7"},       // another spelling, present
                                 {"Mifareport", "7"},       // a later device on the same port takes it
                                 {"DoorsPort", "13"}});     // beyond COM12: free
    const ComPortsState st = LoadComPorts(s, ini, ports({3, 7, 12}), {}, [](int id) { return QStringLiteral("Gate %1").arg(id); });
    ASSERT_EQ(st.rows.size(), 2u);
    EXPECT_EQ(rowOf(st, 3), nullptr);
    ASSERT_NE(rowOf(st, 12), nullptr);
    EXPECT_EQ(rowOf(st, 12)->device, 4);
    // Swipe reader 1 is device 4. Its stored entrance, 8, goes through the name function passed to
    // LoadComPorts and comes back as "Gate 8".
    EXPECT_EQ(rowOf(st, 12)->entry, "Gate 8");
    // Devices 1 and 11 both ask for COM7. The row holds one device, so 11 stays and 1 is expected
    // on the free list below.
    EXPECT_EQ(rowOf(st, 7)->device, 11);
    for (int device : {1, 2, 3, 9, 15}) EXPECT_TRUE(isFree(st, device)) << device;
    EXPECT_EQ(st.freeDevices.size(), 14u);
    // Saved as loaded: the devices on rows keep their ports, the rest -1.
    const WorkstationSettings next = ApplyComPorts(st, s);
    EXPECT_EQ(next.SwipePort, 12);
    EXPECT_EQ(next.Mifareport, 7);
    // Saving without touching anything still changes the settings: the cash drawer lost COM7 to
    // device 11, so its stored 7 becomes -1. The display goes the same way because COM5 was absent
    // at the probe.
    EXPECT_EQ(next.Cashdrawer, -1);
    EXPECT_EQ(next.Barcodeport, -1);
    EXPECT_EQ(next.DisplayPort, -1);
}

TEST(ComPortsLoad, AProbeCountsThePortsThisProgramHoldsAsPresent) {
    // The three arguments are the device path of a port, the paths already held open, and the
    // check for the others. The check refuses /dev/x4, so COM4 can count as present only through
    // the held list; COM9 passes through the check alone.
    const PortPresence p = ProbeComPorts([](int n) { return QStringLiteral("/dev/x%1").arg(n); }, {QStringLiteral("/dev/x4")},
                                         [](const QString& d) { return d == QLatin1String("/dev/x9"); });
    for (int n = 1; n <= kComPortCount; ++n) EXPECT_EQ(p[size_t(n)], n == 4 || n == 9) << n;
}

TEST(ComPortsSave, ConnectDisconnectAndTheConversionsOfTheFields) {
    WorkstationSettings s;
    s.TOWITOKO_PORT = 2;
    s.TransReaderAddr = 40;
    s.Repeat = 3;
    // Towitoko port 2 is not among the present ports, so it takes no row away. Row 0 is COM5 with
    // swipe reader 1 on it, and row 1 is COM6, empty.
    ComPortsState st = LoadComPorts(s, iniWith({{"SwipePort", "5"}}), ports({5, 6}), {}, {});
    ASSERT_EQ(st.rows.size(), 2u);
    // A row that holds a device takes no other; disconnect frees it, connect puts another there.
    EXPECT_FALSE(ConnectComDevice(st, 0, 0));
    EXPECT_TRUE(DisconnectComDevice(st, 0));
    // A second disconnect finds the row empty and reports false, so a caller can tell that nothing
    // changed.
    EXPECT_FALSE(DisconnectComDevice(st, 0));
    EXPECT_EQ(ApplyComPorts(st, s).SwipePort, -1);
    // Positions in the free list shift as devices come and go, so the test first makes sure that
    // place 0 is device 1, the cash drawer. Putting it on row 1 then gives Cashdrawer the port of
    // that row, 6.
    ASSERT_EQ(st.freeDevices.front().device, 1);
    EXPECT_TRUE(ConnectComDevice(st, 1, 0));
    EXPECT_EQ(ApplyComPorts(st, s).Cashdrawer, 6);

    struct Case {
        const char* what;
        // A pointer to member lets one loop type into a different field for each case. The "keeps"
        // cases expect the values set in s above: 2, 40 and 3.
        QString ComPortsState::*field;
        const char* text;
        std::function<bool(const WorkstationSettings&)> holds;
    } cases[] = {
        {"Towitoko 13 keeps", &ComPortsState::towitoko, "13", [](const WorkstationSettings& n) { return n.TOWITOKO_PORT == 2; }},
        {"Towitoko text keeps", &ComPortsState::towitoko, "COM4", [](const WorkstationSettings& n) { return n.TOWITOKO_PORT == 2; }},
        {"Towitoko 0 is taken", &ComPortsState::towitoko, "0", [](const WorkstationSettings& n) { return n.TOWITOKO_PORT == 0; }},
        {"Towitoko 12 is taken", &ComPortsState::towitoko, " 12", [](const WorkstationSettings& n) { return n.TOWITOKO_PORT == 12; }},
        {"Dallas text is 5", &ComPortsState::dallasPortType, "usb", [](const WorkstationSettings& n) { return n.DallasPortType == 5; }},
        {"Dallas number", &ComPortsState::dallasPortType, "2", [](const WorkstationSettings& n) { return n.DallasPortType == 2; }},
        {"address text keeps", &ComPortsState::transReaderAddr, "x", [](const WorkstationSettings& n) { return n.TransReaderAddr == 40; }},
        {"address number", &ComPortsState::transReaderAddr, "7", [](const WorkstationSettings& n) { return n.TransReaderAddr == 7; }},
        {"repeat text keeps", &ComPortsState::repeat, "", [](const WorkstationSettings& n) { return n.Repeat == 3; }},
        {"CRinit as typed", &ComPortsState::crInit, "#27A", [](const WorkstationSettings& n) { return n.CRinit == "#27A"; }},
        {"display line cut to 20", &ComPortsState::displayLine1, " Welcome to the club, all", [](const WorkstationSettings& n) {
             // The leading blank counts towards the 20 characters: 1 blank and the 19 of "Welcome
             // to the club", so the comma and what follows are dropped.
             return n.DisplayLine1 == " Welcome to the club"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so an entry typed in one case cannot affect the
        // next.
        ComPortsState changed = st;
        changed.*c.field = QString::fromLatin1(c.text);
        EXPECT_TRUE(c.holds(ApplyComPorts(changed, s)));
    }
    // An invalid Towitoko port is not written at all.
    ComPortsState bad = st;
    bad.towitoko = QStringLiteral("13");
    // Keeping the old value in the settings is not enough; the key must also be left off the list
    // of keys to save.
    for (const SettingKey* k : comPortsSavedKeys(bad, s)) EXPECT_STRNE(k->key, "TOWITOKO_PORT");
}

TEST(ComPortsSave, TheChipCardReaderChoice) {
    WorkstationSettings s;
    s.WinsCardReader = QStringLiteral("Reader B");
    // Listed: the stored one is chosen; a stored one the list lacks is no choice.
    EXPECT_EQ(LoadComPorts(s, iniWith({}), ports({}), {"Reader A", "Reader B"}, {}).winsCardReader, "Reader B");
    // The list is not empty but lacks "Reader B", so the choice loads as empty and saving replaces
    // the stored name with an empty one. An empty list, below, leads to the opposite result.
    ComPortsState gone = LoadComPorts(s, iniWith({}), ports({}), {"Reader A"}, {});
    EXPECT_EQ(gone.winsCardReader, "");
    EXPECT_EQ(ApplyComPorts(gone, s).WinsCardReader, "");
    // No service: nothing listed, the stored reader stays unless the choice is cleared.
    ComPortsState none = LoadComPorts(s, iniWith({}), ports({}), {}, {});
    EXPECT_TRUE(none.pcscReaders.isEmpty());
    EXPECT_EQ(ApplyComPorts(none, s).WinsCardReader, "Reader B");
    none.winsCardReader.clear();
    // The flag goes with the emptied text to mark a deliberate clearing, as opposed to a list that
    // had nothing to offer.
    none.winsCardReaderCleared = true;
    EXPECT_EQ(ApplyComPorts(none, s).WinsCardReader, "");
}

TEST(ComPortsSave, APickedEntranceBelongsToItsSwipeReader) {
    WorkstationSettings s;
    s.Entrance2 = 4;
    ComPortsState st = LoadComPorts(s, iniWith({}), ports({}), {}, {});
    // The places are looked up by device number, 10 for swipe reader 2 and 9 for the display, so
    // the test does not depend on the order of the free list.
    int reader2 = -1, display = -1;
    for (int i = 0; i < int(st.freeDevices.size()); ++i) {
        if (st.freeDevices[size_t(i)].device == 10) reader2 = i;
        if (st.freeDevices[size_t(i)].device == 9) display = i;
    }
    // The display has no entrance, so the call must refuse it.
    EXPECT_FALSE(SetSwipeReaderEntrance(st, display, 3, QStringLiteral("Sauna")));
    ASSERT_TRUE(SetSwipeReaderEntrance(st, reader2, 3, QStringLiteral("Sauna")));
    EXPECT_EQ(st.freeDevices[size_t(reader2)].entry, "Sauna");
    EXPECT_EQ(s.Entrance2, 4);  // nothing before Save
    // The picked id travels in the state and reaches the settings only through the copy that
    // ApplyComPorts returns; s itself keeps 4.
    EXPECT_EQ(ApplyComPorts(st, s).Entrance2, 3);
    EXPECT_EQ(ApplyComPorts(st, s).Entrance1, -1);
    // An id of -1 means no entrance. The name passed with it is dropped, so the row cannot show a
    // name for an entrance that is not set.
    ASSERT_TRUE(SetSwipeReaderEntrance(st, reader2, -1, QStringLiteral("ignored")));
    EXPECT_EQ(st.freeDevices[size_t(reader2)].entry, "");
    EXPECT_EQ(ApplyComPorts(st, s).Entrance2, -1);
}

TEST(TransponderDetect, AsksEachSpeedButTheLastUntilAnAnswerCounts) {
    EXPECT_EQ(TransponderIdentityRequest(), QByteArray::fromHex("04FF52A9"));
    std::vector<int> asked;
    // Stands in for the serial line: it notes each speed asked and answers at one only. In the
    // answer 05 07 52 00 00 the second byte is the address, 7.
    auto at9600 = [&](int baud) {
        asked.push_back(baud);
        return baud == 9600 ? QByteArray::fromHex("0507520000") : QByteArray();
    };
    const TransponderDetection found = DetectTransponder(at9600);
    // The index counts from 0 over 2400, 4800, 9600 and 19200, so 9600 is 2. The search stops
    // there, which is why 19200 is missing from the speeds asked.
    EXPECT_EQ(found.speedIndex, 2);
    EXPECT_EQ(found.address, 7);
    EXPECT_EQ(asked, (std::vector<int>{2400, 4800, 9600}));

    // Both runs record into the same vector, so without this the speeds of the first would stand
    // before those of the second.
    asked.clear();
    // Each speed gets bytes back, so this run shows that an answer is checked and not merely
    // received: six bytes at 2400, 53 in place of 52 at 4800, and a first byte of 06 at the other
    // two.
    const TransponderDetection none = DetectTransponder([&](int baud) {
        asked.push_back(baud);
        // answers that do not count: too long, another command, another length byte
        return baud == 2400 ? QByteArray::fromHex("050752000000") : baud == 4800 ? QByteArray::fromHex("0507530000") : QByteArray::fromHex("0607520000");
    });
    EXPECT_EQ(none.address, -1);
    // With no valid answer the index stays at the last speed asked, so the address of -1 is what
    // tells failure from a reader found at 19200.
    EXPECT_EQ(none.speedIndex, 3);
    EXPECT_EQ(asked, (std::vector<int>{2400, 4800, 9600, 19200}));
}

TEST(PcscReaders, TheMultiStringSplitsAtEachZero) {
    // The zeros inside the text would end an ordinary C string, so the length is passed along. The
    // empty entry between the two zeros ends the list, and what follows it is not read as a name.
    const char list[] = "Reader A\0Reader B 00 01\0\0garbage";
    EXPECT_EQ(SplitPcscMultiString(list, sizeof(list)), (QStringList{"Reader A", "Reader B 00 01"}));
    EXPECT_TRUE(SplitPcscMultiString("\0", 1).isEmpty());
    // A braced array gets no closing zero, unlike a literal. "B" is therefore never ended within
    // the 3 bytes given, and it is left out rather than returned as a partial name.
    const char unterminated[] = {'A', '\0', 'B'};
    EXPECT_EQ(SplitPcscMultiString(unterminated, 3), QStringList{"A"});
}
