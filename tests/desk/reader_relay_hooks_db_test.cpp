// The reader decision's relay hooks in the program: a reader's relay row and a resource's second
// output are pulsed over the program's network relay; without doors nothing is sent, and without
// a fingerprint server client neither the answer nor the display.
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/reader_access.h"
#include "desk/reader_frame_module.h"
#include "platform/network_relay.h"
#include "tests/support/device_simulators.h"
#include "tests/support/test_db.h"

#include <chrono>
#include <thread>

using namespace vd;
using namespace vd::test;

namespace {

class ReaderRelayHooksTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ws().TurngatePulseWidth = 2;
    }
    std::vector<QByteArray> datagramsAfter(std::size_t count) {
        for (int i = 0; i < 250 && peer_.datagrams().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return peer_.datagrams();
    }
    UdpRelayPeer peer_;
};

}  // namespace

TEST_P(ReaderRelayHooksTest, PulsesGoOverTheProgramsRelayOnlyWhenThereIsOne) {
    const int readerRelay = insertRow(*data_, "TCPIPRelay", {{"Name", "Sauna door"}, {"IDAct", -5}, {"Turngate", 1},
                                                            {"address", "127.0.0.1"}, {"Port", peer_.port()},
                                                            {"Module", "M0"}, {"Line", 3}})
                                .toInt();
    insertRow(*data_, "TCPIPRelay", {{"Name", "Sun bed 12"}, {"IDAct", 12}, {"address", "127.0.0.1"}, {"Port", peer_.port()},
                                     {"Module", "M2"}, {"Line", 1}, {"Address1", "127.0.0.1"}, {"Port1", peer_.port()},
                                     {"Module1", "M1"}, {"Line1", 4}});

    NetworkRelay* none = nullptr;
    const ReaderAccessHooks withoutDoors = programReaderAccessHooks(*data_, [&none] { return none; });
    withoutDoors.pulseRelayByID(readerRelay);
    withoutDoors.pulseSecondRelayOutput(12);
    // The answer and the display go to the program's fingerprint server client; without one
    // they do nothing.
    ASSERT_TRUE(withoutDoors.sendAnswer && withoutDoors.sendDisplayText);
    withoutDoors.sendAnswer("=ASK4PERMISSION:1,N");
    withoutDoors.sendDisplayText(readerRelay, "Welcome");

    NetworkRelay relay;
    const ReaderAccessHooks hooks = programReaderAccessHooks(*data_, [&relay] { return &relay; });
    hooks.pulseRelayByID(readerRelay);
    EXPECT_EQ(datagramsAfter(1), std::vector<QByteArray>{"{CO|M0|3|002}"});
    hooks.pulseSecondRelayOutput(12);
    EXPECT_EQ(datagramsAfter(2), (std::vector<QByteArray>{"{CO|M0|3|002}", "{CO|M1|4|600}"}));
}

VELDESK_INSTANTIATE_ENGINES(ReaderRelayHooksTest);
