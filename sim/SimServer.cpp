#include "SimServer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sw::sim {

namespace {

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(content.data(), static_cast<std::streamsize>(content.size()));
        f.flush();
        if (!f) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

SimServer::SimServer(SimOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), core_(options_.seed) {
    core_.faults = options_.faults;
    for (int p = 0; p < kPorts; ++p)
        core_.TrafficModel().SetErrorRate(p, static_cast<double>(options_.errorRates[p]));
    if (!options_.stateFile.empty())
        core_.persist = [this](const std::string& text) { return Persist(text); };
}

void SimServer::Print(const std::string& line) { out_ << line << std::endl; }

bool SimServer::Persist(const std::string& text) {
    if (WriteFileAtomically(options_.stateFile, text)) return true;
    err_ << "switchsim: cannot write " << options_.stateFile << "; the save was refused"
         << std::endl;
    return false;
}

bool SimServer::Start() {
    if (!options_.stateFile.empty()) {
        std::ifstream f(options_.stateFile, std::ios::binary);
        if (f) {
            std::stringstream text;
            text << f.rdbuf();
            const auto problems = core_.LoadSaved(text.str());
            if (!problems.empty()) {
                for (const auto& p : problems)
                    err_ << "switchsim: " << options_.stateFile << " " << p << std::endl;
                // Kept aside before the next save rewrites the file.
                const std::string aside = options_.stateFile + ".bad";
                WriteFileAtomically(aside, text.str());
                err_ << "switchsim: bad lines ignored, checksum flags cleared, switch stopped; the "
                        "file is kept as "
                     << aside << std::endl;
            }
        }
    }
    std::string error;
    if (!pty_.Open(options_.dir, options_.port, error)) {
        err_ << "switchsim: " << error << std::endl;
        return false;
    }
    Print("DEVICE " + pty_.Device());
    Print("LINK " + pty_.Link());
    Print("READY");
    return true;
}

namespace {

// Time `bytes` take on the line at `baud`, 10 bits a byte.
std::chrono::microseconds WireTime(size_t bytes, long baud) {
    return std::chrono::microseconds(static_cast<long long>(bytes) * 10 * 1000000 / baud);
}

std::string Micros(std::chrono::steady_clock::duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

}  // namespace

void SimServer::Schedule(const std::vector<std::string>& replies, Clock::time_point now) {
    const OutputTiming& t = options_.timing;
    for (const std::string& reply : replies) {
        Clock::time_point at = std::max(now + std::chrono::milliseconds(t.turnaroundMs), lineFree_);
        std::vector<std::string> parts;
        if (t.burstGapMs > 0 && reply.size() >= 3) {
            const size_t a = reply.size() / 3, b = 2 * reply.size() / 3;
            parts = {reply.substr(0, a), reply.substr(a, b - a), reply.substr(b)};
        } else {
            parts = {reply};
        }
        const long baud = t.pace ? pty_.Baud() : 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) at += std::chrono::milliseconds(t.burstGapMs);
            if (baud <= 0) {
                queue_.push_back({at, parts[i]});
                continue;
            }
            // Wire rate, in pieces of about a millisecond each; a piece shows up at the other end
            // when its last byte has come off the wire.
            const size_t perPiece = std::max<size_t>(1, static_cast<size_t>(baud / 10 / 1000));
            for (size_t k = 0; k < parts[i].size(); k += perPiece) {
                std::string piece = parts[i].substr(k, perPiece);
                at += WireTime(piece.size(), baud);
                queue_.push_back({at, std::move(piece)});
            }
        }
        lineFree_ = at;
        repliedSinceIn_ = true;
    }
}

