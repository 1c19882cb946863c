#include "link/Comms.h"

#include <QCoreApplication>
#include <algorithm>

#include "link/Crc.h"
#include "link/Messages.h"
#include "link/Protocol.h"
#include "state/Bits.h"

namespace sw {

namespace {
constexpr int kRetransmitTicks = 10;  // 100 ms ticks: one second without traffic
constexpr int kOfflineSeconds = 3;    // silent seconds before the switch counts as offline
constexpr long long kEditingSeconds = 300;
constexpr int kLoadSlots = 5;
}  // namespace

frmComms::frmComms(SwitchState& st, SerialPort& port, Clock& clock, LinkHost& host, QObject* parent)
    : QObject(parent), st_(st), port_(port), clock_(clock), host_(host) {
    timer1_.setInterval(100);
    timer2_.setInterval(1);
    timer2_.setTimerType(Qt::PreciseTimer);
    timer3_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &frmComms::Timer1_Timer);
    connect(&timer2_, &QTimer::timeout, this, &frmComms::Timer2_Elapsed);
    connect(&timer3_, &QTimer::timeout, this, &frmComms::Timer3_Timer);
    connect(&gapTimer_, &OneShotTimer::timeout, this, &frmComms::GapTimer_Timer);
    port_.SetReceiveHandler([this] { MSComm1_OnComm(); });
}

frmComms::~frmComms() { port_.SetReceiveHandler({}); }

void frmComms::Restart() {
    timer1_.stop();
    timer2_.stop();
    timer2_.setInterval(1);
    timer3_.stop();
    gapTimer_.Stop();
    run_ = RunState{};
}

void frmComms::Form_Load() {
    st_.RequestedStep = step::kSettingsFirst;
    timer3_.start();
}

int frmComms::Open() {
    if (int code = port_.Open()) return code;
    SetTimer1Enabled(true);
    return 0;
}

void frmComms::StartDownload() {
    SetTimer1Enabled(true);
    st_.CommsStep = step::kRestart;
}

void frmComms::SetTimer1Enabled(bool on) {
    if (!on)
        timer1_.stop();
    else if (!timer1_.isActive())
        timer1_.start();
}

bool frmComms::Timer1Enabled() const { return timer1_.isActive(); }

bool frmComms::Timer2Running() const { return timer2_.isActive(); }

bool frmComms::GapTimerRunning() const { return gapTimer_.IsActive(); }

std::chrono::nanoseconds frmComms::GapTimerInterval() const { return gapTimer_.Interval(); }

bool frmComms::InDownload() const { return IsDownloadStep(st_.CommsStep); }

// The step whose reply the received bytes belong to. A download is started by setting step 100
// while a poll's reply may still be on its way: that reply is still taken whole, so that the
// restart command does not go out while the switch is talking.
int frmComms::ReplyStep() const {
    return st_.CommsStep == step::kRestart ? run_.requestStep : st_.CommsStep;
}

bool frmComms::ModbusReplyExpected() const { return !IsDownloadStep(ReplyStep()); }

void frmComms::TakeRxBuffer(std::string& message) {
    message.swap(st_.RxBuffer);
    st_.RxBuffer.clear();
    run_.rxOverlong = false;
}

// Bytes arrived. A buffer that now holds exactly the reply the current step waits for is
// decoded at once; anything else waits for the line to fall silent (Timer2).
void frmComms::MSComm1_OnComm() {
    Receive(port_.TakeInput());
    UpdateReceiveThreshold();
}

void frmComms::Receive(const std::string& input) {
    if (input.empty()) return;
    run_.lastRxAt = clock_.Steady();
    if (st_.CommsStep == step::kSendBlocks) {
        st_.TxTicks = 0;
        TakeBlockAnswer(input);
        return;
    }
    if (run_.rxOverlong || st_.RxBuffer.size() + input.size() > kMaxReplyBytes) {
        // Longer than any reply: nothing of it can be decoded, so keep none of it (only its
        // beginning, to be shown as what it was).
        if (!run_.rxOverlong) KeepOverlong(st_.RxBuffer);
        KeepOverlong(input);
        run_.rxOverlong = true;
        st_.RxBuffer.clear();
    } else {
        st_.RxBuffer += input;
    }
    st_.RxIdleTicks = 0;
    st_.TxTicks = 0;

    if (!run_.rxOverlong && ModbusReplyExpected() &&
        ClassifyReply(st_, st_.RxBuffer, ReplyStep()) == ReplyShape::Complete) {
        std::string message;
        TakeRxBuffer(message);
        timer2_.stop();
        decode_packet(message);
        return;
    }
    StartTimer2();
}

