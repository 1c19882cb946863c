/*
 * Hands a write request to the link through the shared state: rows go into the request table,
 * index and count are reset and step 20 is requested; WriteUnderway reads those fields back.
 */
#include "link/Requests.h"

#include <algorithm>

namespace sw {

void QueueRequest(SwitchState& st, const std::vector<RequestRow>& rows) {
    const size_t n = std::min(rows.size(), st.RequestTable.size());
    std::copy_n(rows.begin(), n, st.RequestTable.begin());
    st.RequestIndex = 0;
    st.RequestCount = static_cast<int16_t>(n);
    st.RequestedStep = step::kWrite;
}

void QueueRequest(SwitchState& st, std::initializer_list<RequestRow> rows) {
    QueueRequest(st, std::vector<RequestRow>(rows));
}

bool WriteUnderway(const SwitchState& st) {
    return st.RequestedStep == step::kWrite || st.CommsStep == step::kWrite;
}

}  // namespace sw
