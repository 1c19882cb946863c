// Telling the observer and the link's log what went over the line.

#include "link/Comms.h"
#include "link/LinkLog.h"
#include "link/Protocol.h"

namespace sw {

namespace {

// The number of the block about to be sent among the marked blocks (from 1), and their count.
void BlockPosition(const SwitchState& st, int& block, int& blocks) {
    block = blocks = 0;
    for (int b = 0; b < kImageBlocks; ++b) {
        if (!((st.BlockMap[b / 16] >> (b % 16)) & 1)) continue;
        ++blocks;
        if (b <= st.DownloadBlock) ++block;
    }
}

}  // namespace

void frmComms::SetObserver(LinkObserver observer) { observer_ = std::move(observer); }

void frmComms::Report(bool outgoing, const std::string& bytes, LinkVerdict verdict, size_t length) {
    run_.awaitingReply = outgoing;
    const bool logging = lcLink().isDebugEnabled();
    if (!observer_ && !logging) return;

    LinkMessage m;
    m.time = clock_.Now();
    m.outgoing = outgoing;
    m.bytes = bytes;
    m.length = length ? length : bytes.size();
    m.verdict = verdict;
    m.step = verdict == LinkVerdict::Superseded ? run_.sentStep : st_.CommsStep;
    if (outgoing && m.step == step::kSendBlocks) BlockPosition(st_, m.block, m.blocks);
    if (logging)
        qCDebug(lcLink).noquote() << (outgoing ? "Tx" : "Rx") << "step" << m.step
                                  << VerdictName(verdict) << m.length
                                  << "bytes:" << QByteArray::fromStdString(m.bytes).toHex(' ');
    if (observer_) observer_(m);
}

void frmComms::KeepOverlong(const std::string& bytes) {
    run_.overlongLength += bytes.size();
    if (run_.overlong.size() < kShownOverlongBytes)
        run_.overlong.append(bytes, 0, kShownOverlongBytes - run_.overlong.size());
}

}  // namespace sw
