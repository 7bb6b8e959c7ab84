#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder given as $1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$out" -G Ninja "$@" >/dev/null
cmake --build "$out"
