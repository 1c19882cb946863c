// A link on an in-memory port, a hand-moved clock and a recording user interface.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "link/Comms.h"
#include "link/Crc.h"
#include "link/Requests.h"
#include "support/FakeClock.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingHost.h"

namespace sw::test {

// Timers need an application object even when no event loop runs.
inline void EnsureCoreApplication() {
    static int argc = 1;
    static char name[] = "test_link";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// "01 03 00 7D" style, for readable comparisons.
inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

inline std::string FromHex(const std::string& text) {
    std::istringstream in(text);
    std::string out, token;
    while (in >> token) out.push_back(static_cast<char>(std::stoi(token, nullptr, 16)));
    return out;
}

class LinkTest : public ::testing::Test {
protected:
    SwitchState st;
    FakeSerialPort port;
    FakeClock clock;
    RecordingHost host;
    std::unique_ptr<frmComms> comms;

    void SetUp() override {
        EnsureCoreApplication();
        port.open = true;
        comms = std::make_unique<frmComms>(st, port, clock, host);
        st.RequestedStep = kNoRequestedStep;
    }

    // A function 3 or 4 reply carrying `registers`, with its CRC.
    std::string ReadReply(const std::vector<int>& registers, int function = 3, int address = 1) {
        std::string m = Bytes({address, function, static_cast<int>(2 * registers.size()) & 0xFF});
        for (int r : registers) {
            m.push_back(static_cast<char>((r >> 8) & 0xFF));
            m.push_back(static_cast<char>(r & 0xFF));
        }
        return WithCrc(st, m);
    }
    std::string ReadReply(size_t count, int value = 0) {
        return ReadReply(std::vector<int>(count, value));
    }

    std::string WriteAck(int address = 1) {
        return WithCrc(st, Bytes({address, 0x10, 0, 0, 0, 96}));
    }
    std::string Refusal(int function, int code, int address = 1) {
        return WithCrc(st, Bytes({address, function | 0x80, code}));
    }

    // Queues a request the way the pages do.
    void Queue(int rows) {
        QueueRequest(
            st, std::vector<RequestRow>(st.RequestTable.begin(), st.RequestTable.begin() + rows));
    }
    void SetRow(int r, int mode, int start, int count, int fill = 0) {
        RequestRow& row = st.RequestTable[r];
        row.Mode = static_cast<int16_t>(mode);
        row.Start = start;
        row.Count = count;
        row.Data.fill(0);
        for (int i = 0; i < count && i < 151; ++i) row.Data[i] = fill;
    }

    void TickTimer1(int times) {
        for (int i = 0; i < times; ++i) comms->Timer1_Timer();
    }
    void TickTimer2(int times) {
        for (int i = 0; i < times; ++i) comms->Timer2_Timer();
    }
    // The line stays silent for the inter-frame gap: a message waiting for it goes out.
    void PassGap() {
        clock.Advance(frmComms::kInterFrameGap);
        comms->GapTimer_Timer();
    }
};

// A link whose observer keeps every message it is told of, from the first poll step on.
class ObservedLinkTest : public LinkTest {
protected:
    std::vector<LinkMessage> seen;
    void SetUp() override {
        LinkTest::SetUp();
        st.CommsStep = 0;
        st.FirstReadPending = false;
        comms->SetObserver([this](const LinkMessage& m) { seen.push_back(m); });
    }
};

}  // namespace sw::test
