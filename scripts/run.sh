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
echo "Built everything into build/. The application shell does not exist yet, so there is nothing to start."
