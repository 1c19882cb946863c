#!/usr/bin/env bash
# Builds everything, starts the simulated switch in demo/ and the program there, connected to it
# on port 1. With a screen the program simply runs until you close it. Without one (no DISPLAY)
# it runs under Xvfb, waits until the Overview shows the switch online, saves a screenshot to the
# path it prints, and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/build.sh
source scripts/deps.sh

demo=$root/demo
mkdir -p "$demo"
printf '; Initialisation file for Managed Switch Software\r\n;Comm Port to use (normally 1 on a laptop)\r\nCommPort =1\r\n' \
    >"$demo/settings.ini"
[ -f build/5183.pdf ] && cp build/5183.pdf "$demo/"

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
}
trap cleanup EXIT

# The simulated switch, answering at the pace of a real line, with its saved settings kept in
# demo/switch-state.txt. Commands to it
# (see README) go through demo/sim.in.
rm -f "$demo/sim.in" "$demo/sim.out"
mkfifo "$demo/sim.in"
build/bin/switchsim --dir "$demo" --port 1 --state "$demo/switch-state.txt" --pace <"$demo/sim.in" >"$demo/sim.out" 2>&1 &
pids+=($!)
exec 3>"$demo/sim.in"
for _ in $(seq 100); do grep -q '^READY' "$demo/sim.out" 2>/dev/null && break; sleep 0.1; done
grep -q '^READY' "$demo/sim.out" || { echo "switchsim did not start:"; cat "$demo/sim.out"; exit 1; }
echo "Simulated switch on $(grep '^LINK' "$demo/sim.out" | cut -d' ' -f2-)"

if [ -n "${DISPLAY:-}" ] && [ -z "${HEADLESS:-}" ]; then
    (cd "$demo" && "$root/build/bin/switchconfig")
    exit 0
fi

# No screen: show the program on a virtual one and take a picture of it.
need_packages "${SCREEN_PACKAGES[@]}"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
(cd "$demo" && DISPLAY=$display "$root/build/bin/switchconfig") &
app=$!
pids+=($app)

# Online once the switch has answered a few full poll cycles after the start-up pause; the load
# gauges fill after ten cycles and show the mean of the last five seconds.
online=""
for _ in $(seq 150); do
    sleep 0.2
    echo stats >&3
    # No count yet (the simulator has not answered the first question) is not a failure.
    n=$(grep -o 'requests=[0-9]*' "$demo/sim.out" | tail -1 | cut -d= -f2 || true)
    if [ -n "$n" ] && [ "$n" -gt 40 ]; then online=yes; break; fi
done
sleep 8
shot=$demo/overview.png
DISPLAY=$display import -window root "$shot"
kill -TERM "$app"
wait "$app" || true
if [ -z "$online" ]; then echo "The program did not come online with the simulated switch."; exit 1; fi
echo "The program came online with the simulated switch. Screenshot: $shot"
