// The receive path: whatever bytes the line delivers, in whatever bursts and gaps, at every step
// of the link and from any state the link can be in.
//
// The input first sets up the link's state (step, requested step, a queued request that may
// hold values no register can take, the dynamic MAC table position and count, counters close to
// their freeze, download progress, port state), then is a script of events: bytes arriving
// (raw, or with a correct CRC appended so that decoding is reached; at once, or first unseen by
// the event loop, or held back below the receive threshold), 1 ms / 100 ms / 1 s timer ticks,
// the end-of-reply timer going off, the inter-frame silence passing (or not
// quite) and the gap timer putting the waiting message on the line, messages handed straight to
// check_crc and decode_packet, the port going away or failing to reopen, the clock moving on.
//
// After every event it checks what must always hold: the step stays one of the link's steps,
// every byte string written to the port is a message the link can legitimately send (a poll
// read, a write that carries exactly a queued row whose values are all 0..65535, the restart
// command, the wake-up byte, a block of the image), counters stay within their two halves,
// the receive buffer never grows past a reply's size, the load slots stay 0..4; at the end, the
// dynamic MAC list holds only well-formed entries.
#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "link/Comms.h"
#include "link/Crc.h"
#include "link/Messages.h"
#include "support/FakeClock.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingHost.h"

using namespace sw;

namespace {

constexpr double kHalf = 99999999;

// An independent CRC-16 (reflected 0xA001, start 0xFFFF): the oracle for check_crc. Its table
// is worked out here bit by bit, apart from the program's own tables.
uint16_t OracleCrc(const std::string& s, size_t n) {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            uint16_t crc = static_cast<uint16_t>(byte);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
            t[byte] = crc;
        }
        return t;
    }();
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ static_cast<uint8_t>(s[i])) & 0xFF]);
    return crc;
}

std::string AppendCrc(const std::string& s) {
    const uint16_t crc = OracleCrc(s, s.size());
    std::string out = s;
    out.push_back(static_cast<char>(crc & 0xFF));
    out.push_back(static_cast<char>(crc >> 8));
    return out;
}

bool FrameCrcOk(const std::string& m) {
    if (m.size() < 2) return false;
    const uint16_t crc = OracleCrc(m, m.size() - 2);
    return static_cast<uint8_t>(m[m.size() - 2]) == (crc & 0xFF) &&
           static_cast<uint8_t>(m[m.size() - 1]) == (crc >> 8);
}

bool ValidStep(int s) {
    return (s >= 0 && s <= 10) || s == 15 || s == 20 || (s >= 100 && s <= 102);
}

uint8_t B(const std::string& m, size_t i) { return static_cast<uint8_t>(m[i]); }

// Values that a counter half can hold, weighted towards the carry and the freeze.
double CounterHalf(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return 0;
        case 1:
            return kHalf - in.ConsumeIntegralInRange<int>(0, 20000000);
        case 2:
            return kHalf;
        default:
            return in.ConsumeIntegralInRange<int>(0, 99999999);
    }
}

int32_t RegisterValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
        case 0:
            return -1;
        case 1:
            return 65536;
        case 2:
            return in.ConsumeIntegral<int32_t>();
        default:
            return in.ConsumeIntegralInRange<int32_t>(0, 65535);
    }
}

// Events an input may script: enough for a whole poll cycle of replies. The set-up before them
// already puts the link in any state it can reach (any step, a download at any block, counters
// at their carry), so longer scripts add little but time: they mostly repeat timer ticks.
constexpr int kMaxEvents = 16;

using Image = decltype(SwitchState::SoftwareImage);

// Every block as a cleared image holds it, with its checksum.
const Image& BaseImage() {
    static const Image* image = [] {
        auto* img = new Image{};
        for (int n = 0; n < kImageBlocks; ++n) {
            auto& b = (*img)[n];
            b[0] = 0;
            b[1] = (n * 64) / 256 % 256;
            b[2] = (n * 64) % 256;
            b[3] = 64;
            int sum = b[1] + b[2] + b[3];
            for (int k = 4; k < 68; ++k) sum += b[k] = 255;
            b[68] = (256 - sum % 256) % 256;
        }
        return img;
    }();
    return *image;
}