// Timer2 goes off once, at the end of the silence that ends the received bytes (a started reply
// is granted the longer wait), and starts again with every arrival: the silence counts from the
// last one. Arrivals wake the link as the receive threshold allows, and bytes held below it are
// taken when the timer goes off, so no 1 ms ticks are needed to watch the line.
void frmComms::StartTimer2() {
    const bool partial = !run_.rxOverlong && ModbusReplyExpected() &&
                         ClassifyReply(st_, st_.RxBuffer, ReplyStep()) == ReplyShape::Partial;
    timer2_.start(partial ? kPartialEndTicks : kEndTicks);
}

// How many bytes the port may collect before it hands them over: the fewest that can still end
// the reply the link waits for (an exception reply is the shortest; once the header tells the
// length, the rest of it). One while no reply is awaited, a message waits to go out, the bytes
// are no beginning of the reply, or the download exchange runs, so nothing waits unseen there.
int frmComms::ReceiveThreshold() const {
    if (!run_.awaitingReply || !run_.pendingTx.empty() || run_.rxOverlong || !ModbusReplyExpected())
        return 1;
    const std::string& buffer = st_.RxBuffer;
    size_t length = kExceptionReplyBytes;
    if (!buffer.empty()) {
        const size_t frame = MeasureReply(buffer, ReplyStep(), 0).frame;
        if (frame == ReplyLength::kNotThisReply) return 1;
        if (frame != ReplyLength::kHeaderIncomplete) length = frame;
    }
    if (buffer.size() >= length) return 1;
    return static_cast<int>(
        std::min<size_t>(length - buffer.size(), SerialPort::kMaxReceiveThreshold));
}

void frmComms::UpdateReceiveThreshold() { port_.SetReceiveThreshold(ReceiveThreshold()); }

// Timer2 went off. Bytes the port holds below its threshold are taken first: the line was not
// silent. Otherwise the silence lasted the timer's interval: that many 1 ms ticks.
void frmComms::Timer2_Elapsed() {
    if (port_.InputWaiting()) {
        const std::string input = port_.TakeInput();
        if (!input.empty()) {
            Receive(input);
        } else {
            // Enough for the port to hand over on its own, in a moment: the silence restarts.
            st_.RxIdleTicks = 0;
            StartTimer2();
        }
    } else {
        const int ticks = timer2_.interval();
        for (int i = 0; i < ticks && timer2_.isActive(); ++i) Timer2_Timer();
    }
    UpdateReceiveThreshold();
}

void frmComms::Timer2_Timer() {
    ++st_.RxIdleTicks;
    const bool waiting = run_.rxOverlong || !st_.RxBuffer.empty();
    const bool partial = waiting && !run_.rxOverlong && ModbusReplyExpected() &&
                         ClassifyReply(st_, st_.RxBuffer, ReplyStep()) == ReplyShape::Partial;
    if (!waiting) {
        // Nothing waits for its end: the tick has no work until bytes arrive again.
        if (st_.RxIdleTicks >= kEndTicks) st_.RxIdleTicks = 0;
        timer2_.stop();
        return;
    }
    if (st_.RxIdleTicks < (partial ? kPartialEndTicks : kEndTicks)) return;

    st_.RxIdleTicks = 0;
    timer2_.stop();
    const bool overlong = run_.rxOverlong;
    std::string message;
    TakeRxBuffer(message);
    // Broken off or too long: dropped.
    if (overlong) {
        Report(false, run_.overlong, LinkVerdict::TooLong, run_.overlongLength);
        run_.overlong.clear();
        run_.overlongLength = 0;
    } else if (partial) {
        Report(false, message, LinkVerdict::TooShort);
    } else if (InDownload() || check_crc(st_, message)) {
        decode_packet(message);
    } else {
        Report(false, message, message.size() < 4 ? LinkVerdict::TooShort : LinkVerdict::CrcError);
    }
    UpdateReceiveThreshold();
}

