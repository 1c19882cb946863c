// The link: owns the serial port's use and the three timers, sends the message of the current
// step and decodes replies. The handlers are plain methods so tests drive them with a fake clock
// and a fake port; the Qt timers only call them.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "link/LinkHost.h"
#include "link/LinkMessage.h"
#include "platform/OneShotTimer.h"
#include "link/Protocol.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "state/SwitchState.h"

namespace sw {

inline constexpr const char* kNormalLine = "115200,N,8,1";
inline constexpr const char* kLoaderLine = "57600,N,8,1";

class frmComms : public QObject {
    Q_OBJECT
public:
    frmComms(SwitchState& st, SerialPort& port, Clock& clock, LinkHost& host,
             QObject* parent = nullptr);
    ~frmComms() override;

    // Puts the link back as it was made: its timers stopped, no message waiting for the line,
    // nothing of a burst or a reply pending, no refused read reported. The port, the host, the
    // observer and the load handler stay; the shared state is the caller's.
    void Restart();

    // Requests poll step 0 and starts Timer3 (Timer1 is enabled by Open; Timer2 runs only
    // while received bytes are waiting).
    void Form_Load();

    // Opens the serial port (as set up: port number, RTS) and starts the transmit watchdog, so
    // the link polls. Returns the port's failure code, 0 when open.
    int Open();
    // Starts the software download exchange with the image and block map in the state
    // (step 100); the watchdog repeats what the loader does not answer.
    void StartDownload();

    // Message building and decoding.
    void send_packet();
    void decode_packet(const std::string& message);

    // Event handlers.
    void MSComm1_OnComm();
    void Timer1_Timer();
    // One 1 ms tick of Timer2: the silence after the received bytes grows.
    void Timer2_Timer();
    // Timer2 went off: at the end of the silence that ends the received bytes.
    void Timer2_Elapsed();
    void Timer3_Timer();
    // Sends the message that waits for the line's inter-frame silence once that has passed;
    // otherwise sets the gap timer for the rest of it.
    void GapTimer_Timer();

    // The 100 ms transmit watchdog (disabled at load; start-up and the download window enable it).
    void SetTimer1Enabled(bool on);
    bool Timer1Enabled() const;
    // The end-of-reply timer: running only while received bytes wait for their end.
    bool Timer2Running() const;
    // The single-shot timer of a message that waits for the inter-frame silence, and the wait
    // it was last set for (to the microsecond: the silence is not rounded to whole milliseconds).
    bool GapTimerRunning() const;
    std::chrono::nanoseconds GapTimerInterval() const;

    SerialPort& Port() { return port_; }

    // The one listener to the messages on the line (see LinkMessage); empty: nobody listens.
    void SetObserver(LinkObserver observer);
    // Called after every once-a-second load computation of Timer3 (none while the link warms up
    // after the switch was offline); empty: nobody listens.
    void SetLoadSampleHandler(std::function<void()> handler);

    // Silence (1 ms ticks) that ends a received buffer: the line's ordinary gap, and the longer
    // wait granted to a buffer that is still the beginning of the expected reply.
    static constexpr int kEndTicks = 5;
    static constexpr int kPartialEndTicks = 50;
    // Silence the line keeps between the last byte received and the next message sent:
    // 3.5 character times, fixed at 1.75 ms above 19200 baud.
    static constexpr std::chrono::microseconds kInterFrameGap{1750};

private:
    bool InDownload() const;
    int ReplyStep() const;
    bool ModbusReplyExpected() const;
    void TakeRxBuffer(std::string& message);
    void Receive(const std::string& input);
    void StartTimer2();
    int ReceiveThreshold() const;
    void UpdateReceiveThreshold();
    void Reopen();
    // Tells the observer (and the link's log) about a message.
    void Report(bool outgoing, const std::string& bytes, LinkVerdict verdict, size_t length = 0);
    void KeepOverlong(const std::string& bytes);
    // Puts a message on the line once the inter-frame silence has passed (now or by the gap
    // timer); a newer message replaces one still waiting.
    void Transmit(std::string message);

    // Poll, write and dynamic MAC replies.
    void DecodeRead();
    void DecodeCounters(int portIndex);
    void DecodeTotals();
    void DecodeDynamicMac(const std::string& message);
    void NextDynamicMacBlock();
    void EndPollCycle();
    void DecodeRefusedRead();
    // Whether a message that does not suit the current step is the whole reply to the last
    // request sent, for a step the link has since left.
    bool AnswersSupersededRequest(const std::string& message) const;
    int& RefusedReadShown(int step);
    void DecodeWriteReply();
    void EndRequest();
    std::string BuildWrite();

    // The software download exchange.
    std::string SendDownloadStep();
    bool DownloadAnswerExpected() const;
    void DecodeDownloadAnswer(const std::string& message);
    void TakeBlockAnswer(const std::string& input);
    // A block of `bytes` began to leave at `sentAt` (taken before the write: a write that
    // returns late must not make the loader's answer look too early).
    void BlockWritten(size_t bytes, std::chrono::steady_clock::time_point sentAt);
    void EndDownload(bool completed, const std::string& reason, const std::string& status);

    SwitchState& st_;
    SerialPort& port_;
    Clock& clock_;
    LinkHost& host_;
    QTimer timer1_, timer2_, timer3_;
    OneShotTimer gapTimer_;
    LinkObserver observer_;
    std::function<void()> loadSampled_;

    // What the link is in the middle of: all of it as a new link starts (Restart puts it back).
    struct RunState {
        std::string pendingTx;  // the message waiting for the inter-frame silence
        int requestStep = 0;    // the step of the last message sent
        // The last request that went onto the line: its step and first bytes (kRequestHeaderBytes),
        // so that its reply is still known for what it is after the link has moved on.
        int sentStep = -1;
        std::string sentRequest;
        // When the last bytes were received: taken as they are handed over, before anything else.
        std::chrono::steady_clock::time_point lastRxAt =
            std::chrono::steady_clock::time_point::min();
        // A block's answer cannot begin before the block has crossed the line: bytes that come
        // sooner (or while no block is out) trail the previous answer.
        std::chrono::steady_clock::time_point blockAnswerFrom =
            std::chrono::steady_clock::time_point::max();
        bool rxOverlong = false;     // the bytes since the last silence exceed any reply: drop them
        bool reopenPending = false;  // a reopen after silence failed: try again every silent second
        bool awaitingReply = false;  // a request went out and nothing has come back since
        std::string overlong;        // the beginning of an overlong burst, to be shown
        size_t overlongLength = 0;   // its length on the line
        // Per poll read (steps 0 to 10, then 15): the exception code last reported on the status
        // line for it, -1 while its reads are answered.
        std::array<int, step::kTotals + 2> refusedReadShown = NoneShown();

        static constexpr std::array<int, step::kTotals + 2> NoneShown() {
            std::array<int, step::kTotals + 2> shown{};
            shown.fill(-1);
            return shown;
        }
    };
    RunState run_;
};

}  // namespace sw
