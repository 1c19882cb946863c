#!/usr/bin/env bash
# The display benchmark: the real program (Release build) polls the simulated switch answering at
# the wire rate, on a virtual screen, and shows each of its seven pages in turn, the way a user
# would (keyboard on the tab strip). For each page it reports the program's processor time over
# a fixed window as a percentage of one core (its own user and system time from /proc, not the
# machine's load), its resident memory, the X server's processor time (it copies what the program
# paints to the screen) and the simulator's request rate (the poll goes on at the line's pace).
# Goals: under 3 % of a core on every page, under 60 MB resident.
#
# Usage: bench/display_bench.sh [--seconds S] [--settle S] [--warmup S] [--shots DIR]
#   --seconds S  length of each page's window (default 20)
#   --settle S   time on a page before its window starts (default 3)
#   --warmup S   time after the program comes online before the first page (default 10)
#   --shots DIR  save a screenshot of each page there (default: none)
# BENCH_BUILD_DIR names the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=20
settle=3
warmup=10
shots=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --warmup) warmup=$2; shift 2 ;;
        --shots) shots=$2; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

source scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}" "${SCREEN_PACKAGES[@]}"
build="${BENCH_BUILD_DIR:-build-bench}"
mkdir -p "$build"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSWITCH_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target switchconfig switchsim; } >"$build/display-bench-build.log" 2>&1; then
    cat "$build/display-bench-build.log" >&2
    exit 1
fi
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The simulated switch at the wire rate, on port 1 of the program's folder.
printf 'CommPort =1\r\n' >"$work/settings.ini"
mkfifo "$work/sim.in"
"$root/$build/bin/switchsim" --dir "$work" --port 1 --pace <"$work/sim.in" >"$work/sim.out" 2>&1 &
pids+=($!)
exec 3>"$work/sim.in"
for _ in $(seq 100); do grep -q '^READY' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
grep -q '^READY' "$work/sim.out" || { echo "switchsim did not start:"; cat "$work/sim.out"; exit 1; }

# Requests the simulator has answered so far.
requests() {
    echo stats >&3
    sleep 0.2
    grep -o 'requests=[0-9]*' "$work/sim.out" | tail -1 | cut -d= -f2
}
# Processor time of a process in clock ticks (user + system; fields 14 and 15 of its stat line).
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
now() { date +%s.%N; }

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids+=($xvfb)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec "$root/$build/bin/switchconfig") >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

# Online once the switch has answered a few full poll cycles after the start-up pause.
online=""
for _ in $(seq 150); do
    sleep 0.2
    n=$(requests)
    if [ -n "$n" ] && [ "$n" -gt 40 ]; then online=yes; break; fi
done
[ -n "$online" ] || { echo "The program did not come online with the simulated switch."; exit 1; }
sleep "$warmup"

# The main window is the visible one (the splash has gone); the tab strip has the focus.
window=$(xdotool search --onlyvisible --name "5183-ET Managed Switch" | tail -1)
[ -n "$window" ] || { echo "The main window is not on the screen."; exit 1; }
xdotool windowfocus --sync "$window"

hz=$(getconf CLK_TCK)
pages=("Overview" "802.1Q VLAN" "Rate Limit" "Mirroring" "MIB Counters" "Static MAC" "Dynamic MAC")
echo "Release build, switchsim --pace, Xvfb 1280x800; ${seconds} s per page after ${settle} s on it"
echo "$(nproc) cores; at start: $(uptime | sed 's/^ *//')"
printf '%-14s %10s %10s %12s %10s\n' "page" "% of core" "RSS MB" "X server %" "requests/s"
worst=0
for i in "${!pages[@]}"; do
    [ "$i" -gt 0 ] && xdotool key --window "$window" Right
    sleep "$settle"
    [ -n "$shots" ] && import -window root "$shots/page$i.png"
    r0=$(requests)
    a0=$(ticks "$app")
    x0=$(ticks "$xvfb")
    t0=$(now)
    sleep "$seconds"
    a1=$(ticks "$app")
    x1=$(ticks "$xvfb")
    t1=$(now)
    r1=$(requests)
    rss=$(kb "$app" VmRSS)
    line=$(awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        -v rss="$rss" -v r="$((r1 - r0))" -v name="${pages[$i]}" 'BEGIN {
            w = t1 - t0
            printf "%-14s %10.2f %10.1f %12.2f %10.1f\n", name, 100 * a / hz / w, rss / 1024,
                100 * x / hz / w, r / w
        }')
    echo "$line"
    worst=$(awk -v a="$worst" -v b="$(echo "$line" | awk '{ print $(NF - 3) }')" \
        'BEGIN { print (b > a ? b : a) }')
done
echo "highest: ${worst} % of a core; peak resident memory $(awk '{ printf "%.1f", $1 / 1024 }' \
    <<<"$(kb "$app" VmHWM)") MB"
echo "at end: $(uptime | sed 's/^ *//')"
awk -v w="$worst" -v m="$(kb "$app" VmHWM)" 'BEGIN { exit !(w < 3 && m < 60 * 1024) }' &&
    echo "goal met (under 3 % of a core on every page, under 60 MB)" ||
    { echo "goal NOT met (under 3 % of a core on every page, under 60 MB)"; exit 1; }
