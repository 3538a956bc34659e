#!/usr/bin/env bash
# Builds the till, starts a fresh local back office and runs the till against it.
# The back office stops when the till ends.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
port="${BACKOFFICE_PORT:-8765}"
bash "$here/scripts/build.sh"
"$build/backoffice/backoffice-sandbox" --port "$port" &
office=$!
trap 'kill $office 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
export CASHIER_API_HOST="${CASHIER_API_HOST:-http://127.0.0.1:$port/api/}"
export CASHIER_HOME="${CASHIER_HOME:-$HOME/.local/share/cashier}"
mkdir -p "$CASHIER_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x800x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$build/src/cashier" "$@"
