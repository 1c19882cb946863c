// Decoding one received message: read replies into the state image, counters and totals, the
// dynamic MAC table, write acknowledgements. Every decoded message sends the next one.
#include "link/Comms.h"
#include "link/Messages.h"
#include "state/Bits.h"

namespace sw {

namespace {

constexpr double kHalfLimit = 99999999;  // largest value of one half of a counter
constexpr double kHalfModulus = 100000000;
constexpr double kCounterSkip = 10000000;  // a single reading this large is not believed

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
bool LongEnough(const std::string& message, int function, const SwitchState& st) {
    const size_t n = message.size();
    const bool refusal = n >= 2 && (static_cast<uint8_t>(message[1]) & 0x80);
    switch (function) {
        case 3:
            if (st.CommsStep >= 0 && st.CommsStep <= 10)
                return n >= static_cast<size_t>(3 + 2 * PollRegisterCount(st.CommsStep) + 2);
            return true;
        case 4:
            if (st.CommsStep == 15) return n >= (st.DynamicMacOffset == 0 ? 7u : 5u);
            return true;
        case 16:
            return n >= (refusal ? 5u : 4u);
        default:
            return true;
    }
}

// What a message that reached decoding is to the current step.
LinkVerdict Judge(const std::string& message, int commsStep) {
    const int function = message.size() >= 2 ? static_cast<uint8_t>(message[1]) : -1;
    const int expected = ExpectedFunction(commsStep);
    if (function == (expected | 0x80) && message.size() >= 3) return LinkVerdict::Exception;
    if (function != expected) return LinkVerdict::Unexpected;
    return LinkVerdict::Reply;
}

}  // namespace

void frmComms::decode_packet(const std::string& message) {
    // A message RxBytes cannot hold is dropped whole.
    if (message.empty() || message.size() > kMaxReplyBytes) return;

    const bool download = InDownload();
    const int function = message.size() >= 2 ? (static_cast<uint8_t>(message[1]) & 127) : -1;
    // An exception reply to the poll read in progress: the switch is there, but refuses it.
    const bool refusedRead = !download && message.size() >= 5 &&
                             (static_cast<uint8_t>(message[1]) & 0x80) && function != 16 &&
                             function == ExpectedFunction(st_.CommsStep);
    if (download) {
        if (!DownloadAnswerExpected()) {
            Report(false, message, LinkVerdict::Unexpected);
            return;
        }
        Report(false, message, LinkVerdict::LoaderAnswer);
    } else {
        const LinkVerdict verdict = Judge(message, st_.CommsStep);
        if (!refusedRead && !LongEnough(message, function, st_)) {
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
    } else if (function == 3) {
        DecodeRead();
    } else if (function == 4) {
        if (st_.CommsStep == 15) DecodeDynamicMac(message);
    } else if (function == 16) {
        if (st_.CommsStep == 20) DecodeWriteReply();
    }
    if (!st_.FirstReadPending) host_.RefreshDisplay();
    send_packet();
}

void frmComms::DecodeRead() {
    auto reg = [this](int i) { return st_.RxBytes[3 + 2 * i] * 256 + st_.RxBytes[4 + 2 * i]; };
    const int step = st_.CommsStep;
    switch (step) {
        case 0:
            for (int i = 0; i < 125; ++i) st_.SettingsImage[i] = reg(i);
            break;
        case 1:
            for (int i = 0; i < 34; ++i) st_.SettingsImage[125 + i] = reg(i);
            break;
        case 2: {
            std::string name;
            for (int i = 0; i < 18; ++i) {
                const int v = reg(i);
                name.push_back(v <= 32 || v >= 256 ? ' ' : static_cast<char>(v));
            }
            const size_t first = name.find_first_not_of(' ');
            st_.UnitName = first == std::string::npos
                               ? ""
                               : name.substr(first, name.find_last_not_of(' ') - first + 1);
            break;
        }
        case 3:
            for (int i = 0; i < 34; ++i) st_.StaticMacImage[i] = reg(i);
            break;
        case 4:
            for (int i = 0; i < 34; ++i) st_.VlanImage[i] = reg(i);
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            DecodeCounters(step - 5);
            break;
        case 10:
            DecodeTotals();
            break;
        default:
            return;  // a read reply while no read is in progress stores nothing
    }
    RefusedReadShown(step) = -1;
    if (step == 10)
        EndPollCycle();
    else
        ++st_.CommsStep;
}

void frmComms::EndPollCycle() {
    st_.CommsStep = 0;
    if (st_.WarmUpCycles > 0) --st_.WarmUpCycles;
    st_.FirstReadPending = false;
}

int& frmComms::RefusedReadShown(int step) {
    const size_t slot = step >= 0 && step <= 10 ? static_cast<size_t>(step) : 11;
    return refusedReadShown_[slot];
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
    if (step == 15)
        NextDynamicMacBlock();
    else if (step == 10)
        EndPollCycle();
    else
        ++st_.CommsStep;
}

// The switch reports each counter as the amount since its previous read: two registers, low
// half first; bit 14 of the high register marks the reading valid, bit 15 is not used.
void frmComms::DecodeCounters(int portIndex) {
    MibCounterEntry& c = st_.MibCounters[portIndex];
    PortTrafficEntry& traffic = st_.PortTraffic[portIndex];
    for (int k = 0; k < 32; ++k) {
        const int j = 3 + 4 * k;
        const auto& b = st_.RxBytes;
        const double v = JoinWords((b[j + 2] & 63) * 256 + b[j + 3], b[j] * 256 + b[j + 1]);
        const bool valid = b[j + 2] & 64;
        if (v >= kCounterSkip) continue;
        if (valid) {
            c.Low[k] += v;
            if (st_.WarmUpCycles == 0) {
                if (k == 0 || k == 1) traffic.RxByteCount += v;
                if (k == 20 || k == 21) traffic.TxByteCount += v;
            }
        }
        Carry(c.High[k], c.Low[k]);
    }
}

void frmComms::DecodeTotals() {
    for (int i = 0; i < 10; ++i) {
        TotalEntry& t = st_.MibTotals[i];
        t.Low += st_.RxBytes[3 + 2 * i] * 256 + st_.RxBytes[4 + 2 * i];
        Carry(t.High, t.Low);
    }
}

// One block of the switch's learned-address table. The block at offset 0 starts with the
// table's status word; every entry is four registers.
void frmComms::DecodeDynamicMac(const std::string& message) {
    const auto& b = st_.RxBytes;
    size_t e = 3;
    if (st_.DynamicMacOffset == 0) {
        const int w = b[3] * 256 + b[4];
        st_.DynamicMacCount = (w & 0x1000) ? 0 : (w & 4095) / 3 + 1;
        e = 5;
    }
    int n = (st_.DynamicMacOffset - 1) / 4;
    // Only whole entries that lie before the CRC are taken, and only as many as the list holds.
    for (; e + 8 <= message.size() - 2 && n < kDynamicMacCapacity; e += 8, ++n) {
        if (n < 0) continue;
        const int t = b[e + 7];
        DynamicMacEntry& entry = st_.DynamicMacList[n];
        entry.Address = HexByte(b[e + 4]) + ":" + HexByte(b[e + 5]) + ":" + HexByte(b[e + 2]) +
                        ":" + HexByte(b[e + 3]) + ":" + HexByte(b[e]) + ":" + HexByte(b[e + 1]);
        entry.Fid = (t & 0x80) ? 55 : (t & 15);
        entry.Port = (t & 112) / 16;
    }
    RefusedReadShown(15) = -1;
    NextDynamicMacBlock();
}

void frmComms::NextDynamicMacBlock() {
    st_.DynamicMacOffset += 125;
    if ((st_.DynamicMacOffset - 1) / 4 > st_.DynamicMacCount) st_.DynamicMacOffset = 0;
}

void frmComms::DecodeWriteReply() {
    const RequestRow& row0 = st_.RequestTable[0];
    const std::string subject = AckSubject(st_);
    if (st_.RxBytes[1] & 0x80) {
        host_.ShowStatus(std::string(row0.Mode == 2 ? "FAILED TO SAVE " : "FAILED TO SEND ") +
                         subject + ", ERROR=" + std::to_string(st_.RxBytes[2]));
        EndRequest();
        return;
    }
    ++st_.RequestIndex;
    if (st_.RequestIndex < st_.RequestCount) return;  // the next row goes out now
    if (row0.Mode == 2)
        host_.ShowStatus(subject + " SAVED TO SWITCH");
    else if (row0.Start == 1)
        host_.ShowStatus(subject + " SENT TO SWITCH");
    else
        host_.ShowStatus(subject + " SENT TO SWITCH (NOT SAVED!!!)");
    EndRequest();
}

void frmComms::EndRequest() {
    st_.RequestIndex = 0;
    st_.CommsStep = 0;
    st_.RefreshCountdown = 15;
    st_.FirstReadPending = true;
}

}  // namespace sw
