/*
 * Converts between the settings image and the Rate Limit page. Each port has four rates, each a
 * 12-bit count split between a low-byte register and a shared high-nibble register. The enable and
 * disregard-priority bits sit in a rate control register, and the priority class in control
 * register 0. DecodeRateLimit and EncodeRateLimit share the kPlaces table, so both walk the rates
 * in RateKind order, and the encode copies all 96 registers first and overwrites only these
 * fields. The text helpers turn counts into Mbps for display and parse typed Mbps back into
 * counts.
 */
#include "model/RateLimitModel.h"

#include "state/Bits.h"
#include "state/Numbers.h"
#include "state/RegisterMap.h"

namespace sw::model {

namespace {

// Where each rate of a port lives, in the order of RateKind.
struct RatePlace {
    int low;          // register of the count's low 8 bits
    int high;         // register of its high 4 bits
    bool highNibble;  // high 4 bits in bits 4..7 (low priority) instead of 0..3
    int enableBit;    // in the rate control register
};
// Each direction's high and low priority rates share one high register: the high-priority count
// keeps bits 0..3 and the low-priority count bits 4..7.
constexpr RatePlace kPlaces[4] = {
    {reg::kTxHighRateLow, reg::kTxRateHigh, false, reg::kTxHighEnableBit},
    {reg::kTxLowRateLow, reg::kTxRateHigh, true, reg::kTxLowEnableBit},
    {reg::kRxHighRateLow, reg::kRxRateHigh, false, reg::kRxHighEnableBit},
    {reg::kRxLowRateLow, reg::kRxRateHigh, true, reg::kRxLowEnableBit},
};

// `kind` follows the same order as kPlaces and RateKind and is not range-checked.
Rate& RateOf(RatePortSettings& p, int kind) {
    Rate* rates[] = {&p.txHigh, &p.txLow, &p.rxHigh, &p.rxLow};
    return *rates[kind];
}
const Rate& RateOf(const RatePortSettings& p, int kind) {
    // Reuses the mutable overload and hands the result back as const.
    return RateOf(const_cast<RatePortSettings&>(p), kind);
}

}  // namespace

std::string PriorityText(Priority p) {
    switch (p) {
        case Priority::Diffserv:
            return "Diffser";
        case Priority::Ieee8021p:
            return "802.1p";
        case Priority::PortBased:
            return "Port Based";
        case Priority::None:
            return "None";
    }
    return "";
}

RateLimitSettings DecodeRateLimit(const SwitchState& image) {
    const auto& r = image.SettingsImage;
    RateLimitSettings s;
    // Flow control is decoded from one register only, though the encode below writes it into every
    // port's rate control register.
    s.flowControl = TestBit(r[reg::kRateFlowControlShown], reg::kRateFlowControlBit);
    for (int p = 0; p < reg::kPorts; ++p) {
        RatePortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        const int32_t control = r[base + reg::kRateControl];
        port.txDisregardPriority = TestBit(control, reg::kTxDisregardPriorityBit);
        port.rxDisregardPriority = TestBit(control, reg::kRxDisregardPriorityBit);
        for (int k = 0; k < 4; ++k) {
            const RatePlace& at = kPlaces[k];
            const int32_t high = r[base + at.high];
            Rate& rate = RateOf(port, k);
            // Twelve-bit count: with high register 0x35, the high-priority rate takes 5 * 256 plus
            // its low byte, and the low-priority rate takes 0x30 * 16 = 768 plus its own low byte.
            rate.count =
                (at.highNibble ? (high & 0xF0) * 16 : (high & 0x0F) * 256) + r[base + at.low];
            rate.enabled = TestBit(control, at.enableBit);
        }
        const int32_t cls = r[base + reg::kPortControl0];
        // When several class bits are set, port based wins over Diffserv, which wins over 802.1p;
        // with none set the result is None.
        port.priority = TestBit(cls, reg::kPriorityPortBasedBit)  ? Priority::PortBased
                        : TestBit(cls, reg::kPriorityDiffservBit) ? Priority::Diffserv
                        : TestBit(cls, reg::kPriority8021pBit)    ? Priority::Ieee8021p
                                                                  : Priority::None;
    }
    return s;
}

RequestRow EncodeRateLimit(const RateLimitSettings& s, const SwitchState& image, int16_t mode) {
    RequestRow row;
    auto& d = row.Data;
    for (int r = 0; r < reg::kSettingsCount; ++r) d[r] = image.SettingsImage[r];

    for (int p = 0; p < reg::kPorts; ++p) {
        const RatePortSettings& port = s.ports[p];
        const int base = reg::PortBase(p);
        int32_t control = d[base + reg::kRateControl];
        // Both flow control bits follow the one global setting on each port.
        control = PutBit(control, reg::kRateFlowControlBit, s.flowControl);
        control = PutBit(control, reg::kRateFlowControlBit2, s.flowControl);
        control = PutBit(control, reg::kTxDisregardPriorityBit, port.txDisregardPriority);
        control = PutBit(control, reg::kRxDisregardPriorityBit, port.rxDisregardPriority);
        for (int k = 0; k < 4; ++k) {
            const RatePlace& at = kPlaces[k];
            const Rate& rate = RateOf(port, k);
            // Only the low byte goes here; the remaining bits are packed into the shared register
            // below.
            d[base + at.low] = rate.count & 0xFF;
            control = PutBit(control, at.enableBit, rate.enabled);
        }
        // The shared registers hold the high bits of both rates, nothing else.
        d[base + reg::kTxRateHigh] =
            ((port.txHigh.count / 256) & 0x0F) | (port.txLow.count / 256) * 16;
        d[base + reg::kRxRateHigh] =
            ((port.rxHigh.count / 256) & 0x0F) | (port.rxLow.count / 256) * 16;
        d[base + reg::kRateControl] = control;

        int32_t& cls = d[base + reg::kPortControl0];
        // An empty priority leaves the class bits as read. Otherwise all three are cleared and at
        // most one is set again, so None leaves them all clear.
        if (port.priority) {
            cls = ClearBit(
                ClearBit(ClearBit(cls, reg::kPriorityPortBasedBit), reg::kPriorityDiffservBit),
                reg::kPriority8021pBit);
            switch (*port.priority) {
                case Priority::PortBased:
                    cls = SetBit(cls, reg::kPriorityPortBasedBit);
                    break;
                case Priority::Ieee8021p:
                    cls = SetBit(cls, reg::kPriority8021pBit);
                    break;
                case Priority::Diffserv:
                    cls = SetBit(cls, reg::kPriorityDiffservBit);
                    break;
                case Priority::None:
                    break;
            }
        }
    }
    row.Mode = mode;
    row.Start = reg::kSettingsStart;
    row.Count = reg::kSettingsCount;
    return row;
}

Fields Describe(const RateLimitSettings& s) {
    Fields out{{"Flow control", OnOff(s.flowControl)}};
    for (int p = 0; p < reg::kPorts; ++p) {
        const RatePortSettings& port = s.ports[p];
        const std::string n = "Port " + std::to_string(p + 1) + " ";
        for (int k = 0; k < 4; ++k) {
            const Rate& rate = RateOf(port, k);
            const std::string name = n + RateName(static_cast<RateKind>(k));
            // Shown exactly through ExactMbpsText, not rounded.
            out.push_back({name, ExactMbpsText(rate.count) + " Mbps"});
            out.push_back({name + " enabled", OnOff(rate.enabled)});
        }
        out.push_back({n + "TX disregard priority", OnOff(port.txDisregardPriority)});
        out.push_back({n + "RX disregard priority", OnOff(port.rxDisregardPriority)});
        out.push_back({n + "priority", port.priority ? PriorityText(*port.priority) : ""});
    }
    return out;
}

std::string MbpsText(int32_t count) {
    // Whole Mbps, rounded half to even.
    return std::to_string(static_cast<int64_t>(RoundHalfEven(count / kRateCountsPerMbps)));
}

std::string ExactMbpsText(int32_t count) {
    // count * 32 kbit/s = count * 0.032 Mbps: whole Mbps and thousandths, exactly.
    const int64_t thousandths = int64_t{count} * 32;
    const bool negative = thousandths < 0;
    const int64_t magnitude = negative ? -thousandths : thousandths;
    // Sign and magnitude are split so that the remainder below is never negative.
    std::string out = (negative ? "-" : "") + std::to_string(magnitude / 1000);
    int64_t fraction = magnitude % 1000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 3 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    return out;
}

bool ParseRate(const std::string& text, int32_t& count) {
    double mbps = 0;
    // Unparsable text and negative values are refused; on any refusal, `count` is left untouched.
    if (!ParseDecimal(text, mbps) || mbps < 0) return false;
    const double n = RoundHalfEven(mbps * kRateCountsPerMbps);
    // The limit is checked after rounding half to even, so a typed value just over it can still
    // round down into range.
    if (n > kMaxRateCount) return false;
    count = static_cast<int32_t>(n);
    return true;
}

std::string RateName(RateKind kind) {
    switch (kind) {
        case RateKind::TxHigh:
            return "TX high priority rate";
        case RateKind::TxLow:
            return "TX low priority rate";
        case RateKind::RxHigh:
            return "RX high priority rate";
        case RateKind::RxLow:
            return "RX low priority rate";
    }
    return "";
}

std::string RateRefusal(int port, RateKind kind, const std::string& text) {
    // `port` is printed as passed, without adding one.
    return "Port " + std::to_string(port) + ": " + RateName(kind) + " \"" + text +
           "\" is not a number of Mbps from 0 to 131.04.";
}

}  // namespace sw::model
