# Installs the Debian packages that a command needs, when they are missing.
# Usage (sourced): need_packages pkg1 pkg2 ...
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program and its tests needs.
BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libgl-dev
    libgtest-dev libgmock-dev libmodbus-dev binutils srecord)
# The manual is laid out with a real font at build time; its tests read it back with poppler,
# and the package check validates the desktop entry.
BUILD_PACKAGES+=(fonts-dejavu-core poppler-utils desktop-file-utils)
# Vendor names of MAC addresses come from the IEEE registry lists; the tests check a lookup on
# the installed lists.
BUILD_PACKAGES+=(ieee-data)
# Manual pages are made at build time from each program's --help; the package check runs lintian.
BUILD_PACKAGES+=(help2man lintian)
# The command-line tool's exporter serves HTTP with Qt HTTP Server; its tests scrape it with a
# real Prometheus server and check the exposition with promtool.
# (Qt HTTP Server's CMake files need the WebSockets development files, which its package does not
# pull in.)
BUILD_PACKAGES+=(qt6-httpserver-dev qt6-websockets-dev prometheus)
# What showing the program on a machine without a screen needs.
SCREEN_PACKAGES=(xvfb xauth imagemagick fonts-dejavu-core)
# The display benchmark drives the program's window with the keyboard.
SCREEN_PACKAGES+=(xdotool)
# The locale sources: tests build a locale with a decimal comma to check that numbers are read
# with a point whatever the desktop's locale.
BUILD_PACKAGES+=(locales)
# What the fuzz targets need: clang with libFuzzer and the sanitizer runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
