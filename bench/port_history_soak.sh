#!/usr/bin/env bash
# The memory goal of Tools > Port History: the program (Release build) polls the simulated switch
# at the pace of a real line under Xvfb, with the Port History window open on its 60-minute view,
# for MINUTES minutes (default 60: the goal is the resident memory after an hour). Port 2 receives
# damaged frames all along, so its error counters rise; after two minutes the line goes silent
# for 20 s (an offline period: a gap in the charts).
#
# Prints the program's resident memory when it comes online, when the window has opened and then
# every EVERY seconds (default 300), split into anonymous memory (the program's own), shared
# memory (the window pictures it hands to the X server) and mapped files (the libraries), and at
# the end the peak. Saves a picture of the window to OUT (default build-bench/port-history.png).
# Goal: under 60 MB after an hour, and no growth over the last half of the run.
#
# Usage: bench/port_history_soak.sh [--minutes M] [--every S] [--period 5|15|60] [--out PNG]
# BENCH_BUILD_DIR names the build folder (default build-bench); BENCH_BIN names a folder with
# switchconfig and switchsim already built, to run those instead (the build folder may then be
# rebuilt during a long run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=60
every=300
period=60
build="${BENCH_BUILD_DIR:-build-bench}"
out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) minutes=$2; shift 2 ;;
        --every) every=$2; shift 2 ;;
        --period) period=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
case "$period" in 5 | 15 | 60) ;; *) echo "--period is 5, 15 or 60" >&2; exit 2 ;; esac
out=${out:-$root/$build/port-history.png}
source scripts/deps.sh
source scripts/harness.sh
need_packages "${BUILD_PACKAGES[@]}" "${SCREEN_PACKAGES[@]}"
if [ -n "${BENCH_BIN:-}" ]; then
    bin=$(cd "$BENCH_BIN" && pwd)
else
    build_release "$build" switchconfig switchsim
    bin=$root/$build/bin
fi

harness_begin port-history-soak
printf 'CommPort =1\r\n' >"$tmp/settings.ini"
start_sim "$bin/switchsim" "$tmp" --pace --errors 2:8
start_screen 1280x1024
(cd "$tmp" && exec "$bin/switchconfig") >"$tmp/app.log" 2>&1 &
app=$!
pids+=($app)
wait_polling || { echo "The program did not come online with the simulated switch."; exit 1; }
sleep 5  # the splash hands over to the main window at the third second

# Resident memory in MB, whole and split: anonymous, shared, files.
memory() {
    awk -v rss="$(proc_kb "$app" VmRSS)" -v anon="$(proc_kb "$app" RssAnon)" \
        -v shm="$(proc_kb "$app" RssShmem)" -v file="$(proc_kb "$app" RssFile)" 'BEGIN {
        printf "RSS %6.1f MB (anonymous %5.1f, shared %4.1f, files %5.1f)", rss / 1024, anon / 1024,
            shm / 1024, file / 1024 }'
}
echo "Release build; switchsim --pace --errors 2:8; Xvfb 1280x1024; $(nproc) cores;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "online, window not yet open: $(memory)"

main=$(xdotool search --onlyvisible --name '5183-ET Managed Switch' | awk 'END { print }')
[ -n "$main" ] || { echo "The main window is not on the screen."; exit 1; }
xdotool windowfocus --sync "$main"
xdotool key alt+t
sleep 1
xdotool key i
sleep 2
win=$(xdotool search --onlyvisible --name '^Port History$' | awk 'NR == 1')
[ -n "$win" ] || { echo "the Port History window did not open"; exit 1; }
if [ "$period" != 60 ]; then
    xdotool windowfocus --sync "$win"
    xdotool key alt+p
    xdotool key "${period:0:1}"
fi
sleep 2
echo "window open (${period}-minute view): $(memory)"

start=$(date +%s)
next=$every
silenced=""
half=""
while :; do
    elapsed=$(($(date +%s) - start))
    [ "$elapsed" -ge $((minutes * 60)) ] && break
    if [ -z "$silenced" ] && [ "$elapsed" -ge 120 ] && [ "$minutes" -ge 3 ]; then
        echo "silent on" >&3
        sleep 20
        echo "silent off" >&3
        silenced=yes
        continue
    fi
    if [ "$elapsed" -ge "$next" ]; then
        printf '%3d min %02d s: %s\n' $((elapsed / 60)) $((elapsed % 60)) "$(memory)"
        next=$((next + every))
    fi
    if [ -z "$half" ] && [ "$elapsed" -ge $((minutes * 30)) ]; then half=$(proc_kb "$app" VmRSS); fi
    sleep 1
done
end=$(proc_kb "$app" VmRSS)
peak=$(proc_kb "$app" VmHWM)
printf '%3d min: %s; peak %.1f MB\n' "$minutes" "$(memory)" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
import -window "$win" "$out"
echo "picture: $out; load average $(cut -d' ' -f1-3 /proc/loadavg)"
half=${half:-$end}
awk -v e="$end" -v h="$half" 'BEGIN { printf "growth over the second half: %.1f MB\n", (e - h) / 1024 }'
awk -v e="$end" 'BEGIN { exit !(e < 60 * 1024) }' &&
    echo "goal met: under 60 MB after ${minutes} min with the window open" ||
    { echo "goal NOT met: 60 MB or more after ${minutes} min with the window open"; exit 1; }
