# Sourced by the benchmarks and the package check. Gives a scratch folder ($tmp) whose processes
# ($pids) are ended and which is removed on exit, the simulated switch with its command pipe on
# file descriptor 3, a virtual screen, and readings of a process's processor time and memory.

# harness_begin NAME: the scratch folder and the clean-up on exit.
harness_begin() {
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    pids=()
    trap harness_end EXIT
}
harness_end() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    exec 3>&- 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}

# start_sim SWITCHSIM DIR [OPTION...]: the simulator on port 1 of DIR, reading its commands from
# file descriptor 3 and writing to $tmp/sim.out; fails (with the simulator's output) when it does
# not come up.
start_sim() {
    local bin=$1 dir=$2
    shift 2
    mkfifo "$tmp/sim.in"
    "$bin" --dir "$dir" --port 1 "$@" <"$tmp/sim.in" >"$tmp/sim.out" 2>&1 &
    pids+=($!)
    exec 3>"$tmp/sim.in"
    for _ in $(seq 100); do
        grep -q '^READY' "$tmp/sim.out" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "switchsim did not start:" >&2
    cat "$tmp/sim.out" >&2
    return 1
}

# The requests the simulator has answered so far (empty when it does not answer "stats" within
# two seconds).
sim_requests() {
    local before
    before=$(grep -c 'requests=' "$tmp/sim.out" || true)
    echo stats >&3
    for _ in $(seq 20); do
        sleep 0.1
        [ "$(grep -c 'requests=' "$tmp/sim.out" || true)" -gt "$before" ] && break
    done
    grep -o 'requests=[0-9]*' "$tmp/sim.out" | tail -1 | cut -d= -f2
}

# Waits until the switch has answered a few full poll cycles (after the program's start-up
# pause); fails after 30 s.
wait_polling() {
    local n
    for _ in $(seq 150); do
        n=$(sim_requests)
        [ -n "$n" ] && [ "$n" -gt 40 ] && return 0
        sleep 0.2
    done
    return 1
}

# start_screen WxH: a virtual screen of that size as $DISPLAY; its process is $xvfb.
start_screen() {
    export DISPLAY=:$((100 + RANDOM % 400))
    Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    pids+=($xvfb)
    for _ in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}

# Processor time of a process in clock ticks (user + system: fields 14 and 15 of its stat line,
# counted after the command name, which may hold spaces).
proc_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# A field of a process's status in kB: proc_kb PID VmRSS.
proc_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# build_release DIR TARGET...: a Release build of the targets (no tests) into DIR; prints the
# build's output only when it fails.
build_release() {
    local dir=$1
    shift
    mkdir -p "$dir"
    if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSWITCH_TESTS=OFF &&
           cmake --build "$dir" -j"$(nproc)" --target "$@"; } >"$dir/bench-build.log" 2>&1; then
        cat "$dir/bench-build.log" >&2
        return 1
    fi
}
