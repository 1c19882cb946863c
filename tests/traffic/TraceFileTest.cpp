// The trace file: the monitor's lines, each on disk as soon as it is written.
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "link/LinkFixture.h"
#include "traffic/LinkRecorder.h"

namespace sw::test {

namespace {
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}
}  // namespace

class TraceFileTest : public LinkTest {
protected:
    QTemporaryDir dir;
    LinkRecorder recorder;
    std::string path;
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("trace.txt").toStdString();
        st.CommsStep = 0;
        st.FirstReadPending = false;
        comms->SetObserver([this](const LinkMessage& m) { recorder.Observe(m); });
    }
};

TEST_F(TraceFileTest, SameLinesAsTheMonitorAsTheyHappen) {
    std::string error;
    ASSERT_TRUE(recorder.StartTrace(path, error)) << error;
    comms->send_packet();
    // Read back while the file is still open: the line is already there.
    std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("# switchconfig link trace, started ", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("  Tx    8  01 03 00 00 00 7D 85 EB  sent  read 125 registers"),
              std::string::npos)
        << lines[1];

    std::string corrupt = ReadReply(125);
    corrupt.back() ^= 1;
    port.Feed(corrupt);
    TickTimer2(frmComms::kEndTicks);
    clock.Advance(std::chrono::milliseconds(1234));
    TickTimer1(10);  // sent again after the broken reply
    TickTimer1(10);  // no reply to that one: sent again
    recorder.Model().Flush();

    lines = FileLines(path);
    ASSERT_EQ(lines.size(), 6u);
    ASSERT_EQ(recorder.Model().rowCount(), 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(lines[row + 1], recorder.Model().Line(row));
    EXPECT_NE(lines[2].find("  CRC error"), std::string::npos);
    EXPECT_NE(lines[4].find("  Rx    0    no reply within a second"), std::string::npos);
    EXPECT_EQ(recorder.Health().Counts().crcErrors, 1);
    EXPECT_EQ(recorder.Health().Counts().timeouts, 1);
}

TEST_F(TraceFileTest, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(
        recorder.StartTrace(dir.filePath("no/such/folder/trace.txt").toStdString(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(recorder.Trace(), nullptr);
    comms->send_packet();  // the monitor goes on without a trace
    recorder.Model().Flush();
    EXPECT_EQ(recorder.Model().rowCount(), 1);
}

}  // namespace sw::test
