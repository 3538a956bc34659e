#!/usr/bin/env bash
# Builds the till, starts a fresh local back office and runs the till against it.
# The back office stops when the till ends. BACKOFFICE_PORT chooses its port.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
port="${BACKOFFICE_PORT:-8765}"
bash "$here/scripts/build.sh"
# Something already answering on the port is not our fresh back office: running the
# till against it would mix its data with ours.
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "run.sh: port $port on 127.0.0.1 is already in use by another program;" \
       "stop it or choose another port with BACKOFFICE_PORT=N" >&2
  exit 1
fi
"$build/backoffice/backoffice-sandbox" --port "$port" &
office=$!
trap 'kill $office 2>/dev/null || true' EXIT
up=0
for _ in $(seq 50); do
  if ! kill -0 "$office" 2>/dev/null; then
    wait "$office" || true
    echo "run.sh: the back office did not start on port $port" >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    up=1
    break
  fi
  sleep 0.1
done
if [ "$up" != 1 ]; then
  echo "run.sh: the back office did not answer on port $port" >&2
  exit 1
fi
export CASHIER_API_HOST="${CASHIER_API_HOST:-http://127.0.0.1:$port/api/}"
export CASHIER_HOME="${CASHIER_HOME:-$HOME/.local/share/cashier}"
mkdir -p "$CASHIER_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x800x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$build/src/cashier" "$@"
