#!/usr/bin/env bash
# Builds both plug-ins in Release and installs them into ~/.vst3 (of the user who called sudo, if any).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tessel_install_packages "${TESSEL_BUILD_PACKAGES[@]}"

user_home="$HOME"
if [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != "root" ]; then
    user_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
fi
dest="$user_home/.vst3"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build/release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTESSEL_VST3_INSTALL_DIR="$dest"
cmake --build build/release --target TesselInstrument_VST3 TesselControl_VST3 -j"$(nproc)"
cmake --install build/release

if [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != "root" ]; then
    chown -R "$SUDO_USER": "$dest"
fi
echo
echo "Installed:"
echo "  $dest/TesselInstrument.vst3   (Dirad x4 Tessel)"
echo "  $dest/TesselControl.vst3      (Dirad x4 Tessel Control)"