void SimServer::Flush(Clock::time_point now) {
    while (!queue_.empty() && queue_.front().due <= now) {
        // On a strict line a request already waiting is heard first: it was sent before this
        // late output could be seen, so it is judged by what had been written until then.
        pollfd input{pty_.MasterFd(), POLLIN, 0};
        if (options_.timing.strict && poll(&input, 1, 0) > 0 && (input.revents & POLLIN)) return;
        Piece& p = queue_.front();
        // Taken before the write: the client cannot see the bytes any sooner.
        const Clock::time_point writing = Clock::now();
        const ssize_t n = write(pty_.MasterFd(), p.bytes.data(), p.bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Bytes this process wrote late (it woke late on a busy machine) may cross a request the
        // client sent before it could see them: they do not count for the silence a request
        // must keep. A client that ignores bytes it has seen is still caught by those in time.
        if (n > 0 && writing - p.due > kWriteSlip) {
            lateOut_ = writing;
            lateBy_ = writing - p.due;
        } else if (n > 0) {
            lastOut_ = writing;
        }
        if (n > 0 && static_cast<size_t>(n) < p.bytes.size()) {
            p.bytes.erase(0, static_cast<size_t>(n));
            continue;
        }
        // Written, or nobody is draining the line: then the bytes are lost like on a real wire.
        queue_.pop_front();
    }
}

void SimServer::Hear(std::string bytes, Clock::time_point now) {
    // Bytes after a silence of at least the inter-frame gap, or after a reply, begin a new
    // message.
    const bool begins = lastIn_ + kInterFrameGap <= now || repliedSinceIn_;
    if (begins) {
        repliedSinceIn_ = false;
        // A controller that resets its receiver after sending misses what comes sooner, and
        // hears nothing while it is still sending. (Judged by the times replies were due and the
        // bytes written in time: a late wake-up of this process is not the client's fault.)
        deaf_ = options_.timing.strict && (now < lineFree_ || now < lastOut_ + kInterFrameGap);
        if (deaf_) {
            ++core_.stats.early;
            Print("EARLY request ignored, " + Micros(now - std::max(lastOut_, lineFree_)) +
                  " us after the end of the reply");
        } else if (options_.timing.strict && now < lateOut_ + kInterFrameGap) {
            Print("CROSSED request heard " + Micros(now - lateOut_) +
                  " us after reply bytes written " + Micros(lateBy_) + " us late; not judged");
        }
    }
    lastIn_ = now;
    if (deaf_) return;
    // The loader takes its blocks at the line's speed even on an unpaced line: no loader can
    // answer a block before its last byte has arrived, and the tool relies on that.
    const long baud = options_.timing.pace || core_.InLoader() ? pty_.Baud() : 0;
    if (baud <= 0) {
        Schedule(core_.Receive(bytes), now);
        return;
    }
    // Counted from the first byte: the bytes arrive one after the other at the wire rate.
    inLineFree_ = std::max(now, inLineFree_) + WireTime(bytes.size(), baud);
    incoming_.push_back({inLineFree_, std::move(bytes)});
}

void SimServer::Deliver(Clock::time_point now) {
    while (!incoming_.empty() && incoming_.front().due <= now) {
        const std::string bytes = std::move(incoming_.front().bytes);
        incoming_.pop_front();
        Schedule(core_.Receive(bytes), now);
    }
}

void SimServer::WriteFirmware(const std::vector<uint8_t>& memory) {
    if (options_.firmwareOut.empty()) return;
    if (WriteFileAtomically(options_.firmwareOut, std::string(memory.begin(), memory.end())))
        Print("FIRMWARE " + options_.firmwareOut);
    else
        err_ << "switchsim: cannot write " << options_.firmwareOut << std::endl;
}

void SimServer::Run(const volatile std::sig_atomic_t& stop, int input, int wake) {
    std::string pendingInput;
    Clock::time_point last = Clock::now(), lastByte = last - std::chrono::seconds(1),
                      lastRelease = last;
    while (!stop && !quit_) {
        Clock::time_point now = Clock::now();
        if (now - lastRelease >= std::chrono::milliseconds(250)) {
            pty_.ReleaseClaim();
            lastRelease = now;
        }
        // Short waits while a message may be half in; to the microsecond when bytes are due.
        Clock::time_point next =
            now +
            std::chrono::milliseconds(now - lastByte < std::chrono::milliseconds(100) ? 2 : 20);
        if (!queue_.empty()) next = std::min(next, queue_.front().due);
        if (!incoming_.empty()) next = std::min(next, incoming_.front().due);
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::max(next - now, Clock::duration::zero()));
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                               static_cast<long>(wait.count() % 1000000000)};
        pollfd fds[3] = {{pty_.MasterFd(), POLLIN, 0}, {input, POLLIN, 0}, {wake, POLLIN, 0}};
        ppoll(fds, 3, &timeout, nullptr);

        now = Clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
        if (elapsed.count() > 0) {
            last += elapsed;
            Schedule(core_.Advance(elapsed), now);
        }
        if (fds[0].revents & POLLIN) {
            char buf[4096];
            const ssize_t n = read(pty_.MasterFd(), buf, sizeof buf);
            if (n > 0) {
                lastByte = now;
                Hear(std::string(buf, static_cast<size_t>(n)), now);
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[1024];
            const ssize_t n = read(input, buf, sizeof buf);
            if (n > 0) {
                pendingInput.append(buf, static_cast<size_t>(n));
                size_t eol;
                while ((eol = pendingInput.find('\n')) != std::string::npos) {
                    std::string line = pendingInput.substr(0, eol);
                    pendingInput.erase(0, eol + 1);
                    for (const auto& answer : Command(line)) Print(answer);
                }
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                input = -1;  // no more commands; keep serving the line
            }
        }
        if (fds[2].revents & POLLIN) {
            char buf[64];
            [[maybe_unused]] ssize_t n = read(wake, buf, sizeof buf);
        }
        Deliver(Clock::now());
        Flush(Clock::now());
        if (core_.InLoader() != wasLoader_) {
            wasLoader_ = core_.InLoader();
            const Loader& loader = core_.LoaderState();
            if (wasLoader_) {
                Print("LOADER START");
            } else {
                Print("LOADER END " + std::to_string(loader.AcceptedBlocks()));
                Print("LOADER BLOCKS " + std::to_string(loader.ReceivedBlocks()) +
                      " OUT-OF-ORDER " + std::to_string(loader.OutOfOrderBlocks()));
            }
        }
        if (auto firmware = core_.TakeFirmware()) WriteFirmware(*firmware);
    }
}

