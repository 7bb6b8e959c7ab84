#!/usr/bin/env bash
# Builds the project and starts the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
app="$root/build/editor/tavrixset"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "The build made no application at build/editor/tavrixset." >&2
exit 1
