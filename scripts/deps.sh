#!/usr/bin/env bash
# Installs the Debian 12 packages the till needs to build, run and test.
# Installs only what is missing, so a second run costs a dpkg query.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5serialport5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins libqt5svg5-dev
  # the customer display's advertising videos play through GStreamer; the tests make
  # their short film with gst-launch-1.0
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  qttranslations5-l10n qttools5-dev-tools
  libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  libzint-dev libx11-dev libicu-dev
  # the X server is handed a table's scroll at once (QX11Info gives Qt's connection to it)
  libqt5x11extras5-dev
  fonts-noto-cjk librsvg2-bin xvfb xauth
  libcups2-dev cups cups-bsd socat
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
