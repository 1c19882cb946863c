#!/usr/bin/env bash
# The display benchmark: the real program (Release build) polls the simulated switch answering at
# the wire rate, on a virtual screen, and shows each of its seven pages in turn, the way a user
# would (keyboard on the tab strip). For each page it reports the program's processor time over
# a fixed window as a percentage of one core (its own user and system time from /proc, not the
# machine's load), its resident memory, the X server's processor time (it copies what the program
# paints to the screen) and the simulator's request rate (the poll goes on at the line's pace).
# Goals: under 3 % of a core on every page, under 60 MB resident.
#
# Usage: bench/display_bench.sh [--seconds S] [--settle S] [--warmup S] [--rounds N] [--shots DIR]
#   --seconds S  length of each page's window (default 20)
#   --settle S   time on a page before its window starts (default 3)
#   --warmup S   time after the program comes online before the first page (default 10)
#   --rounds N   go through the seven pages N times (default 1); a table per round, then per
#                page the median and the highest figure of the rounds
#   --shots DIR  save a screenshot of each page there (default: none)
# BENCH_BUILD_DIR names the build folder (default build-bench); BENCH_BIN names a folder with
# switchconfig and switchsim already built, to measure those instead (two builds side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=20
settle=3
warmup=10
rounds=1
shots=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --shots) shots=$2; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

source scripts/deps.sh
source scripts/harness.sh
need_packages "${BUILD_PACKAGES[@]}" "${SCREEN_PACKAGES[@]}"
build="${BENCH_BUILD_DIR:-build-bench}"
if [ -n "${BENCH_BIN:-}" ]; then
    bin=$(cd "$BENCH_BIN" && pwd)
else
    build_release "$build" switchconfig switchsim
    bin=$root/$build/bin
fi
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)

harness_begin display-bench
# The simulated switch at the wire rate, on port 1 of the program's folder.
printf 'CommPort =1\r\n' >"$tmp/settings.ini"
start_sim "$bin/switchsim" "$tmp" --pace
start_screen 1280x800
(cd "$tmp" && exec "$bin/switchconfig") >"$tmp/app.log" 2>&1 &
app=$!
pids+=($app)
wait_polling || { echo "The program did not come online with the simulated switch."; exit 1; }
sleep "$warmup"

# The main window is the visible one (the splash has gone); the tab strip has the focus.
window=$(xdotool search --onlyvisible --name "5183-ET Managed Switch" | tail -1)
[ -n "$window" ] || { echo "The main window is not on the screen."; exit 1; }
xdotool windowfocus --sync "$window"

hz=$(getconf CLK_TCK)
pages=("Overview" "802.1Q VLAN" "Rate Limit" "Mirroring" "MIB Counters" "Static MAC" "Dynamic MAC")
echo "$bin/switchconfig; switchsim --pace, Xvfb 1280x800; ${seconds} s per page after ${settle} s on it;" \
    "${rounds} round(s) through the pages"
echo "$(nproc) cores; at start: $(uptime | sed 's/^ *//')"
results=$tmp/results  # page number, % of a core, RSS MB
for round in $(seq "$rounds"); do
    echo "round $round (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    printf '%-14s %10s %10s %12s %10s\n' "page" "% of core" "RSS MB" "X server %" "requests/s"
    for i in "${!pages[@]}"; do
        # Back from the last page to the first, then right, page by page.
        if [ "$i" -eq 0 ]; then
            [ "$round" -gt 1 ] && for _ in $(seq $((${#pages[@]} - 1))); do
                xdotool key --window "$window" Left
            done
        else
            xdotool key --window "$window" Right
        fi
        sleep "$settle"
        [ -n "$shots" ] && [ "$round" -eq 1 ] && import -window root "$shots/page$i.png"
        r0=$(sim_requests)
        a0=$(proc_ticks "$app")
        x0=$(proc_ticks "$xvfb")
        t0=$(date +%s.%N)
        sleep "$seconds"
        a1=$(proc_ticks "$app")
        x1=$(proc_ticks "$xvfb")
        t1=$(date +%s.%N)
        r1=$(sim_requests)
        rss=$(proc_kb "$app" VmRSS)
        awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
            -v rss="$rss" -v r="$((r1 - r0))" -v name="${pages[$i]}" -v i="$i" \
            -v results="$results" 'BEGIN {
                w = t1 - t0
                printf "%-14s %10.2f %10.1f %12.2f %10.1f\n", name, 100 * a / hz / w, rss / 1024,
                    100 * x / hz / w, r / w
                printf "%d %.2f %.1f\n", i, 100 * a / hz / w, rss / 1024 >>results
            }'
    done
done
echo "at end: $(uptime | sed 's/^ *//')"
echo "per page over ${rounds} round(s): median and highest % of a core, highest RSS MB"
printf '%-14s %10s %10s %10s\n' "page" "median %" "highest %" "RSS MB"
worst=0
for i in "${!pages[@]}"; do
    line=$(awk -v i="$i" '$1 == i { print $2, $3 }' "$results" | sort -n | awk -v name="${pages[$i]}" '
        { cpu[NR] = $1; if ($2 > rss) rss = $2 }
        END {
            median = NR % 2 ? cpu[(NR + 1) / 2] : (cpu[NR / 2] + cpu[NR / 2 + 1]) / 2
            printf "%-14s %10.2f %10.2f %10.1f\n", name, median, cpu[NR], rss
        }')
    echo "$line"
    worst=$(awk -v a="$worst" -v b="$(awk '{ print $(NF - 2) }' <<<"$line")" 'BEGIN { print (b > a ? b : a) }')
done
peak=$(proc_kb "$app" VmHWM)
echo "highest median: ${worst} % of a core; peak resident memory $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MB"
awk -v w="$worst" -v m="$peak" 'BEGIN { exit !(w < 3 && m < 60 * 1024) }' &&
    echo "goal met (under 3 % of a core on every page, under 60 MB)" ||
    { echo "goal NOT met (under 3 % of a core on every page, under 60 MB)"; exit 1; }