// The link and its test doubles, made once: making the link's timers and their connections
// anew for every input would cost more than most inputs' work. After each input they are put
// back as they were made (Reset), and what the input allocated in them is freed: libFuzzer runs
// an input again, looking for a leak, whenever it leaves more allocations than it found.
struct Link {
    test::FakeSerialPort port;
    test::FakeClock clock;
    test::RecordingHost host;
    frmComms comms;

    explicit Link(SwitchState& st) : comms(st, port, clock, host) {}

    void Reset() {
        comms.Restart();
        auto receive = std::move(port.onReceive);  // the link's, set when it was made
        port = test::FakeSerialPort{};
        port.SetReceiveHandler(std::move(receive));
        host = test::RecordingHost{};
        clock = test::FakeClock{};
    }
};

class Harness {
public:
    explicit Harness(FuzzedDataProvider& in)
        : in_(in),
          st_(&fuzz::State()),
          link_(TheLink(*st_)),
          port_(link_.port),
          clock_(link_.clock),
          host_(link_.host),
          comms_(&link_.comms) {
        // Made once: the CRC tables, and the cleared image (the link only reads the image).
        static const bool prepared = [this] {
            BuildCrcTables(*st_);
            st_->SoftwareImage = BaseImage();
            return true;
        }();
        (void)prepared;
        fuzz::ResetState(*st_);
        SetUpState();
        initialRequested_ = st_->RequestedStep;
        readLearned_ = st_->CommsStep == step::kDynamicMac;
        rows_ = st_->RequestTable;
        blockMap_ = st_->BlockMap;
        CheckAlways();
    }

