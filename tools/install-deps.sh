#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. bindfs makes the
# mount that refuses a change of mode, onto which the tests save.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libgtest-dev qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
      libgl-dev libzip-dev xvfb xauth poppler-utils fonts-dejavu-core locales libreoffice-calc-nogui
      qt6-translations-l10n qt6-base-private-dev bindfs)
# --fuzz: clang and its libFuzzer and sanitizer runtimes as well, for tools/fuzz.sh.
if [ "${1:-}" = "--fuzz" ]; then
  pkgs+=(clang libclang-rt-dev)
fi
# --bench: the window manager the speed figures are taken under, as a user runs the program.
if [ "${1:-}" = "--bench" ]; then
  pkgs+=(openbox)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Cannot install them: this needs root, and sudo is not on this machine. As root, run:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  if ! "${SUDO[@]}" apt-get update -qq ||
     ! DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "Cannot install them. As root, run:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

# A decimal-comma locale for the test that the program's numbers keep their decimal point.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null 2>&1; then
    localedef -i fr_FR -f UTF-8 fr_FR.UTF-8 2>/dev/null || true
  fi
fi
