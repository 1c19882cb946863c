#!/usr/bin/env bash
# Checks the Debian package of a built tree:
#   - cpack builds it (into a scratch folder; the build folder is only read);
#   - it depends on the Qt runtime packages, and every shared library the programs load comes
#     from a package it depends on (directly or through one of those);
#   - lintian finds no error and no warning in it;
#   - it holds the programs, the starter, the manual, the desktop entry, the icons, the
#     copyright file, the change log and a manual page for every program;
#   - the starter makes the working folder, a first settings.ini and the manual link, and keeps
#     what the user has there;
#   - unpacked into a scratch root, the packaged starter brings the packaged program up
#     (offscreen) in a fresh home folder, next to the packaged simulator on port 1; the program
#     must still be running after a few seconds and end cleanly on SIGTERM.
#
# Usage: packaging/check-deb.sh BUILD_DIR
# The build folder must be configured and built (switchconfig, switchsim, manual, icons,
# manpages).
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: $build is not a configured build folder" >&2; exit 1; }

source "$(dirname "$0")/../scripts/harness.sh"
harness_begin check-deb
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# 1. Build the package.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    fail "cpack could not build the package"
fi
deb=$(find "$tmp/pkg" -maxdepth 1 -name '*.deb' | awk 'NR == 1')
[ -n "$deb" ] || fail "cpack made no .deb"
echo "package: $(basename "$deb")"

# 2. Debian's own package checks: any error or warning fails.
if command -v lintian >/dev/null; then
    if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$tmp/lintian.log" 2>&1; then
        cat "$tmp/lintian.log" >&2
        fail "lintian reports errors or warnings"
    fi
    grep -E '^[EW]: ' "$tmp/lintian.log" >&2 && fail "lintian reports errors or warnings"
    echo "lintian: no errors, no warnings"
else
    fail "lintian is not installed"
fi

# 3. Dependencies.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/|.*//' -e 's/ //g' | grep -v '^$')
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
    grep -qx "$p" <<<"$names" || fail "Depends does not name $p"
done

dpkg-deb -x "$deb" "$tmp/root"

# Packages the dependencies bring in themselves (one level), to judge the libraries below.
covered=$names
for p in $names; do
    more=$(dpkg-query -W -f='${Depends}\n' "$p" 2>/dev/null | tr ',' '\n' | sed -e 's/(.*)//' -e 's/|.*//' -e 's/ //g' -e 's/:any$//' || true)
    covered=$(printf '%s\n%s\n' "$covered" "$more")
done
for exe in $(cd "$tmp/root/usr/bin" && ls); do
    head -c 4 "$tmp/root/usr/bin/$exe" | grep -q 'ELF' || continue
    for lib in $(objdump -p "$tmp/root/usr/bin/$exe" | awk '/NEEDED/ {print $2}'); do
        path=$(ldconfig -p | awk -v l="$lib" '$1 == l && !found {found = $NF} END {print found}')
        [ -n "$path" ] || fail "$exe needs $lib, which this machine does not have"
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | awk -F: 'NR == 1 {print $1}' || true)
        [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | awk -F: 'NR == 1 {print $1}' || true)
        [ -n "$owner" ] || fail "$exe needs $lib ($path), which no package owns"
        grep -qx "$owner" <<<"$covered" || fail "$exe needs $lib from $owner, which the package does not depend on"
    done
done
echo "every library the programs load comes from a dependency"

# 4. Contents.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/switchconfig ./usr/bin/switchctl ./usr/bin/switchsim ./usr/bin/switchconfig-launch \
    ./usr/share/doc/switchconfig/5183.pdf ./usr/share/applications/switchconfig.desktop \
    ./usr/share/icons/hicolor/48x48/apps/switchconfig.png ./usr/share/icons/hicolor/256x256/apps/switchconfig.png \
    ./usr/share/doc/switchconfig/copyright ./usr/share/doc/switchconfig/changelog.gz \
    ./usr/lib/systemd/system/switchctl-exporter@.service; do
    grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
[ -x "$tmp/root/usr/bin/switchconfig-launch" ] || fail "the starter is not executable"
# The exporter's unit runs the exporter of the instance's port as a user of the dialout group,
# never as root.
unit=$tmp/root/usr/lib/systemd/system/switchctl-exporter@.service
grep -qx 'ExecStart=/usr/bin/switchctl --port %i exporter --listen ${LISTEN}' "$unit" || fail "the unit does not start the exporter"
grep -qx 'DynamicUser=yes' "$unit" && grep -qx 'SupplementaryGroups=dialout' "$unit" ||
    fail "the unit does not run as a non-root user in the dialout group"
if command -v systemd-analyze >/dev/null; then
    cp "$unit" "$tmp/switchctl-exporter@1.service"
    systemd-analyze verify --man=no "$tmp/switchctl-exporter@1.service" 2>&1 | grep -v 'switchctl: command not found\|Executable.*not found\|is not executable' | grep . && fail "systemd-analyze finds fault with the unit"
