#!/usr/bin/env bash
# The program with Tools > Port History open, against the simulated switch at the pace of a real
# line, for MINUTES minutes (default 5) under Xvfb. Port 2 receives damaged frames all along;
# after two minutes the line goes silent for 20 s (an offline period: a gap in the charts).
# Prints the program's resident memory every 30 s and at the end, and saves a picture of the
# screen to OUT (default build/port-history.png).
#
# The window shows the last 15 minutes.
#
# Usage: bench/port_history_soak.sh [MINUTES] [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-5}
out=${2:-$root/build/port-history.png}
source scripts/deps.sh
need_packages "${SCREEN_PACKAGES[@]}" xdotool
[ -x build/bin/switchconfig ] && [ -x build/bin/switchsim ] ||
    { echo "build switchconfig and switchsim first (scripts/build.sh)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

printf 'CommPort =1\r\n' >"$work/settings.ini"
mkfifo "$work/sim.in"
build/bin/switchsim --dir "$work" --port 1 --pace --errors 2:8 <"$work/sim.in" >"$work/sim.out" 2>&1 &
pids+=($!)
exec 3>"$work/sim.in"
for _ in $(seq 100); do grep -q '^READY' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
grep -q '^READY' "$work/sim.out" || { echo "switchsim did not start:"; cat "$work/sim.out"; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
(cd "$work" && DISPLAY=$display exec "$root/build/bin/switchconfig") &
app=$!
pids+=($app)

for _ in $(seq 150); do
    sleep 0.2
    echo stats >&3
    n=$(grep -o 'requests=[0-9]*' "$work/sim.out" | tail -1 | cut -d= -f2)
    if [ -n "$n" ] && [ "$n" -gt 40 ]; then break; fi
done

rss() { awk '/^VmRSS/ {print $2}' "/proc/$app/status"; }
echo "online: RSS $(rss) kB (window not yet open)"
main=$(DISPLAY=$display xdotool search --sync --onlyvisible --class switchconfig | head -1)
DISPLAY=$display xdotool windowfocus --sync "$main"
DISPLAY=$display xdotool key alt+t
sleep 1
DISPLAY=$display xdotool key i
sleep 2
DISPLAY=$display xdotool search --onlyvisible --name '^Port History$' >/dev/null ||
    { echo "the Port History window did not open"; exit 1; }
win=$(DISPLAY=$display xdotool search --onlyvisible --name '^Port History$' | head -1)
DISPLAY=$display xdotool windowfocus --sync "$win"
DISPLAY=$display xdotool key alt+p
DISPLAY=$display xdotool key 1
echo "window open: RSS $(rss) kB"

start=$(date +%s)
silenced=""
while [ $(( $(date +%s) - start )) -lt $((minutes * 60)) ]; do
    sleep 30
    elapsed=$(( $(date +%s) - start ))
    if [ -z "$silenced" ] && [ "$elapsed" -ge 120 ] && [ "$minutes" -ge 3 ]; then
        echo "silent on" >&3
        sleep 20
        echo "silent off" >&3
        silenced=yes
    fi
    echo "$(( ($(date +%s) - start) / 60 )) min $(( ($(date +%s) - start) % 60 )) s: RSS $(rss) kB"
done
DISPLAY=$display import -window "$win" "$out"
echo "end: RSS $(rss) kB, peak $(awk '/^VmHWM/ {print $2}' "/proc/$app/status") kB; picture: $out"
