#!/usr/bin/env bash
# Installs the Debian packages Dorvel builds, tests and runs with.
# Only what is missing is installed; apt-get update runs only then.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache make
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  librtmidi-dev libjack-jackd2-dev jackd2 pkg-config
  qtkeychain-qt6-dev libsodium-dev
  desktop-file-utils
  fonts-noto-cjk breeze-icon-theme-rcc libxcursor1 qt6-translations-l10n
  xvfb xauth libxcb1-dev libxcb-xtest0-dev
  liblo-dev
  clang libclang-rt-14-dev
  locales
)

# Number text must not follow the user's locale; the tests check that under a
# comma-decimal locale, which has to be generated once.
ensure_test_locale() {
  if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: the de_DE.UTF-8 locale is missing; as root run: locale-gen de_DE.UTF-8 (after enabling it in /etc/locale.gen)" >&2
    return 0
  fi
  [ -f /etc/locale.gen ] || return 0
  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

echo "install-deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "install-deps: not root. Run this as root, then try again:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    echo "install-deps: (where the machine has sudo, run it as yourself with sudo before each apt-get)" >&2
    exit 1
  fi
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable realtime scheduling; answer no.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_test_locale
