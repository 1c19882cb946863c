// A stretch of the port history as CSV: one row per value, "time,port,series,value".
#pragma once

#include <string>

#include "model/PortHistory.h"

namespace sw {

inline constexpr const char* kTxLoadSeries = "TxLoadPercent";
inline constexpr const char* kRxLoadSeries = "RxLoadPercent";
inline constexpr const char* kPerMinuteSuffix = "PerMinute";

// The samples and error minutes in [from, to]. Rows run in time order, then by port: each load
// sample gives the port's TxLoadPercent and RxLoadPercent; each minute gives, at its start, the
// increase of every error counter ("RxCRCErrorPerMinute", ...). Times are local,
// "yyyy-mm-dd hh:mm:ss"; ports are 1 to 5. Gaps have no rows. Lines end with CR LF.
std::string HistoryCsv(const PortHistory& history, TimePoint from, TimePoint to);

// Local time as "yyyy-mm-dd hh:mm:ss".
std::string LocalTimeText(TimePoint t);

}  // namespace sw
