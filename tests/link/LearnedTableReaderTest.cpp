// The learned-address table read for a window while another page is on show: once after each
// complete poll cycle, then back to the cycle; never in the way of a write.
#include <map>

#include "LinkFixture.h"
#include "link/LearnedTableReader.h"

namespace sw::test {
namespace {

// The user interface's side: every refresh gives the reader its turn, as the main window does.
class ReaderHost : public RecordingHost {
public:
    LearnedTableReader* reader = nullptr;
    int tableReads = 0;
    void RefreshDisplay() override {
        ++refreshes;
        if (reader && reader->AfterReply()) ++tableReads;
    }
};

class TableReaderTest : public LinkTest {
protected:
    ReaderHost readerHost;
    std::unique_ptr<LearnedTableReader> reader;
    int tableEntries = 40;   // the switch's table
    std::vector<int> steps;  // what the link sent, as steps

    void SetUp() override {
        LinkTest::SetUp();
        comms = std::make_unique<frmComms>(st, port, clock, readerHost);
        reader = std::make_unique<LearnedTableReader>(st);
        readerHost.reader = reader.get();
    }

    // The step of a message the link sent.
    static int StepOf(const std::string& m) {
        static const std::map<int, int> kReads = {{0, 0},   {125, 1}, {110, 2}, {160, 3},
                                                  {256, 4}, {350, 5}, {414, 6}, {478, 7},
                                                  {542, 8}, {606, 9}, {670, 10}};
        const int function = static_cast<uint8_t>(m[1]);
        const int start = static_cast<uint8_t>(m[2]) * 256 + static_cast<uint8_t>(m[3]);
        if (function == 4) return 15;
        if (function == 16) return 20;
        return kReads.at(start);
    }

    // The switch answers the message the link sent last; the link decodes the answer and sends
    // its next message.
    void Answer() {
        const std::string m = port.LastWritten();
        const int function = static_cast<uint8_t>(m[1]);
        const int start = static_cast<uint8_t>(m[2]) * 256 + static_cast<uint8_t>(m[3]);
        const int count = static_cast<uint8_t>(m[5]);
        std::string reply;
        if (function == 16) {
            reply = WriteAck();
        } else if (function == 4) {
            std::vector<int> regs;
            int first = 0;
            if (start == 0) {
                regs.push_back((tableEntries - 1) * 3);
            } else {
                first = (start - 1) / 4;
            }
            for (int k = 0; static_cast<int>(regs.size()) < count; ++k) {
                const int entry = first + k / 4;
                const bool real = entry < tableEntries;
                const int word[4] = {entry, 0x1B21, 0x0200, (entry % 5) << 4};
                regs.push_back(real ? word[k % 4] : 0);
            }
            reply = ReadReply(regs, 4);
        } else {
            reply = ReadReply(static_cast<size_t>(count));
        }
        comms->decode_packet(reply);
        steps.push_back(StepOf(port.LastWritten()));
    }
    void Answer(int times) {
        for (int i = 0; i < times; ++i) Answer();
    }
    // Starts the link at step 0 with the first cycle's display hold already over.
    void Start(int page) {
        st.CurrentPage = static_cast<int16_t>(page);
        st.FirstReadPending = false;
        st.RequestedStep = 0;
        comms->send_packet();
        steps.assign(1, StepOf(port.LastWritten()));
    }
};

std::vector<int> Cycle() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(TableReaderTest, WhileWantedTheTableIsReadAfterEachCycleThenTheCycleGoesOn) {
    reader->SetWanted(true);
    Start(0);
    Answer(26);  // two cycles, each followed by the two blocks of a 40-entry table
    EXPECT_EQ(steps, Join({Cycle(), {15, 15}, Cycle(), {15, 15}, {0}}));
    EXPECT_EQ(readerHost.tableReads, 2);
    ASSERT_EQ(st.DynamicMacCount, 40);
    EXPECT_EQ(st.DynamicMacList[39].Address, "02:00:1B:21:00:27");
    EXPECT_EQ(st.DynamicMacList[39].Port, 4);
}

TEST_F(TableReaderTest, NotWantedTheCycleIsNeverInterrupted) {
    Start(0);
    Answer(22);
    EXPECT_EQ(steps, Join({Cycle(), Cycle(), {0}}));
    EXPECT_EQ(readerHost.tableReads, 0);
}

TEST_F(TableReaderTest, AWriteIsNeverCutShortAndTheTableWaitsForTheNextCycle) {
    reader->SetWanted(true);
    Start(1);
    Answer(10);  // the link is at step 10
    SetRow(0, 1, 0, 96);
    SetRow(1, 1, 256, 32);
    Queue(2);
    Answer(1);  // step 10's reply: the write goes first
    Answer(2);  // both rows acknowledged
    Answer(13);
    EXPECT_EQ(steps, Join({Cycle(), {20, 20}, Cycle(), {15, 15}, {0}}));
    EXPECT_EQ(readerHost.statuses.back(), "VLAN SETTINGS SENT TO SWITCH (NOT SAVED!!!)");

    // Queued in the middle of the table: the write takes the link, the table waits.
    steps.clear();
    Answer(11);
    ASSERT_EQ(st.CommsStep, 15);
    Queue(2);
    Answer(1);
    Answer(2);
    EXPECT_EQ(steps, Join({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}, {20, 20, 0}}));
}

TEST_F(TableReaderTest, NoLongerWantedTheLinkReturnsAfterTheCurrentBlock) {
    tableEntries = 300;  // ten blocks
    reader->SetWanted(true);
    Start(0);
    Answer(12);
    ASSERT_EQ(steps.back(), 15);
    reader->SetWanted(false);
    Answer(3);
    EXPECT_EQ(steps, Join({Cycle(), {15, 15}, {0, 1, 2}}));
    EXPECT_EQ(readerHost.tableReads, 0);
}

TEST_F(TableReaderTest, OnTheDynamicMacPageTheLinkStaysOnTheTable) {
    reader->SetWanted(true);
    st.CurrentPage = 6;
    st.FirstReadPending = false;
    st.DynamicMacOffset = 0;
    st.RequestedStep = 15;
    comms->send_packet();
    Answer(6);
    EXPECT_EQ(steps, (std::vector<int>{15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(readerHost.tableReads, 3);
}

TEST_F(TableReaderTest, NothingIsAskedWhileTheFirstCycleIsPendingOrAnotherStepWaits) {
    reader->SetWanted(true);
    st.CommsStep = 0;
    st.FirstReadPending = true;  // offline, or just after a write
    EXPECT_FALSE(reader->AfterReply());
    EXPECT_EQ(st.RequestedStep, kNoRequestedStep);
    st.FirstReadPending = false;
    st.RequestedStep = 9;  // a page's own step
    reader->AfterReply();
    EXPECT_EQ(st.RequestedStep, 9);
}

}  // namespace
}  // namespace sw::test