    // What this input changed of the large tables goes back as the next input expects it.
    ~Harness() {
        link_.Reset();
        for (int block : changedBlocks_) st_->SoftwareImage[block] = BaseImage()[block];
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void Run() {
        int events = 0;
        while (in_.remaining_bytes() > 0 && events++ < kMaxEvents) {
            const int step = st_->CommsStep;
            Event();
            NoteStep();
            CheckAlways();
            // The counters change only with a decoded reply, which moves the step on.
            if (st_->CommsStep != step) CheckTables();
        }
        CheckTables();
        CheckAtEnd();
    }

private:
    void SetUpState() {
        SwitchState& st = *st_;
        static const int kSteps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 100, 101, 102};
        st.CommsStep = static_cast<int16_t>(in_.PickValueInArray(kSteps));
        static const int kRequested[] = {
            kNoRequestedStep, kNoRequestedStep, kNoRequestedStep, 0, 8, 9, 15, 20};
        st.RequestedStep = static_cast<int16_t>(in_.PickValueInArray(kRequested));
        st.FirstReadPending = in_.ConsumeBool();
        st.WarmUpCycles = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 10));
        st.NoReplyCount = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 2));
        st.TxTicks = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 9));
        st.RxIdleTicks = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 4));
        st.CurrentPage = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 6));
        st.EditingEnabled = in_.ConsumeBool();
        st.EditTime = clock_.now - std::chrono::seconds(in_.ConsumeIntegralInRange(0, 400));

        // The dynamic MAC table: a position the link reaches (0, 125, 250, ...) and any count the
        // status word can give (bit 12 clear: (W AND 4095) \ 3 + 1, at most 1366).
        st.DynamicMacOffset = 125 * in_.ConsumeIntegralInRange(0, 50);
        st.DynamicMacCount = in_.ConsumeIntegralInRange(0, 1366);

        // Counters and totals, often right below their carry or at their freeze.
        const int counterMode = in_.ConsumeIntegralInRange(0, 2);
        if (counterMode > 0) {
            for (int p = 0; p < 5; ++p) {
                for (int k = 0; k < 32; ++k) {
                    st.MibCounters[p].High[k] = counterMode == 2 ? kHalf : CounterHalf(in_);
                    st.MibCounters[p].Low[k] = counterMode == 2 ? kHalf - k : CounterHalf(in_);
                }
            }
            for (int i = 0; i < 10; ++i) {
                st.MibTotals[i].High = CounterHalf(in_);
                st.MibTotals[i].Low = CounterHalf(in_);
            }
        }
        st.LoadSlot = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 4));
        for (int p = 0; p < 5; ++p) {
            st.PortTraffic[p].Speed = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 2));
            st.PortTraffic[p].RxByteCount = in_.ConsumeIntegralInRange<int64_t>(0, 20000000);
            st.PortTraffic[p].TxByteCount = in_.ConsumeIntegralInRange<int64_t>(0, 20000000);
        }

        // A queued request, sometimes with rows no register write can carry (address byte,
        // register count or a value out of range): those must never reach the line.
        st.RequestCount = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 6));
        st.RequestIndex = static_cast<int16_t>(
            in_.ConsumeIntegralInRange(0, std::max<int>(0, st.RequestCount - 1)));
        const int rows = in_.ConsumeIntegralInRange(1, 6);
        for (int r = 0; r < rows; ++r) {
            RequestRow& row = st.RequestTable[r];
            const bool odd = in_.ConsumeIntegralInRange(0, 7) == 0;
            row.Mode = static_cast<int16_t>(odd ? in_.ConsumeIntegralInRange(-1, 300)
                                                : in_.ConsumeIntegralInRange(1, 2));
            row.Start = odd ? in_.ConsumeIntegral<int32_t>() : in_.ConsumeIntegralInRange(0, 65535);
            row.Count =
                odd ? in_.ConsumeIntegralInRange(-2, 150) : in_.ConsumeIntegralInRange(1, 127);
            const int n = in_.ConsumeIntegralInRange(0, 127);
            for (int i = 0; i < n; ++i) row.Data[i] = RegisterValue(in_);
        }
        st.RequestFileName = "C:\\SETTINGS\\LAB.CSV";

        // The software image: cleared blocks with good checksums, a few bytes changed (and their
        // block's checksum made good again); a few blocks marked.
        const int changes = in_.ConsumeIntegralInRange(0, 8);
        for (int c = 0; c < changes; ++c) {
            const int block = in_.ConsumeIntegralInRange(0, kImageBlocks - 1);
            changedBlocks_.push_back(block);
            auto& b = st.SoftwareImage[block];
            b[in_.ConsumeIntegralInRange(4, 67)] = in_.ConsumeIntegral<uint8_t>();
            int sum = 0;
            for (int k = 0; k < 68; ++k) sum += b[k];
            b[68] = (256 - sum % 256) % 256;
        }
        st.BlockMap.fill(0);
        const int marks = in_.ConsumeIntegralInRange(0, 6);
        for (int m = 0; m < marks; ++m) {
            const int block = in_.ConsumeIntegralInRange(0, 767);
            st.BlockMap[block / 16] |= 1 << (block % 16);
        }
        st.DownloadBlock = static_cast<int16_t>(in_.ConsumeIntegralInRange(0, 768));
        st.DownloadTries = in_.ConsumeIntegralInRange(0, 4);
        st.DownloadStartTime = clock_.now;
        host_.progressMaximum = in_.ConsumeIntegralInRange(0, 800);
        host_.progressValue = in_.ConsumeIntegralInRange(0, host_.progressMaximum);

        port_.open = in_.ConsumeBool() || in_.ConsumeBool();
        port_.settings = in_.ConsumeBool() ? kNormalLine : kLoaderLine;
        host_.commSettingVisible = in_.ConsumeIntegralInRange(0, 7) == 0;
        // A port that holds back bytes below the receive threshold the link asks for.
        port_.honourThreshold = in_.ConsumeBool();
    }

    std::string Bytes() {
        const size_t n = in_.ConsumeIntegralInRange<size_t>(0, 320);
        return in_.ConsumeBytesAsString(n);
    }

    // A reply-shaped message for the current step (address, expected function, byte count,
    // body from the input), so decoding is reached without the fuzzer having to find a CRC.
    std::string ShapedReply() {
        const int step = st_->CommsStep;
        std::string m;
        m.push_back(static_cast<char>(in_.ConsumeIntegralInRange(1, 2)));
        int function = ExpectedFunction(step);
        if (function == 0) function = in_.ConsumeIntegralInRange(0, 255);
        if (in_.ConsumeIntegralInRange(0, 5) == 0) function |= 0x80;
        m.push_back(static_cast<char>(function));
        if ((function & 0x7F) == 3 || (function & 0x7F) == 4) {
            const int regs = step <= 10 ? PollRegisterCount(step) : 125;
            const int len =
                in_.ConsumeBool() ? 2 * regs : in_.ConsumeIntegralInRange(0, 2 * regs + 4);
            m.push_back(static_cast<char>(len));
            std::string body = in_.ConsumeBytesAsString(static_cast<size_t>(len));
            body.resize(static_cast<size_t>(len), '\0');
            m += body;
        } else {
            m += in_.ConsumeBytesAsString(in_.ConsumeIntegralInRange<size_t>(0, 6));
        }
        return AppendCrc(m);
    }

    void Feed(const std::string& bytes) {
        if (!port_.open) return;  // a closed port delivers nothing
        if (!bytes.empty()) lastReceivedAt_ = clock_.now;
        NoteStep();  // the bytes may end a reply at the step the link is at
        port_.Feed(bytes);
        NoteStep();
    }

    void NoteStep() {
        if (st_->CommsStep == step::kDynamicMac) readLearned_ = true;
    }

    void Event() {
        switch (in_.ConsumeIntegralInRange(0, 12)) {
            case 0:
                if (in_.ConsumeIntegralInRange(0, 3) == 0 && port_.open)
                    port_.unseen += Bytes();  // at the port, not yet reported
                else
                    Feed(Bytes());
                break;
            case 1: {  // a good reply, maybe split into bursts with short gaps
                const std::string reply = ShapedReply();
                size_t at = 0;
                while (at < reply.size()) {
                    const size_t n = std::min(reply.size() - at,
                                              in_.ConsumeIntegralInRange<size_t>(1, reply.size()));
                    Feed(reply.substr(at, n));
                    at += n;
                    const int gap = in_.ConsumeIntegralInRange(0, 6);
                    for (int t = 0; t < gap; ++t) comms_->Timer2_Timer();
                }
                break;
            }
            case 2: {
                if (in_.ConsumeBool()) {  // the end-of-reply timer goes off as it was set
                    comms_->Timer2_Elapsed();
                    break;
                }
                const int ticks = in_.ConsumeIntegralInRange(1, 60);
                for (int t = 0; t < ticks; ++t) comms_->Timer2_Timer();
                break;
            }
            case 3: {
                const int ticks = in_.ConsumeIntegralInRange(1, 12);
                for (int t = 0; t < ticks; ++t) comms_->Timer1_Timer();
                break;
            }
            case 4:
                comms_->Timer3_Timer();
                break;
            case 5: {  // a whole message as the receive path hands it on
                const std::string m = Bytes();
                const bool ok = check_crc(*st_, m);
                FUZZ_CHECK(ok == FrameCrcOk(m), "check_crc says %d for a %zu-byte message", ok,
                           m.size());
                if (ok || (st_->CommsStep >= 100 && st_->CommsStep <= 102))
                    comms_->decode_packet(m);
                break;
            }
            case 6:
                comms_->decode_packet(ShapedReply());
                break;
            case 7:
                comms_->send_packet();
                break;
            case 8:  // the device goes away, or cannot be opened again for a while
                if (in_.ConsumeBool())
                    port_.Close();
                else
                    port_.openError = in_.ConsumeBool() ? PortError::Unavailable : 0;
                break;
            case 9:
                clock_.Advance(std::chrono::milliseconds(in_.ConsumeIntegralInRange(0, 400000)));
                break;
            case 10:
                host_.commSettingVisible = !host_.commSettingVisible;
                break;
            case 11: {  // some of the silence passes and the gap timer fires
                clock_.Advance(std::chrono::microseconds(in_.ConsumeIntegralInRange(0, 3000)));
                if (!port_.unseen.empty() && in_.ConsumeBool()) {
                    lastReceivedAt_ = clock_.now;
                    port_.ReportUnseen();
                }
                const bool waited = comms_->GapTimerRunning();
                const auto before = port_.written.size();
                comms_->GapTimer_Timer();
                FUZZ_CHECK(port_.written.size() == before || !port_.InputWaiting(),
                           "a message left while bytes waited at the port");
                if (waited && comms_->GapTimerRunning())
                    FUZZ_CHECK(comms_->GapTimerInterval() <= frmComms::kInterFrameGap &&
                                   comms_->GapTimerInterval() > std::chrono::nanoseconds(0),
                               "gap timer set for %lld ns",
                               static_cast<long long>(comms_->GapTimerInterval().count()));
                break;
            }
            default: {  // a shaped reply with one byte damaged
                std::string m = ShapedReply();
                if (!m.empty())
                    m[in_.ConsumeIntegralInRange<size_t>(0, m.size() - 1)] ^=
                        static_cast<char>(in_.ConsumeIntegralInRange(1, 255));
                Feed(m);
                break;
            }
        }
    }

    void CheckWritten() {
        if (checked_ < port_.written.size() && lastReceivedAt_)
            FUZZ_CHECK(clock_.now - *lastReceivedAt_ >= frmComms::kInterFrameGap,
                       "a message left %lld us after the last byte received",
                       static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  clock_.now - *lastReceivedAt_)
                                                  .count()));
        for (; checked_ < port_.written.size(); ++checked_) CheckMessage(port_.written[checked_]);
    }

    // Every message on the line is one the link may send, carrying only values it was given.
    void CheckMessage(const std::string& m) {
        FUZZ_CHECK(!m.empty(), "an empty message was written");
        if (m == RestartCommand() || (m.size() == 1 && B(m, 0) == 0xC1)) return;
        if (m.size() == static_cast<size_t>(kBlockBytes) && B(m, 0) == 0) {
            const int block = (B(m, 1) * 256 + B(m, 2)) / 64;
            FUZZ_CHECK(block < kImageBlocks, "block record for block %d", block);
            FUZZ_CHECK((blockMap_[block / 16] >> (block % 16)) & 1, "block %d sent but not marked",
                       block);
            for (int k = 0; k < kBlockBytes; ++k)
                FUZZ_CHECK(B(m, k) == st_->SoftwareImage[block][k],
                           "block %d byte %d differs from the image", block, k);
            return;
        }
        FUZZ_CHECK(m.size() >= 8 && FrameCrcOk(m), "a %zu-byte message without a good CRC",
                   m.size());
        const int function = B(m, 1);
        if (function == 3) {
            for (const std::string& poll : PollReads())
                if (m == poll) return;
            FUZZ_CHECK(false, "a read that is no poll step");
        }
        if (function == 4) {
            const int offset = B(m, 2) * 256 + B(m, 3);
            FUZZ_CHECK(offset % 125 == 0, "dynamic MAC read at offset %d", offset);
            FUZZ_CHECK(m == WithCrc(crcState_, PollMessage(15, offset)),
                       "malformed dynamic MAC read");
            return;
        }
        FUZZ_CHECK(function == 16, "function %d written", function);
        const int count = B(m, 5);
        FUZZ_CHECK(
            m.size() == static_cast<size_t>(9 + 2 * count) && B(m, 4) == 0 && B(m, 6) == 2 * count,
            "write frame of %zu bytes for %d registers", m.size(), count);
        const int mode = B(m, 0), start = B(m, 2) * 256 + B(m, 3);
        for (const RequestRow& row : rows_) {
            if (row.Mode != mode || row.Start != start || row.Count != count) continue;
            bool same = true;
            for (int i = 0; i < count && same; ++i)
                same = row.Data[i] == B(m, 7 + 2 * i) * 256 + B(m, 8 + 2 * i);
            if (same) return;
        }
        FUZZ_CHECK(
            false,
            "a write (address %d, start %d, %d registers) that is no queued row as it stands", mode,
            start, count);
    }

    void CheckAlways() {
        const SwitchState& st = *st_;
        CheckWritten();
        FUZZ_CHECK(ValidStep(st.CommsStep), "CommsStep %d", st.CommsStep);
        FUZZ_CHECK(st.RequestedStep == kNoRequestedStep || st.RequestedStep == initialRequested_,
                   "RequestedStep %d", st.RequestedStep);
        FUZZ_CHECK(st.RxBuffer.size() <= kMaxReplyBytes, "RxBuffer holds %zu bytes",
                   st.RxBuffer.size());
        FUZZ_CHECK(port_.threshold >= 1 && port_.threshold <= SerialPort::kMaxReceiveThreshold,
                   "receive threshold %d", port_.threshold);
        // Bytes arriving while a message waits for the silence must reach the link at once.
        FUZZ_CHECK(!comms_->GapTimerRunning() || port_.threshold == 1,
                   "receive threshold %d while a message waits", port_.threshold);
        FUZZ_CHECK(st.DynamicMacOffset >= 0 && st.DynamicMacOffset <= 65535 &&
                       st.DynamicMacOffset % 125 == 0,
                   "DynamicMacOffset %d", st.DynamicMacOffset);
        FUZZ_CHECK(st.DynamicMacCount >= 0 && st.DynamicMacCount <= 1366, "DynamicMacCount %d",
                   st.DynamicMacCount);
        FUZZ_CHECK(st.LoadSlot >= 0 && st.LoadSlot < 5, "LoadSlot %d", st.LoadSlot);
        FUZZ_CHECK(st.NoReplyCount >= 0 && st.NoReplyCount < 3, "NoReplyCount %d", st.NoReplyCount);
        FUZZ_CHECK(st.RequestIndex >= 0 && st.RequestIndex <= 6, "RequestIndex %d",
                   st.RequestIndex);
        FUZZ_CHECK(st.DownloadTries >= 0 && st.DownloadTries <= 5, "DownloadTries %d",
                   st.DownloadTries);
        FUZZ_CHECK(st.DownloadBlock >= 0 && st.DownloadBlock <= kImageBlocks, "DownloadBlock %d",
                   st.DownloadBlock);
        FUZZ_CHECK(port_.settings == kNormalLine || port_.settings == kLoaderLine,
                   "line settings %s", port_.settings.c_str());
        // The loads change with every once-a-second tick.
        for (const PortTrafficEntry& t : st.PortTraffic) {
            for (int16_t load : t.TxLoad) FUZZ_CHECK(load >= 0 && load <= 100, "TxLoad %d", load);
            for (int16_t load : t.RxLoad) FUZZ_CHECK(load >= 0 && load <= 100, "RxLoad %d", load);
        }
    }

    void CheckTables() {
        const SwitchState& st = *st_;
        for (int p = 0; p < 5; ++p) {
            const double* high = st.MibCounters[p].High.data();
            const double* low = st.MibCounters[p].Low.data();
            for (int k = 0; k < 32; ++k)
                FUZZ_CHECK(high[k] >= 0 && high[k] <= kHalf && low[k] >= 0 && low[k] <= kHalf,
                           "port %d counter %d = %.0f/%.0f", p + 1, k, high[k], low[k]);
            FUZZ_CHECK(high[32] == 0 && low[32] == 0, "counter 32 written");
        }
        const TotalEntry* totals = st.MibTotals.data();
        for (int i = 0; i < 10; ++i)
            FUZZ_CHECK(totals[i].High >= 0 && totals[i].High <= kHalf && totals[i].Low >= 0 &&
                           totals[i].Low <= kHalf,
                       "total %d = %.0f/%.0f", i, totals[i].High, totals[i].Low);
        FUZZ_CHECK(totals[10].High == 0 && totals[10].Low == 0, "total 10 written");
    }

    // Also clears the dynamic MAC entries the input filled, as the next input expects them. Only
    // a reply read at the dynamic MAC step fills them: an input that never reached it has none.
    void CheckAtEnd() {
        SwitchState& st = *st_;
        for (DynamicMacEntry& e : st.DynamicMacList) {
            if (!readLearned_) break;
            if (e.Port == 0 && e.Fid == 0 && e.Address.empty()) continue;
            FUZZ_CHECK(e.Port >= 0 && e.Port <= 7, "dynamic MAC port %d", e.Port);
            FUZZ_CHECK((e.Fid >= 0 && e.Fid <= 15) || e.Fid == 55, "dynamic MAC FID %d", e.Fid);
            FUZZ_CHECK(e.Address.empty() || e.Address.size() == 17, "dynamic MAC address '%s'",
                       e.Address.c_str());
            e = DynamicMacEntry{};
        }
        FUZZ_CHECK(st.UnitName.size() <= 18, "unit name of %zu characters", st.UnitName.size());
        if (!st.UnitName.empty())
            FUZZ_CHECK(st.UnitName.front() != ' ' && st.UnitName.back() != ' ',
                       "unit name not trimmed");
        for (char c : st.UnitName)
            FUZZ_CHECK(c == ' ' || static_cast<uint8_t>(c) > 32,
                       "control character in the unit name");
    }

    FuzzedDataProvider& in_;
    SwitchState* st_;
    static SwitchState& crcState_;
    static const std::vector<std::string>& PollReads();
    static Link& TheLink(SwitchState& st) {
        static Link* link = new Link(st);
        return *link;
    }
    Link& link_;
    test::FakeSerialPort& port_;
    test::FakeClock& clock_;
    test::RecordingHost& host_;
    frmComms* comms_;
    int initialRequested_ = kNoRequestedStep;
    std::array<RequestRow, 6> rows_{};
    decltype(SwitchState::BlockMap) blockMap_{};
    std::vector<int> changedBlocks_;
    size_t checked_ = 0;
    bool readLearned_ = false;  // the link was at the dynamic MAC step at some point
    std::optional<std::chrono::system_clock::time_point> lastReceivedAt_;
};

