// Handing work to the link. Pages, settings files, the update flow, the main window, benchmarks
// and tests use these operations instead of setting the link's variables themselves.
//
// The link holds at most one write request at a time, of up to six rows; a new request replaces
// the one before, even one still being sent. At its next transmission the link sends the rows in
// order (step 20), reports the switch's answer on the status line and goes back to polling.
#pragma once

#include <initializer_list>
#include <vector>

#include "link/Protocol.h"
#include "state/SwitchState.h"

namespace sw {

// Queue `rows` as the request: they become rows 0.. of the request table (the others are left
// as they are), RequestIndex 0, RequestCount the number of rows, RequestedStep 20. At most
// RequestTable.size() rows are taken.
void QueueRequest(SwitchState& st, const std::vector<RequestRow>& rows);
void QueueRequest(SwitchState& st, std::initializer_list<RequestRow> rows);

// True while a write is queued or being sent.
bool WriteUnderway(const SwitchState& st);

// True while the software download exchange runs (steps 100 to 102).
inline bool DownloadRunning(const SwitchState& st) { return IsDownloadStep(st.CommsStep); }

}  // namespace sw
