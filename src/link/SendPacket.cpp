// Building and sending the message of the current step.
#include "link/Comms.h"
#include "link/Crc.h"
#include "link/Messages.h"
#include "link/Protocol.h"

namespace sw {

void frmComms::send_packet() {
    // A step asked for while the download exchange runs waits for its end: switching away
    // in the middle would leave the controller in its loader and the line at the loader's speed.
    if (st_.RequestedStep != kNoRequestedStep && !InDownload()) {
        st_.CommsStep = st_.RequestedStep;
        st_.RequestedStep = kNoRequestedStep;
    }

    std::string message;
    const int step = st_.CommsStep;
    if (IsReadStep(step)) {
        message = WithCrc(st_, PollMessage(step, st_.DynamicMacOffset));
        st_.TxTicks = 0;
    } else if (step == step::kWrite) {
        message = BuildWrite();
        st_.TxTicks = 0;
    } else if (IsDownloadStep(step)) {
        message = SendDownloadStep();
    }

    if (message.empty() || !port_.IsOpen()) return;
    run_.requestStep = step;
    Transmit(std::move(message));
}

// The write of row RequestIndex. A row that cannot be put on the line as it stands (address
// byte, register count or a value out of range) ends its request with a report instead of
// reaching the switch as made-up bytes; the poll cycle then carries on at step 0.
std::string frmComms::BuildWrite() {
    const bool indexOk =
        st_.RequestIndex >= 0 && st_.RequestIndex < static_cast<int>(st_.RequestTable.size());
    if (!indexOk || !IsSendableRow(st_.RequestTable[st_.RequestIndex])) {
        const bool save = st_.RequestTable[0].Mode == kModeSave;
        host_.ShowStatus(std::string(save ? "FAILED TO SAVE " : "FAILED TO SEND ") +
                         AckSubject(st_) + ", INVALID VALUES");
        EndRequest();
        return WithCrc(st_, PollMessage(st_.CommsStep, st_.DynamicMacOffset));
    }
    if (st_.EditingEnabled) st_.EditTime = clock_.Now();
    return WithCrc(st_, WriteMessage(st_.RequestTable[st_.RequestIndex]));
}

}  // namespace sw