// CRC tables for building the expected poll messages (kept apart from the state under test).
SwitchState& CrcOnlyState() {
    static SwitchState* s = [] {
        auto* p = new SwitchState;
        BuildCrcTables(*p);
        return p;
    }();
    return *s;
}
SwitchState& Harness::crcState_ = CrcOnlyState();

// The poll cycle's reads (steps 0 to 10) as they go on the line.
const std::vector<std::string>& Harness::PollReads() {
    static const std::vector<std::string> reads = [] {
        std::vector<std::string> r;
        for (int s = 0; s <= step::kTotals; ++s) r.push_back(WithCrc(crcState_, PollMessage(s, 0)));
        return r;
    }();
    return reads;
}

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The harness plays the timers itself, on the fake clock. The real ones still run (the link starts
// and stops them as in the program), and where the link lets pending events run they could go off
// after however long an input took: the same input would not always do the same.
class HoldRealTimers : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::Timer || e->type() == QEvent::ZeroTimerEvent ||
               e->type() == QEvent::SockAct;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The link's timers need an application object, as in the program; its event loop is never
    // run here except where the link itself lets pending events run (reopening the port).
    static QCoreApplication app(*argc, *argv);
    static HoldRealTimers hold;
    app.installEventFilter(&hold);
    qInstallMessageHandler(QuietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Harness h(in);
    h.Run();
    return 0;
}
