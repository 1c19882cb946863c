#include "state/Counters.h"

namespace sw {

void ClearCounters(SwitchState& st) {
    for (auto& port : st.MibCounters) {
        // Each port's 32 counters, both halves.
        for (int k = 0; k <= 31; ++k) {
            port.Low[k] = 0;
            port.High[k] = 0;
        }
    }
    for (int i = 0; i <= 9; ++i) {
        st.MibTotals[i].Low = 0;
        st.MibTotals[i].High = 0;
    }
    // Five ports, five load samples each, sent and received.
    for (int p = 0; p <= 4; ++p) {
        for (int slot = 0; slot <= 4; ++slot) {
            st.PortTraffic[p].TxLoad[slot] = 0;
            st.PortTraffic[p].RxLoad[slot] = 0;
        }
    }
}

}  // namespace sw
