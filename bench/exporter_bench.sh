#!/usr/bin/env bash
# The exporter's processor time while it polls the simulated switch at the wire rate and
# serves one scrape a second (goal: under 3 % of a core).
#
# Usage: bench/exporter_bench.sh [--seconds S]     (default 60)
# Builds switchctl and switchsim into build-bench/ (Release), or uses the programs of the build
# folder named by BUILD_DIR. The simulator sends its replies at 115200 baud (--pace), so the poll
# cycle runs as on a real line; the processor time is read from /proc for the exporter's process
# alone, from its utime and stime over the measured window.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds S]" >&2; exit 2 ;;
    esac
done
source scripts/deps.sh
source scripts/harness.sh
need_packages "${BUILD_PACKAGES[@]}" curl bc
if [ -n "${BUILD_DIR:-}" ]; then
    bin=$(cd "$BUILD_DIR" && pwd)/bin
else
    build_release build-bench switchctl switchsim
    bin=$PWD/build-bench/bin
fi

harness_begin exporter-bench
start_sim "$bin/switchsim" "$tmp" --pace

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$tmp" && exec "$bin/switchctl" --port 1 exporter --listen "127.0.0.1:$port") >"$tmp/exporter.out" 2>&1 &
exporter=$!
pids+=($exporter)
url=http://127.0.0.1:$port/metrics
for _ in $(seq 150); do curl -sf "$url" 2>/dev/null | grep -q '^switch_up{.*} 1$' && break; sleep 0.1; done
curl -sf "$url" | grep -q '^switch_up{.*} 1$' || { cat "$tmp/exporter.out" >&2; echo "the exporter did not reach the switch" >&2; exit 1; }
sleep 3 # past the warm-up cycles

cycles() { curl -sf "$url" | awk '$1 == "switch_poll_cycles_total" {print $2}'; }
hz=$(getconf CLK_TCK)
c0=$(cycles)
t0=$(proc_ticks "$exporter")
start=$(date +%s.%N)
scrapes=0
failed=0
for i in $(seq "$seconds"); do
    next=$(echo "$start + $i" | bc)
    if curl -sf -o /dev/null "$url"; then scrapes=$((scrapes + 1)); else failed=$((failed + 1)); fi
    now=$(date +%s.%N)
    wait_s=$(echo "$next - $now" | bc)
    case $wait_s in -*) ;; *) sleep "$wait_s" ;; esac
done
t1=$(proc_ticks "$exporter")
end=$(date +%s.%N)
c1=$(cycles)
elapsed=$(echo "$end - $start" | bc -l)
cpu=$(echo "($t1 - $t0) / $hz / $elapsed * 100" | bc -l)
rate=$(echo "($c1 - $c0) / $elapsed" | bc -l)
rss=$(proc_kb "$exporter" VmRSS)
printf 'exporter benchmark: %.0f s, %d scrapes (%d failed), %.2f poll cycles a second\n' "$elapsed" "$scrapes" "$failed" "$rate"
printf 'processor time: %.2f %% of a core (goal: under 3 %%)\n' "$cpu"
printf 'resident memory: %d kB; load average: %s\n' "$rss" "$(cut -d' ' -f1-3 /proc/loadavg)"
awk -v c="$cpu" 'BEGIN {exit !(c < 3)}' && echo "PASS" || { echo "FAIL: over 3 % of a core"; exit 1; }