fi
# Every program has its manual page, and the page describes the program's options.
for exe in $(dpkg-deb -c "$deb" | awk '{print $6}' | sed -n 's|^\./usr/bin/||p'); do
    page=$tmp/root/usr/share/man/man1/$exe.1.gz
    [ -f "$page" ] || fail "no manual page for $exe"
    zcat "$page" | grep -q -- 'help' || fail "the manual page of $exe does not list its options"
done
if command -v pdfinfo >/dev/null; then
    pages=$(pdfinfo "$tmp/root/usr/share/doc/switchconfig/5183.pdf" | awk '/^Pages:/ {print $2}')
    [ "${pages:-0}" -gt 0 ] || fail "the packaged manual has no pages"
    echo "manual: $pages pages"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tmp/root/usr/share/applications/switchconfig.desktop" || fail "the desktop entry is not valid"
fi
grep -qx 'Exec=switchconfig-launch' "$tmp/root/usr/share/applications/switchconfig.desktop" ||
    fail "the desktop entry does not start the starter"
echo "contents complete"

# 5. The starter on its own, with a stand-in program that reports where and how it was started.
fake=$tmp/fake
mkdir -p "$fake/bin" "$fake/share/doc/switchconfig" "$fake/home"
cp "$tmp/root/usr/bin/switchconfig-launch" "$fake/bin/"
printf '%%PDF-1.4 stand-in\n' >"$fake/share/doc/switchconfig/5183.pdf"
printf '#!/bin/sh\necho "ran in $(pwd) with $*"\n' >"$fake/bin/switchconfig"
chmod +x "$fake/bin/switchconfig"
out=$(HOME=$fake/home "$fake/bin/switchconfig-launch" --flag)
[ "$out" = "ran in $fake/home/5183 with --flag" ] || fail "starter: $out"
[ "$(readlink -f "$fake/home/5183/5183.pdf")" = "$(readlink -f "$fake/share/doc/switchconfig/5183.pdf")" ] ||
    fail "starter: no manual link"
[ "$(cat "$fake/home/5183/settings.ini")" = "$(printf '; Initialisation file for Managed Switch Software\r\n;Comm Port to use (normally 1 on a laptop)\r\nCommPort =1\r')" ] ||
    fail "starter: first settings.ini differs"
# The user's own settings and own manual file stay; a link left dangling is renewed.
printf 'CommPort =3\r\n' >"$fake/home/5183/settings.ini"
rm "$fake/home/5183/5183.pdf"
echo mine >"$fake/home/5183/5183.pdf"
HOME=$fake/home "$fake/bin/switchconfig-launch" >/dev/null
[ "$(cat "$fake/home/5183/settings.ini")" = "$(printf 'CommPort =3\r')" ] || fail "starter rewrote settings.ini"
[ "$(cat "$fake/home/5183/5183.pdf")" = mine ] || fail "starter replaced the user's own 5183.pdf"
rm "$fake/home/5183/5183.pdf"
ln -s "$fake/nowhere.pdf" "$fake/home/5183/5183.pdf"
HOME=$fake/home "$fake/bin/switchconfig-launch" >/dev/null
[ -e "$fake/home/5183/5183.pdf" ] || fail "starter left a dangling manual link"
out=$(HOME=$fake/home SWITCHCONFIG_DIR="$fake/other place" "$fake/bin/switchconfig-launch")
[ "$out" = "ran in $fake/other place with " ] || fail "starter ignored SWITCHCONFIG_DIR: $out"
echo "starter: working folder, first settings.ini, manual link, user files kept"

# 6. Start the packaged program from the packaged starter, beside the packaged simulator.
home=$tmp/home
work=$home/5183
mkdir -p "$work"
start_sim "$tmp/root/usr/bin/switchsim" "$work" || fail "the packaged switchsim did not start"

mkdir -p "$tmp/runtime"
chmod 700 "$tmp/runtime"
HOME=$home XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen \
    "$tmp/root/usr/bin/switchconfig-launch" >"$tmp/app.log" 2>&1 &
app=$!
pids+=($app)
sleep 6
if ! kill -0 "$app" 2>/dev/null; then
    wait "$app" && rc=0 || rc=$?
    cat "$tmp/app.log" >&2
    fail "the packaged program ended by itself (exit $rc)"
fi
[ -L "$work/5183.pdf" ] || fail "the starter did not link the manual into $work"
[ "$(readlink -f "$work/5183.pdf")" = "$(readlink -f "$tmp/root/usr/share/doc/switchconfig/5183.pdf")" ] ||
    fail "the manual link points to $(readlink "$work/5183.pdf")"
grep -q '^CommPort =1' "$work/settings.ini" || fail "the starter wrote no settings.ini for port 1"

# The simulator counts what it was asked, when it can tell.
n=$(sim_requests)
if [ -n "$n" ]; then
    [ "$n" -gt 0 ] || fail "the program sent the simulator nothing"
    echo "the program polled the simulator: $n requests"
fi

kill -TERM "$app"
wait "$app" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 143 ] || { cat "$tmp/app.log" >&2; fail "the program ended with status $rc on SIGTERM"; }
echo "the packaged program ran and ended cleanly (status $rc)"
echo "PASS"
