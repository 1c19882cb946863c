#!/usr/bin/env bash
# Builds everything, starts the simulated switch in demo/ and the program connected to it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
echo "The application is not built yet."
