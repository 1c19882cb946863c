/*
 * Runs the simulated controller. Receive splits line bytes into requests with the framer, and
 * Handle dispatches each one by function code to the read and write handlers. Those handlers build
 * replies from the register bank, the traffic counters and the learned MAC table. A matching
 * restart command hands the line to the loader, which then takes every byte until its own Advance
 * reports it done and RestartController resets the controller. Each register change is followed by
 * SyncTable so the table sees which ports carry traffic. OnWire applies the configured faults to
 * outgoing replies, and Advance turns quiet time into the end of a message.
 */
#include "SimCore.h"

#include "ModbusFrame.h"

namespace sw::sim {

namespace {

// Modbus per-request limits: 125 registers read (250 data bytes), 123 registers written, 1968
// coils, keeping every frame within the 256-byte RTU maximum.
constexpr int kMaxReadCount = 125;
constexpr int kMaxWriteCount = 123;
constexpr int kMaxCoils = 1968;

// Address and function code that open every reply; the caller appends the body and WithCrc adds
// the CRC.
std::string Header(uint8_t address, uint8_t function) {
    std::string f;
    f.push_back(static_cast<char>(address));
    f.push_back(static_cast<char>(function));
    return f;
}

}  // namespace

// The fault generator is seeded apart from the traffic model and the table, from a value derived
// from the shared seed that wraps modulo 2^32. The table is synced at once so it matches the
// starting registers.
SimCore::SimCore(uint32_t seed) : traffic_(seed), table_(seed), faultRng_(seed * 7919u + 1) {
    SyncTable();
}

std::array<PortCondition, kPorts> SimCore::Conditions() const {
    std::array<PortCondition, kPorts> c{};
    for (int p = 0; p < kPorts; ++p) {
        // A port carries traffic only while the switch runs, the port is on and it has a link.
        c[p].carrying = regs_.Running() && regs_.PortOn(p) && regs_.PortLinked(p);
        // Mbps times 125000 gives bytes per second, so 100 Mbps is 12500000.
        c[p].bytesPerSecond = regs_.PortMbps(p) * 125000.0;
        c[p].fullDuplex = regs_.PortFullDuplex(p);
    }
    return c;
}

void SimCore::SyncTable() {
    std::array<bool, kPorts> carrying{};
    const auto c = Conditions();
    for (int p = 0; p < kPorts; ++p) carrying[p] = c[p].carrying;
    // Called after register changes and before each input read, so the table works from the
    // current carrying flags and run state.
    table_.Update(carrying, regs_.Running());
}

void SimCore::Set(int reg, uint16_t value) {
    regs_.Set(reg, value);
    SyncTable();
}

std::vector<std::string> SimCore::LoadSaved(const std::string& text) {
    auto errors = regs_.LoadSavedText(text);
    SyncTable();
    return errors;
}

std::optional<std::vector<uint8_t>> SimCore::TakeFirmware() {
    // A moved-from optional stays engaged; the reset makes the next call return nothing, so each
    // image is handed out once.
    auto f = std::move(firmware_);
    firmware_.reset();
    return f;
}

std::string SimCore::Handle(const std::string& frame) {
    // The CRC is checked before anything else, so a damaged frame is counted and gets no reply,
    // whatever its address.
    if (!CrcOk(frame)) {
        ++stats.badFrames;
        return {};
    }
    const uint8_t address = ByteAt(frame, 0), function = ByteAt(frame, 1);
    // Address 0 is the broadcast; 1 and 2 are both answered, and 2 also saves written registers
    // (see WriteRegisters).
    if (address > 2) return {};  // another slave's request
    ++stats.requests;
    // Compared from the function byte on, trailing CRC bytes included; a broadcast copy does not
    // restart.
    if (function == kWriteCoils && frame.substr(1) == kRestartCommand.substr(1) && address != 0) {
        // Restart into the loader; the controller goes quiet instead of answering.
        loader_.Enter();
        // Drops any bytes the framer still holds.
        framer_.Clear();
        return {};
    }
    std::string reply;
    switch (function) {
        case kReadHolding:
        case kReadInput:
            if (address == 0) return {};  // reads are never broadcast
            // Exactly 8 bytes: address, function, start, count and CRC.
            if (frame.size() != 8) {
                reply = ExceptionReply(address, function, kIllegalValue);
                break;
            }
            reply = function == kReadHolding
                        ? ReadHolding(address, WordAt(frame, 2), WordAt(frame, 4))
                        : ReadInput(address, WordAt(frame, 2), WordAt(frame, 4));
            break;
        case kWriteRegisters:
            reply = WriteRegisters(frame);
            break;
        case kWriteCoils:
            reply = WriteCoils(frame);
            break;
        default:
            reply = ExceptionReply(address, function, kIllegalFunction);
            break;
    }
    // Broadcast writes are carried out but never answered.
    return address == 0 ? std::string() : reply;
}

std::string SimCore::ReadHolding(uint8_t address, int start, int count) {
    // The count is checked before the address range, so a bad count gives illegal value even when
    // the range is also wrong.
    if (count < 1 || count > kMaxReadCount)
        return ExceptionReply(address, kReadHolding, kIllegalValue);
    if (start + count > kHoldingEnd) return ExceptionReply(address, kReadHolding, kIllegalAddress);
    std::string r = Header(address, kReadHolding);
    r.push_back(static_cast<char>(2 * count));
    // A counter is read (and cleared) once per request even when both its halves are asked for.
    int takenPort = -1, takenCounter = -1;
    uint32_t taken = 0;
    for (int reg = start; reg < start + count; ++reg) {
        uint16_t v = 0;
        if (reg < kStoredRegisters) {
            v = regs_.Get(reg);
        } else if (reg < kTotalsFirst) {
            // Two registers per counter: register kMibFirst + kMibPerPort + 3 gives port 1,
            // counter 1, high half.
            const int p = (reg - kMibFirst) / kMibPerPort, k = (reg - kMibFirst) % kMibPerPort / 2;
            if (p != takenPort || k != takenCounter) {
                takenPort = p;
                takenCounter = k;
                // A switched-off port's counters are not collected: reported as not valid.
                taken = regs_.PortOn(p) ? (traffic_.TakeCounter(p, k) | 0x40000000u) : 0;
            }
            // Even offsets carry the low 16 bits, odd offsets the high 16 bits, where the
            // 0x40000000 flag lands.
            v = (reg - kMibFirst) % 2 == 0 ? static_cast<uint16_t>(taken & 0xFFFF)
                                           : static_cast<uint16_t>(taken >> 16);
        } else {
            // Past the counters, each register is a drop total indexed from kTotalsFirst.
            v = traffic_.TakeDrops(reg - kTotalsFirst);
        }
        PutWord(r, v);
    }
    return WithCrc(std::move(r));
}

std::string SimCore::ReadInput(uint8_t address, int start, int count) {
    if (count < 1 || count > kMaxReadCount)
        return ExceptionReply(address, kReadInput, kIllegalValue);
    // Resynced first so the table reflects port changes made since the last write.
    SyncTable();
    auto values = table_.Read(start, count);
    // Read gives nothing when the range runs outside the table.
    if (!values) return ExceptionReply(address, kReadInput, kIllegalAddress);
    std::string r = Header(address, kReadInput);
    r.push_back(static_cast<char>(2 * count));
    for (uint16_t v : *values) PutWord(r, v);
    return WithCrc(std::move(r));
}

std::string SimCore::WriteRegisters(const std::string& frame) {
    const uint8_t address = ByteAt(frame, 0);
    // 9 bytes is the shortest frame: seven header bytes and the CRC, with no data.
    if (frame.size() < 9) return ExceptionReply(address, kWriteRegisters, kIllegalValue);
    const int start = WordAt(frame, 2), count = WordAt(frame, 4), bytes = ByteAt(frame, 6);
    // Example: start 10 with count 2 needs byte count 4 and a 13-byte frame.
    if (count < 1 || count > kMaxWriteCount || bytes != 2 * count ||
        frame.size() != static_cast<size_t>(9 + bytes))
        return ExceptionReply(address, kWriteRegisters, kIllegalValue);
    // The refusal fault comes after the format checks, so malformed frames still get illegal
    // value.
    if (faults.refuseWrites)
        return ExceptionReply(address, kWriteRegisters, static_cast<uint8_t>(faults.refuseWrites));
    // Every target is checked before any is written, so a request touching one read-only register
    // changes nothing.
    for (int reg = start; reg < start + count; ++reg)
        if (!RegisterBank::Writable(reg))
            return ExceptionReply(address, kWriteRegisters, kIllegalAddress);
    for (int i = 0; i < count; ++i) regs_.Write(start + i, WordAt(frame, 7 + 2 * i));
    SyncTable();
    // Address 2 also stores the written registers in the saved set; the saved image and checksum
    // flags are kept first to undo the save if persisting fails.
    if (address == 2) {
        const auto before = regs_.SavedImage();
        const uint16_t flags = regs_.Get(kChecksumFlags);
        for (int reg = start; reg < start + count; ++reg) regs_.Save(reg);
        // Without a persist callback the save stays in memory only.
        if (persist && !persist(regs_.SavedText())) {
            // Could not be kept: the settings stay applied but the save did not happen.
            regs_.RestoreSavedImage(before);
            regs_.Set(kChecksumFlags, flags);
            return ExceptionReply(address, kWriteRegisters, kDeviceFailure);
        }
    }
    std::string r = Header(address, kWriteRegisters);
    PutWord(r, static_cast<uint16_t>(start));
    PutWord(r, static_cast<uint16_t>(count));
    return WithCrc(std::move(r));
}

std::string SimCore::WriteCoils(const std::string& frame) {
    const uint8_t address = ByteAt(frame, 0);
    if (frame.size() < 9) return ExceptionReply(address, kWriteCoils, kIllegalValue);
    // Example: 32 coils need 4 data bytes and a 13-byte frame.
    const int count = WordAt(frame, 4), bytes = ByteAt(frame, 6);
    if (count < 1 || count > kMaxCoils || bytes != (count + 7) / 8 ||
        frame.size() != static_cast<size_t>(9 + bytes))
        return ExceptionReply(address, kWriteCoils, kIllegalValue);
    // Even a well-formed request fails here; only the restart command, caught in Handle, has an
    // effect.
    return ExceptionReply(address, kWriteCoils, kIllegalAddress);  // the controller has no coils
}

void SimCore::RestartController() {
    // The image is kept only if the loader accepted at least one block; TakeFirmware hands it out.
    if (loader_.AcceptedBlocks() > 0) firmware_ = loader_.Memory();
    // Registers, traffic and framer are reset, then the table is resynced to the restarted
    // registers.
    regs_.Restart();
    traffic_.Clear();
    framer_.Clear();
    SyncTable();
}

std::vector<std::string> SimCore::OnWire(std::vector<std::string> replies, bool modbus) {
    std::vector<std::string> out;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (auto& r : replies) {
        // Empty strings stand for no reply and are skipped without being counted.
        if (r.empty() || faults.silent) continue;
        // A random draw is made only when the fault is set, so the fault sequence does not advance
        // while a probability is zero.
        if (faults.drop > 0 && chance(faultRng_) < faults.drop) {
            ++stats.lost;
            continue;
        }
        // Loader answers are never corrupted; a corrupted reply is still sent and is counted both
        // as lost and as a reply.
        if (modbus && faults.corrupt > 0 && chance(faultRng_) < faults.corrupt) {
            // Flipping bits of the last byte spoils the CRC without changing the length.
            r.back() ^= 0x5A;
            ++stats.lost;
        }
        ++stats.replies;
        out.push_back(std::move(r));
    }
    return out;
}

// The loader's answers to `bytes`, each followed by the bytes it is set to add. These go as a
// message of their own, so a reader may well see them apart from the answer.
std::vector<std::string> SimCore::LoaderAnswers(const std::string& bytes) {
    std::vector<std::string> out;
    for (auto& answer :
         OnWire(loader_.Receive(bytes, faults.loaderRefuse, faults.loaderSilent), false)) {
        out.push_back(std::move(answer));
        // The trail follows only the answers that survived the drop fault.
        if (!faults.loaderTrail.empty()) out.push_back(faults.loaderTrail);
    }
    return out;
}

std::vector<std::string> SimCore::Receive(const std::string& bytes) {
    // While silent, received bytes neither reset the idle clock nor reach the framer.
    if (faults.silent || bytes.empty()) return {};
    // Each receipt restarts the quiet time that Advance measures.
    idle_ = std::chrono::milliseconds(0);
    if (loader_.Active()) return LoaderAnswers(bytes);
    std::vector<std::string> replies;
    for (const std::string& request : framer_.Feed(bytes)) {
        replies.push_back(Handle(request));
        // Requests framed after the restart in the same batch are not handled.
        if (loader_.Active()) {
            // Whatever followed the restart command belongs to the loader.
            std::string rest = framer_.Silence();
            // Replies from before the restart go out first, as Modbus replies, then the loader's
            // answers.
            auto answers = OnWire(std::move(replies), true);
            for (auto& a : LoaderAnswers(rest)) answers.push_back(std::move(a));
            return answers;
        }
    }
    return OnWire(std::move(replies), true);
}

std::vector<std::string> SimCore::Advance(std::chrono::milliseconds elapsed) {
    std::vector<std::string> replies;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // True only on the call that crosses kSilence: idle 8 ms plus 3 ms elapsed fires once, and the
    // next call, starting at 11 ms, does not.
    const bool silenceNow = idle_ < kSilence && idle_ + elapsed >= kSilence;
    idle_ += elapsed;
    if (loader_.Active()) {
        if (silenceNow) loader_.Silence();
        // Once the loader's quiet time is over, the controller restarts and leaves the loader.
        if (loader_.Advance(seconds)) RestartController();
    } else if (silenceNow && framer_.Pending()) {
        // Bytes left in the framer at the silence are handled as one request, which Handle counts
        // as bad if its CRC fails.
        replies = OnWire({Handle(framer_.Silence())}, true);
    }
    // Traffic and the table move on in loader mode too.
    traffic_.Advance(seconds, Conditions());
    table_.Advance(seconds);
    return replies;
}

}  // namespace sw::sim
