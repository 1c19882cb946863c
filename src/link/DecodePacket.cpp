// Decoding one received message: read replies into the state image, counters and totals, the
// dynamic MAC table, write acknowledgements. Every decoded message sends the next one.
#include "link/Comms.h"
#include "link/Messages.h"
#include "state/RegisterMap.h"
#include "state/UnitName.h"
#include "state/Bits.h"

namespace sw {

namespace {

constexpr double kHalfLimit = 99999999;  // largest value of one half of a counter
constexpr double kHalfModulus = 100000000;
constexpr double kCounterSkip = 10000000;  // a single reading this large is not believed
constexpr int16_t kRefreshesAfterWrite = 15;

void Carry(double& high, double& low) {
    while (low > kHalfLimit) {
        high += 1;
        low -= kHalfModulus;
    }
    if (high > kHalfLimit) {
        high = kHalfLimit;
        low = kHalfLimit;
    }
}

// Whether a reply is long enough to carry what the current step reads from it. A reply that
// is not is treated as no reply at all: nothing is stored and the request is repeated later.
bool LongEnough(const std::string& message, const SwitchState& st) {
    return message.size() >= MeasureReply(message, st.CommsStep, st.DynamicMacOffset).needed;
}

// What a message that reached decoding is to the current step.
LinkVerdict Judge(const std::string& message, int commsStep) {
    const int function = message.size() >= 2 ? static_cast<uint8_t>(message[1]) : -1;
    const int expected = ExpectedFunction(commsStep);
    if (function == (expected | kExceptionBit) && message.size() >= 3)
        return LinkVerdict::Exception;
    if (function != expected) return LinkVerdict::Unexpected;
    return LinkVerdict::Reply;
}

}  // namespace

void frmComms::decode_packet(const std::string& message) {
    // A message RxBytes cannot hold is dropped whole.
    if (message.empty() || message.size() > kMaxReplyBytes) return;

    const bool download = InDownload();
    const int function =
        message.size() >= 2 ? (static_cast<uint8_t>(message[1]) & kFunctionMask) : -1;
    // An exception reply to the poll read in progress: the switch is there, but refuses it.
    const bool refusedRead = !download && message.size() >= kExceptionReplyBytes &&
                             (static_cast<uint8_t>(message[1]) & kExceptionBit) &&
                             function != kWriteMultipleRegisters &&
                             function == ExpectedFunction(st_.CommsStep);
    if (download) {
        if (!DownloadAnswerExpected()) {
            Report(false, message, LinkVerdict::Unexpected);
            return;
        }
        Report(false, message, LinkVerdict::LoaderAnswer);
    } else {
        const LinkVerdict verdict = Judge(message, st_.CommsStep);
        const bool tooShort = !refusedRead && !LongEnough(message, st_);
        if ((tooShort || verdict == LinkVerdict::Unexpected) && AnswersSupersededRequest(message)) {
            // The switch answered in full what it was asked, but the link has moved on since
            // (gone offline, another port): the data are stale and not used. The switch is
            // there, so its silent seconds end, and the current step's request goes out now.
            Report(false, message, LinkVerdict::Superseded);
            st_.NoReplyCount = 0;
            send_packet();
            return;
        }
        if (tooShort) {
            Report(false, message,
                   verdict == LinkVerdict::Exception ? verdict : LinkVerdict::TooShort);
            return;
        }
        Report(false, message, verdict);
    }

    st_.NoReplyCount = 0;
    for (size_t i = 0; i < message.size(); ++i) st_.RxBytes[i] = static_cast<uint8_t>(message[i]);

    if (download) {
        DecodeDownloadAnswer(message);
        send_packet();
        return;
    }

    if (refusedRead) {
        DecodeRefusedRead();
    } else if (function == kReadHoldingRegisters) {
        DecodeRead();
    } else if (function == kReadInputRegisters) {
        if (st_.CommsStep == step::kDynamicMac) DecodeDynamicMac(message);
    } else if (function == kWriteMultipleRegisters) {
        if (st_.CommsStep == step::kWrite) DecodeWriteReply();
    }
    if (!st_.FirstReadPending) host_.RefreshDisplay();
    send_packet();
}

bool frmComms::AnswersSupersededRequest(const std::string& message) const {
    const int sent = run_.sentStep;
    return sent != st_.CommsStep && (IsReadStep(sent) || sent == step::kWrite) &&
           AnswersRequest(message, run_.sentRequest);
}

void frmComms::DecodeRead() {
    // Register i of the reply, high byte first.
    auto value = [this](int i) {
        return st_.RxBytes[kReadHeaderBytes + 2 * i] * 256 +
               st_.RxBytes[kReadHeaderBytes + 1 + 2 * i];
    };
    const int s = st_.CommsStep;
    const int registers = PollRegisterCount(s);
    switch (s) {
        case step::kSettingsFirst:
        case step::kSettingsSecond: {
            const int first =
                s == step::kSettingsFirst ? 0 : PollRegisterCount(step::kSettingsFirst);
            for (int i = 0; i < registers; ++i) st_.SettingsImage[first + i] = value(i);
            break;
        }
        case step::kUnitName: {
            int32_t name[reg::kUnitNameCount];
            for (int i = 0; i < reg::kUnitNameCount; ++i) name[i] = value(i);
            st_.UnitName = UnitNameFromRegisters(name, reg::kUnitNameCount);
            break;
        }
        case step::kStaticMac:
            for (int i = 0; i < registers; ++i) st_.StaticMacImage[i] = value(i);
            break;
        case step::kVlan:
            for (int i = 0; i < registers; ++i) st_.VlanImage[i] = value(i);
            break;
        case step::kCountersPort1:
        case step::kCountersPort1 + 1:
        case step::kCountersPort1 + 2:
        case step::kCountersPort1 + 3:
        case step::kCountersPort5:
            DecodeCounters(s - step::kCountersPort1);
            break;
        case step::kTotals:
            DecodeTotals();
            break;
        default:
            return;  // a read reply while no read is in progress stores nothing
    }
    RefusedReadShown(s) = -1;
    if (s == step::kTotals)
        EndPollCycle();
    else
        ++st_.CommsStep;
}

void frmComms::EndPollCycle() {
    st_.CommsStep = step::kSettingsFirst;
    if (st_.WarmUpCycles > 0) --st_.WarmUpCycles;
    st_.FirstReadPending = false;
}

int& frmComms::RefusedReadShown(int step) {
    const size_t slot = IsPollStep(step) ? static_cast<size_t>(step) : step::kTotals + 1;
    return run_.refusedReadShown[slot];
}

// The switch answered the poll read with an exception. Nothing of the block is stored and the
// cycle goes on; the status line names the read and the code once per run of refusals. While the
// display still waits for its first complete image (the switch coming online), the text would be
// cleared at once, so it waits for the next cycle.
void frmComms::DecodeRefusedRead() {
    const int step = st_.CommsStep;
    const int code = st_.RxBytes[2];
    int& shown = RefusedReadShown(step);
    if (!st_.FirstReadPending && shown != code) {
        host_.ShowStatus("FAILED TO READ " + PollReadSubject(step) +
                         ", ERROR=" + std::to_string(code));
        shown = code;
    }
    if (step == step::kDynamicMac)
        NextDynamicMacBlock();
    else if (step == step::kTotals)
        EndPollCycle();
    else
        ++st_.CommsStep;
}

// The switch reports each counter as the amount since its previous read: two registers, low
// half first; bit 14 of the high register marks the reading valid, bit 15 is not used.
void frmComms::DecodeCounters(int portIndex) {
    MibCounterEntry& c = st_.MibCounters[portIndex];
    PortTrafficEntry& traffic = st_.PortTraffic[portIndex];
    for (int k = 0; k < reg::kCounters; ++k) {
        const int j = kReadHeaderBytes + 4 * k;
        const auto& b = st_.RxBytes;
        const int32_t low = b[j] * 256 + b[j + 1];
        const int32_t high = b[j + 2] * 256 + b[j + 3];
        const double v = JoinWords(high & reg::kCounterHighMask, low);
        const bool valid = TestBit(high, reg::kCounterValidBit);
        if (v >= kCounterSkip) continue;
        if (valid) {
            c.Low[k] += v;
            if (st_.WarmUpCycles == 0) {
                if (k == reg::kRxLowPriorityBytes || k == reg::kRxHighPriorityBytes)
                    traffic.RxByteCount += v;
                if (k == reg::kTxLowPriorityBytes || k == reg::kTxHighPriorityBytes)
                    traffic.TxByteCount += v;
            }
        }
        Carry(c.High[k], c.Low[k]);
    }
}

void frmComms::DecodeTotals() {
    for (int i = 0; i < reg::kTotalsCount; ++i) {
        TotalEntry& t = st_.MibTotals[i];
        t.Low +=
            st_.RxBytes[kReadHeaderBytes + 2 * i] * 256 + st_.RxBytes[kReadHeaderBytes + 1 + 2 * i];
        Carry(t.High, t.Low);
    }
}

// One block of the switch's learned-address table. The block at offset 0 starts with the
// table's status word; every entry is four registers.
void frmComms::DecodeDynamicMac(const std::string& message) {
    const auto& b = st_.RxBytes;
    constexpr int kEntryBytes = 2 * reg::kDynamicMacEntrySize;
    size_t e = kReadHeaderBytes;
    if (st_.DynamicMacOffset == 0) {
        const int w = b[e] * 256 + b[e + 1];
        st_.DynamicMacCount =
            TestBit(w, reg::kDynamicMacEmptyBit)
                ? 0
                : (w & reg::kDynamicMacCountMask) / reg::kDynamicMacCountDivisor + 1;
        e += 2;
    }
    int n = (st_.DynamicMacOffset - 1) / reg::kDynamicMacEntrySize;
    // Only whole entries that lie before the CRC are taken, and only as many as the list holds.
    for (; e + kEntryBytes <= message.size() - kCrcBytes && n < kDynamicMacCapacity;
         e += kEntryBytes, ++n) {
        if (n < 0) continue;
        const int t = b[e + 7];
        DynamicMacEntry& entry = st_.DynamicMacList[n];
        entry.Address = HexByte(b[e + 4]) + ":" + HexByte(b[e + 5]) + ":" + HexByte(b[e + 2]) +
                        ":" + HexByte(b[e + 3]) + ":" + HexByte(b[e]) + ":" + HexByte(b[e + 1]);
        entry.Fid = TestBit(t, reg::kDynamicMacFlagBit) ? reg::kDynamicMacFlaggedFid
                                                        : (t & reg::kDynamicMacFidMask);
        entry.Port = (t & reg::kDynamicMacPortMask) / 16;
    }
    RefusedReadShown(step::kDynamicMac) = -1;
    NextDynamicMacBlock();
}

void frmComms::NextDynamicMacBlock() {
    st_.DynamicMacOffset += reg::kDynamicMacBlock;
    if ((st_.DynamicMacOffset - 1) / reg::kDynamicMacEntrySize > st_.DynamicMacCount)
        st_.DynamicMacOffset = 0;
}

void frmComms::DecodeWriteReply() {
    const RequestRow& row0 = st_.RequestTable[0];
    const std::string subject = AckSubject(st_);
    if (st_.RxBytes[1] & kExceptionBit) {
        host_.ShowStatus(
            std::string(row0.Mode == kModeSave ? "FAILED TO SAVE " : "FAILED TO SEND ") + subject +
            ", ERROR=" + std::to_string(st_.RxBytes[2]));
        EndRequest();
        return;
    }
    ++st_.RequestIndex;
    if (st_.RequestIndex < st_.RequestCount) return;  // the next row goes out now
    if (row0.Mode == kModeSave)
        host_.ShowStatus(subject + " SAVED TO SWITCH");
    else if (row0.Start == reg::kSwitchStatus)
        host_.ShowStatus(subject + " SENT TO SWITCH");
    else
        host_.ShowStatus(subject + " SENT TO SWITCH (NOT SAVED!!!)");
    EndRequest();
}

void frmComms::EndRequest() {
    st_.RequestIndex = 0;
    st_.CommsStep = step::kSettingsFirst;
    st_.RefreshCountdown = kRefreshesAfterWrite;
    st_.FirstReadPending = true;
}

}  // namespace sw
