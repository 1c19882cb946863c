// The controller software download: restart the controller into its loader, wake the loader at
// the lower line speed, then send the marked blocks of the image one by one.
#include <chrono>

#include "link/Comms.h"
#include "link/Messages.h"
#include "link/Protocol.h"

namespace sw {

namespace {
constexpr int kTryLimit = 5;  // the fifth try is not sent: at most four sends per step

// Time `bytes` take on the line at the loader's speed.
std::chrono::microseconds LoaderWireTime(size_t bytes) {
    return std::chrono::microseconds(static_cast<long long>(bytes) * kBitsPerByte * 1000000 /
                                     kLoaderBaud);
}

bool BlockMarked(const SwitchState& st, int block) {
    return (st.BlockMap[block / 16] >> (block % 16)) & 1;
}
}  // namespace

std::string frmComms::SendDownloadStep() {
    switch (st_.CommsStep) {
        case step::kRestart:
            host_.SetDownloadLabel2("RESETTING SWITCH CONTROLLER");
            st_.CommsStep = step::kWakeLoader;
            st_.DownloadTries = 0;
            return RestartCommand();

        case step::kWakeLoader:
            if (port_.Settings() != kLoaderLine) port_.SetSettings(kLoaderLine);
            if (++st_.DownloadTries >= kTryLimit) {
                EndDownload(false, "CANNOT COMMUNICATE WITH THE SWITCH CONTROLLER",
                            "SOFTWARE DOWNLOAD FAILED (CANNOT COMMUNICATE)");
                return {};
            }
            return std::string(1, static_cast<char>(kLoaderWakeUp));

        case step::kSendBlocks: {
            // The blocks go at the loader's speed too, whatever changed the line meanwhile.
            if (port_.Settings() != kLoaderLine) port_.SetSettings(kLoaderLine);
            if (st_.DownloadBlock < 0) st_.DownloadBlock = 0;
            while (st_.DownloadBlock < kImageBlocks && !BlockMarked(st_, st_.DownloadBlock))
                ++st_.DownloadBlock;
            if (st_.DownloadBlock >= kImageBlocks) {
                EndDownload(true, "", "SOFTWARE DOWNLOAD COMPLETED");
                return {};
            }
            if (++st_.DownloadTries >= kTryLimit) {
                EndDownload(false, "DOWNLOAD RETRY LIMIT REACHED",
                            "SOFTWARE DOWNLOAD FAILED (RETRY LIMIT REACHED)");
                return {};
            }
            std::string block;
            block.reserve(kBlockBytes);
            for (int32_t byte : st_.SoftwareImage[st_.DownloadBlock])
                block.push_back(static_cast<char>(byte));
            return block;
        }
        default:
            return {};
    }
}

// Whatever arrives after the restart command and before the first wake-up byte is not the
// loader's answer (it can only be the controller's reply to the restart, at the old speed).
bool frmComms::DownloadAnswerExpected() const {
    return !(st_.CommsStep == step::kWakeLoader && st_.DownloadTries == 0);
}

// A block's answer is decided by its first byte. Whatever else arrives before the next block
// has crossed the line (the rest of an answer, a line end some loaders add) answers nothing:
// counted as the next block's answer it would let that block pass unheard.
void frmComms::TakeBlockAnswer(const std::string& input) {
    if (clock_.Steady() < run_.blockAnswerFrom) {
        Report(false, input, LinkVerdict::Unexpected);
        return;
    }
    run_.blockAnswerFrom = std::chrono::steady_clock::time_point::max();
    decode_packet(input.substr(0, 1));
    if (input.size() > 1) Report(false, input.substr(1), LinkVerdict::Unexpected);
}

void frmComms::BlockWritten(size_t bytes, std::chrono::steady_clock::time_point sentAt) {
    run_.blockAnswerFrom = sentAt + LoaderWireTime(bytes);
}

void frmComms::DecodeDownloadAnswer(const std::string& message) {
    run_.blockAnswerFrom = std::chrono::steady_clock::time_point::max();
    if (st_.CommsStep == step::kWakeLoader) {
        st_.DownloadTries = 0;
        const std::string code =
            message.size() >= 2 ? std::to_string(static_cast<uint8_t>(message[1])) : "?";
        host_.SetDownloadLabel2("LOCATED SWITCH CONTROLLER CODE = " + code);
        st_.DownloadBlock = 0;
        st_.CommsStep = step::kSendBlocks;
        st_.DownloadStartTime = clock_.Now();
    } else if (st_.CommsStep == step::kSendBlocks) {
        const std::string block = std::to_string(st_.DownloadBlock);
        if (static_cast<uint8_t>(message[0]) == kLoaderAccepted) {
            host_.SetDownloadLabel2("MESSAGE " + block + " ACCEPTED");
            const int maximum = host_.DownloadProgressMaximum();
            int value = host_.DownloadProgressValue();
            if (value < maximum) host_.SetDownloadProgressValue(++value);
            if (maximum > 0)
                host_.SetDownloadLabel3(
                    std::to_string(static_cast<long long>(value) * 100 / maximum) + "%");
            ++st_.DownloadBlock;
            st_.DownloadTries = 0;
        } else {
            host_.SetDownloadLabel2("MESSAGE " + block + " NOT ACCEPTED (" +
                                    std::string(1, message[0]) + ")");
        }
    }
}

void frmComms::EndDownload(bool completed, const std::string& reason, const std::string& status) {
    st_.CommsStep = step::kSettingsFirst;
    if (!completed) st_.DownloadTries = 0;
    SetTimer1Enabled(false);
    if (completed) {
        host_.SetDownloadLabel2(
            "SOFTWARE DOWNLOAD COMPLETED IN " +
            std::to_string(WholeSecondsBetween(st_.DownloadStartTime, clock_.Now())) + " SECONDS");
    } else {
        host_.SetDownloadLabel1(reason);
        host_.SetDownloadLabel2("DOWNLOAD ABORTED!");
    }
    host_.ShowStatus(status);
    if (port_.Settings() != kNormalLine) port_.SetSettings(kNormalLine);
    host_.DownloadEnded();
    st_.RefreshCountdown = 15;
}

}  // namespace sw
