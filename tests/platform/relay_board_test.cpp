/*
 * Checks the relay board's frames byte for byte, then runs whole exchanges against a simulated
 * board. An exchange looks up the device for a COM number, sends frame 3 and then frame 4, and
 * keeps the port open unless it fails.
 */
#include "platform/relay_board.h"
#include "tests/support/device_simulators.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using namespace vd::test;

// The last byte is the XOR of those after the fa f5 start: 01 ^ 04 ^ 03 ^ 81 = 87, in hex.
TEST(RelayBoard, GoldenFrames) {
    // Board 1, outputs 1 and 8 on.
    EXPECT_EQ(relayBoardFrame(1, 3, 0x81), QByteArray::fromHex("faf50104038187"));
    EXPECT_EQ(relayBoardFrame(1, 4, 0x81), QByteArray::fromHex("faf50104048180"));
    EXPECT_EQ(relayBoardFrame(0xFF, 3, 0), QByteArray::fromHex("faf5ff040300f8"));
}

TEST(RelayBoard, AnExchangeSendsBothFramesOnAPortKeptOpen) {
    RelayBoardSimulator board;
    ASSERT_TRUE(board.ok());
    RelayBoardPorts ports([&](int n) { return n == 2 ? board.device() : QString(); }, 100);
    EXPECT_TRUE(ports.exchange(2, 1, 0x81, 5));
    EXPECT_EQ(board.line().baudRate, 9600);
    EXPECT_TRUE(ports.exchange(2, 1, 0, 5));
    EXPECT_EQ(board.frames(), (std::vector<QByteArray>{QByteArray::fromHex("faf50104038187"), QByteArray::fromHex("faf50104048180"),
                                                       QByteArray::fromHex("faf50104030006"), QByteArray::fromHex("faf50104040001")}));
    EXPECT_EQ(ports.opens(), 1);
    EXPECT_FALSE(ports.exchange(3, 1, 0, 5));  // no device on COM 3
    EXPECT_FALSE(ports.exchange(0, 1, 0, 5));
}

TEST(RelayBoard, AWrongAnswerLengthFailsAndTheSecondFrameIsNotSent) {
    RelayBoardSimulator board;
    ASSERT_TRUE(board.ok());
    // The first answer must be 13 bytes long, as the retry below shows; 12 ends the exchange
    // before frame 4.
    board.setFirstAnswerLength(12);
    RelayBoardPorts ports([&](int) { return board.device(); }, 100);
    EXPECT_FALSE(ports.exchange(1, 1, 0x81, 0));
    EXPECT_EQ(board.frames(), (std::vector<QByteArray>{QByteArray::fromHex("faf50104038187")}));
    // The port that failed is opened anew for the next exchange.
    board.setFirstAnswerLength(13);
    EXPECT_TRUE(ports.exchange(1, 1, 0x81, 0));
    EXPECT_EQ(ports.opens(), 2);
}
