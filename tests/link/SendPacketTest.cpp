// The messages the link puts on the line.
#include "LinkFixture.h"
#include "link/Messages.h"

namespace sw::test {

// Each case sets only the step and checks the whole message, trailing CRC included, so any change
// to a poll's address, function, start, count or CRC shows up here.
TEST_F(LinkTest, EveryPollMessageByteForByte) {
    const struct {
        int step;
        const char* wire;
    } cases[] = {
        {0, "01 03 00 00 00 7D 85 EB"},  {1, "01 03 00 7D 00 22 55 CB"},
        {2, "02 03 00 6E 00 12 A4 29"},  {3, "01 03 00 A0 00 22 C5 F1"},
        {4, "01 03 01 00 00 22 C4 2F"},  {5, "01 03 01 5E 00 40 24 14"},
        {6, "01 03 01 9E 00 40 24 28"},  {7, "01 03 01 DE 00 40 25 FC"},
        {8, "01 03 02 1E 00 40 25 84"},  {9, "01 03 02 5E 00 40 24 50"},
        {10, "01 03 02 9E 00 0A A5 9B"}, {15, "01 04 00 00 00 7D 30 2B"},
    };
    for (const auto& c : cases) {
        st.CommsStep = static_cast<int16_t>(c.step);
        // TxTicks starts non-zero so the check below proves that sending resets it, not that it
        // was already zero.
        st.TxTicks = 7;
        comms->send_packet();
        EXPECT_EQ(Hex(port.LastWritten()), c.wire) << "step " << c.step;
        EXPECT_EQ(st.TxTicks, 0) << "step " << c.step;
        // The step is left alone because it advances only when the reply is decoded.
        EXPECT_EQ(st.CommsStep, c.step) << "sending does not move the step";
    }
    // Exactly one write per case: no poll step sends twice or sends nothing.
    EXPECT_EQ(port.written.size(), std::size(cases));
}

TEST_F(LinkTest, DynamicMacReadCarriesTheOffset) {
    st.CommsStep = 15;
    // The offset appears as the start register, so 250 becomes 00 FA in the expected bytes.
    st.DynamicMacOffset = 250;
    comms->send_packet();
    EXPECT_EQ(Hex(port.LastWritten()), "01 04 00 FA 00 7D 10 1A");
}

TEST_F(LinkTest, StartSwitchCommand) {
    SetRow(0, 1, 1, 1, 1);
    Queue(1);
    comms->send_packet();
    EXPECT_EQ(Hex(port.LastWritten()), "01 10 00 01 00 01 02 00 01 66 41");
    // A queued write moves the link to step 20 and consumes the request, so RequestedStep returns
    // to kNoRequestedStep.
    EXPECT_EQ(st.CommsStep, 20);
    EXPECT_EQ(st.RequestedStep, kNoRequestedStep);
}

TEST_F(LinkTest, WriteLengthsAndLayout) {
    const struct {
        int mode, start, count;
        // The length is 7 header bytes, two bytes per register and a 2-byte CRC: for 96 registers
        // that is 7 + 192 + 2 = 201, and for 127 it is 7 + 254 + 2 = 263.
        size_t length;
    } cases[] = {{1, 0, 96, 201}, {2, 256, 32, 73}, {2, 110, 18, 45}, {1, 300, 127, 263}};
    for (const auto& c : cases) {
        SetRow(0, c.mode, c.start, c.count);
        for (int i = 0; i < c.count; ++i)
            st.RequestTable[0].Data[i] = 0x0100 * i + (65535 - i) % 256;
        Queue(1);
        comms->send_packet();
        const std::string m = port.LastWritten();
        ASSERT_EQ(m.size(), c.length) << c.count;
        EXPECT_EQ(static_cast<uint8_t>(m[0]), c.mode);
        EXPECT_EQ(static_cast<uint8_t>(m[1]), 0x10);
        // The start register is sent big-endian, so 300 appears as 01 2C.
        EXPECT_EQ(static_cast<uint8_t>(m[2]) * 256 + static_cast<uint8_t>(m[3]), c.start);
        EXPECT_EQ(static_cast<uint8_t>(m[4]), 0);
        EXPECT_EQ(static_cast<uint8_t>(m[5]), c.count);
        EXPECT_EQ(static_cast<uint8_t>(m[6]), 2 * c.count);
        for (int i = 0; i < c.count; ++i) {
            const int v = st.RequestTable[0].Data[i];
            EXPECT_EQ(static_cast<uint8_t>(m[7 + 2 * i]), (v >> 8) & 0xFF) << i;
            EXPECT_EQ(static_cast<uint8_t>(m[8 + 2 * i]), v & 0xFF) << i;
        }
        EXPECT_TRUE(check_crc(st, m));
    }
}

TEST_F(LinkTest, RequestedStepReplacesTheStepInProgress) {
    st.CommsStep = 6;
    SetRow(0, 1, 29, 1, 136);
    // The queued write goes out even though the poll was partway through step 6.
    Queue(1);
    comms->send_packet();
    EXPECT_EQ(Hex(port.LastWritten()).substr(0, 20), "01 10 00 1D 00 01 02");
    // Its acknowledgement restarts the poll at step 0, not at the interrupted step 6.
    comms->decode_packet(WriteAck());
    EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB");
}

TEST_F(LinkTest, ClosedPortGetsNothing) {
    // With the port closed nothing is written, and the step is not checked afterwards.
    port.open = false;
    st.CommsStep = 3;
    comms->send_packet();
    EXPECT_TRUE(port.written.empty());
}

TEST_F(LinkTest, UnknownStepSendsNothing) {
    // The list includes values next to the valid ones (11, 14, 16, 19, 21) and a negative one, and
    // none of them writes.
    for (int step : {11, 14, 16, 19, 21, 99, 103, -1}) {
        st.CommsStep = static_cast<int16_t>(step);
        comms->send_packet();
    }
    EXPECT_TRUE(port.written.empty());
}

TEST_F(LinkTest, WriteRestartsTheEditingTimeOut) {
    // Two hundred seconds in the past, so an EditTime that was set to now is clearly different.
    const auto before = clock.now - std::chrono::seconds(200);
    SetRow(0, 1, 0, 96);

    st.EditingEnabled = false;
    st.EditTime = before;
    Queue(1);
    comms->send_packet();
    // With editing disabled, a write leaves EditTime untouched.
    EXPECT_EQ(st.EditTime, before);

    st.EditingEnabled = true;
    Queue(1);
    comms->send_packet();
    EXPECT_EQ(st.EditTime, clock.now);
}

// A row that cannot be put on the line as it stands never reaches the switch: its request ends
// with a report and the poll cycle carries on.
TEST_F(LinkTest, UnsendableRowsAreReportedNotSent) {
    struct Case {
        const char* what;
        int mode, start, count, value, index;
        const char* status;
    } cases[] = {
        {"no registers", 1, 0, 0, 0, 0, "FAILED TO SEND NEW UNIT NAME, INVALID VALUES"},
        {"too many registers", 2, 0, 128, 0, 0, "FAILED TO SAVE GENERAL SETTINGS, INVALID VALUES"},
        {"broadcast address", 0, 0, 96, 0, 0, "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"unknown address", 3, 0, 96, 0, 0, "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"negative value", 1, 0, 96, -1, 0, "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"value above 16 bits", 1, 0, 96, 65536, 0,
         "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"register beyond 16 bits", 1, 70000, 96, 0, 0,
         "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"row beyond the table", 1, 0, 96, 0, 6, "FAILED TO SEND GENERAL SETTINGS, INVALID VALUES"},
        {"command register far below 0", 1, INT32_MIN, 1, 0, 0,
         "FAILED TO SEND PORT -134217728 ON COMMAND, INVALID VALUES"},
    };
    for (const Case& c : cases) {
        // The written messages and statuses are cleared for each case, so a single write and the
        // last status belong to that case alone.
        port.written.clear();
        host.statuses.clear();
        st.CurrentPage = 0;
        SetRow(0, c.mode, c.start, c.count, c.value);
        Queue(1);
        st.RequestIndex = static_cast<int16_t>(c.index);
        // Clearing the flag first shows that send_packet sets it again when it falls back to the
        // poll.
        st.FirstReadPending = false;
        comms->send_packet();
        ASSERT_EQ(port.written.size(), 1u) << c.what;
        // The only message sent is the step 0 poll, so the bad row never reaches the line.
        EXPECT_EQ(Hex(port.LastWritten()), "01 03 00 00 00 7D 85 EB") << c.what;
        EXPECT_EQ(host.LastStatus(), c.status) << c.what;
        EXPECT_EQ(st.CommsStep, 0) << c.what;
        EXPECT_EQ(st.RequestIndex, 0) << c.what;
        EXPECT_TRUE(st.FirstReadPending) << c.what;
        // The refresh countdown is reset to 15 whenever a row is refused.
        EXPECT_EQ(st.RefreshCountdown, 15) << c.what;
    }
}

TEST(Messages, RestartCommandIsACoilWriteWithItsCrc) {
    EXPECT_EQ(Hex(RestartCommand()), "01 0F 00 00 00 20 04 AA 55 55 AA 4A 6F");
    SwitchState st;
    // A default SwitchState is enough here because check_crc reads only its CRC tables, with no
    // link set up.
    EXPECT_TRUE(check_crc(st, RestartCommand()));
}

}  // namespace sw::test