void frmComms::Transmit(std::string message) {
    run_.pendingTx = std::move(message);
    GapTimer_Timer();
}

void frmComms::GapTimer_Timer() {
    if (run_.pendingTx.empty()) return;
    UpdateReceiveThreshold();  // while a message waits, every arrival is handed over
    if (port_.InputWaiting()) {
        // Bytes came in that the event loop has not handed over yet: they arrived before now,
        // so a whole silence from now is enough, and by then they have been taken.
        gapTimer_.Start(kInterFrameGap);
        return;
    }
    const auto now = clock_.Steady();
    const auto silentFrom = run_.lastRxAt + kInterFrameGap;
    if (now < silentFrom) {
        gapTimer_.Start(silentFrom - now);
        return;
    }
    gapTimer_.Stop();
    std::string message;
    message.swap(run_.pendingTx);
    if (!port_.IsOpen()) return;  // dropped, as a message built while the port is closed
    Report(true, message, LinkVerdict::Request);
    run_.sentStep = run_.requestStep;
    run_.sentRequest.assign(message, 0, kRequestHeaderBytes);
    UpdateReceiveThreshold();
    port_.Write(message);
    if (ModbusReplyExpected()) port_.ExpectReply(static_cast<int>(ReplyBytesFor(message)));
    if (st_.CommsStep == step::kSendBlocks) BlockWritten(message.size(), now);
}

void frmComms::Reopen() {
    port_.Close();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    if (!port_.IsOpen()) port_.Open();
    run_.reopenPending = !port_.IsOpen();
}

void frmComms::Timer1_Timer() {
    // Bytes the port holds below its threshold arrived before this tick: taken first, as if the
    // port had handed them over.
    if (port_.InputWaiting()) Receive(port_.TakeInput());
    ++st_.TxTicks;
    if (st_.TxTicks >= kRetransmitTicks) {
        if (run_.awaitingReply) Report(false, {}, LinkVerdict::NoReply);
        // During the download exchange its own try limits handle silence; going offline there
        // would leave the line at the loader's speed with the switch out of reach.
        if (!InDownload()) {
            ++st_.NoReplyCount;
            if (st_.NoReplyCount >= kOfflineSeconds) {
                st_.NoReplyCount = 0;
                run_.refusedReadShown.fill(-1);
                host_.GoOffline();
                if (!host_.CommSettingVisible()) Reopen();
            } else if (run_.reopenPending && !host_.CommSettingVisible()) {
                if (!port_.IsOpen()) port_.Open();
                run_.reopenPending = !port_.IsOpen();
            }
        }
        send_packet();
        st_.TxTicks = 0;
    }
    if (st_.EditingEnabled && WholeSecondsBetween(st_.EditTime, clock_.Now()) >= kEditingSeconds) {
        st_.EditingEnabled = false;
        host_.LockCurrentPage();
        st_.RefreshCountdown = 1;
        host_.ShowStatus("EDITING VALUES TIMED OUT");
    }
    UpdateReceiveThreshold();
}

namespace {
int16_t LoadPercent(double bytes, int speed) {
    double load = 0;
    if (speed == 2)
        load = bytes * 0.000008;
    else if (speed == 1)
        load = bytes * 0.00008;
    load = RoundHalfEven(load);
    if (!(load >= 0)) return 0;
    return static_cast<int16_t>(load <= 100 ? load : 100);
}
}  // namespace

void frmComms::Timer3_Timer() {
    if (st_.WarmUpCycles > 0) return;
    if (st_.LoadSlot < 0 || st_.LoadSlot >= kLoadSlots) st_.LoadSlot = 0;
    for (int i = 0; i < 5; ++i) {
        PortTrafficEntry& t = st_.PortTraffic[i];
        t.RxLoad[st_.LoadSlot] = LoadPercent(t.RxByteCount, t.Speed);
        t.RxByteCount = 0;
        t.TxLoad[st_.LoadSlot] = LoadPercent(t.TxByteCount, t.Speed);
        t.TxByteCount = 0;
    }
    if (++st_.LoadSlot >= kLoadSlots) st_.LoadSlot = 0;
    if (loadSampled_) loadSampled_();
}

void frmComms::SetLoadSampleHandler(std::function<void()> handler) {
    loadSampled_ = std::move(handler);
}

}  // namespace sw