std::vector<std::string> SimServer::Command(const std::string& raw) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd.empty()) return {};
    if (auto answer = ApplySettingCommand(line, core_.faults, options_.timing)) return {*answer};
    std::vector<std::string> args;
    for (std::string w; in >> w;) args.push_back(w);
    if (cmd == "dump") {
        if (!args.empty()) return {"ERR dump takes nothing"};
        std::string regs = "REGS";
        for (int r = 0; r <= 300; ++r) regs += " " + std::to_string(core_.Holding(r));
        return {regs, "OK dump"};
    }
    if (cmd == "set") {
        if (args.size() != 2) return {"ERR set takes a register and a value"};
        auto reg = ParseInteger(args[0], 0, kStoredRegisters - 1);
        auto value = ParseInteger(args[1], 0, 0xFFFF);
        if (!reg) return {"ERR set: register must be 0 to " + std::to_string(kStoredRegisters - 1)};
        if (!value) return {"ERR set: value must be 0 to 65535"};
        core_.Set(static_cast<int>(*reg), static_cast<uint16_t>(*value));
        return {"OK set " + std::to_string(*reg) + " " +
                std::to_string(core_.Holding(static_cast<int>(*reg)))};
    }
    if (cmd == "stats") {
        const SimStats& s = core_.stats;
        return {"OK stats requests=" + std::to_string(s.requests) +
                " replies=" + std::to_string(s.replies) + " bad=" + std::to_string(s.badFrames) +
                " lost=" + std::to_string(s.lost) + " early=" + std::to_string(s.early)};
    }
    if (cmd == "errors") {
        auto rate = args.size() == 2 ? ParseErrorRate(args[0], args[1]) : std::nullopt;
        if (!rate)
            return {"ERR errors takes a port 1 to 5 and damaged frames a second 0 to 100000"};
        core_.TrafficModel().SetErrorRate(rate->first, static_cast<double>(rate->second));
        return {"OK errors " + std::to_string(rate->first + 1) + " " +
                std::to_string(rate->second)};
    }
    if (cmd == "mode") return {std::string("OK mode ") + (core_.InLoader() ? "loader" : "normal")};
    if (cmd == "reopen") {
        std::string error;
        queue_.clear();
        incoming_.clear();
        if (!pty_.Reopen(error)) return {"ERR reopen: " + error};
        return {"OK reopen " + pty_.Device()};
    }
    if (cmd == "quit") {
        quit_ = true;
        return {"OK quit"};
    }
    return {"ERR unknown command " + cmd};
}

}  // namespace sw::sim
