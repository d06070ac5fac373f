#!/usr/bin/env bash
# Installs the Debian packages Dorvel builds, tests and runs with, and the
# real AI tools the real-tools tier of the tests drives (from npm, into the
# user's cache folder). Only what is missing is installed; apt-get update
# runs only then.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache make
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  librtmidi-dev libjack-jackd2-dev jackd2 pkg-config
  qtkeychain-qt6-dev libsodium-dev
  desktop-file-utils
  fonts-noto-cjk fonts-noto-color-emoji breeze-icon-theme-rcc libxcursor1 qt6-translations-l10n
  xvfb xauth libxcb1-dev libxcb-xtest0-dev
  liblo-dev
  clang libclang-rt-14-dev
  locales
)

# Number text must not follow the user's locale; the tests check that under a
# comma-decimal locale, which has to be enabled and generated once.
locale_missing() { ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; }
locale_steps="sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && { grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen; } && locale-gen"

# What a user who is not root runs once, as printed: everything the build and
# the tests need from root, in one command, without a question (sudo drops
# DEBIAN_FRONTEND from the environment, so `env` sets it on the far side) and
# without recommended packages.
root_hint() {
  local steps=()
  [ $# -eq 0 ] || steps+=("apt-get update -q && apt-get install -y -q --no-install-recommends $*")
  if [ $# -gt 0 ] || locale_missing; then steps+=("$locale_steps"); fi
  local joined=
  for step in "${steps[@]}"; do joined="$joined${joined:+ && }$step"; done
  echo "install-deps: not root. Run this once as root, then try again:" >&2
  echo "  env DEBIAN_FRONTEND=noninteractive sh -c \"$joined\"" >&2
  echo "install-deps: or, where you may use sudo:" >&2
  echo "  sudo env DEBIAN_FRONTEND=noninteractive sh -c \"$joined\"" >&2
}

ensure_test_locale() {
  locale_missing || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: the de_DE.UTF-8 locale is missing; the tests of comma-decimal locales will skip" >&2
    root_hint
    return 0
  fi
  [ -f /etc/locale.gen ] || return 0
  sh -c "$locale_steps" >/dev/null
}

# The AI tools at the versions the real-tools tier is written against.
# Node.js and npm come from Debian's packages where the machine has none
# (a machine with Node.js from elsewhere keeps its own).
ai_tools=(
  "claude-code-2.1.347 @anthropic-ai/claude-code@2.1.347"
  "codex-0.177.3 @openai/codex@0.177.3"
  "gemini-cli-0.61.0 @google/gemini-cli@0.61.0"
)
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

# Each tool in a folder of its own under the user's cache folder (no root
# needed); a tool already there is left alone. Under sudo, the cache is the
# invoking user's, who runs the tests. A failed download shows npm's own
# error; the tier then skips, and under DORVEL_REQUIRE_AI_TOOLS (CI) the
# set-up stops here with that error instead of the suite failing later.
install_ai_tools() {
  local required=${DORVEL_REQUIRE_AI_TOOLS:+1}
  if ! command -v npm >/dev/null 2>&1; then
    echo "install-deps: npm is missing; the real-tools tests will skip" >&2
    [ -z "$required" ] || { echo "install-deps: DORVEL_REQUIRE_AI_TOOLS is set: stopping" >&2; return 1; }
    return 0
  fi
  local as=() cache
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    as=(sudo -u "$SUDO_USER" -H)
    cache=$(sudo -u "$SUDO_USER" -H sh -c 'echo "${XDG_CACHE_HOME:-$HOME/.cache}"')
  else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}
  fi
  # --prefix moves npm's global settings file along with the install
  # folder (it is <prefix>/etc/npmrc), and with it a certificate
  # authority, proxy or registry set there: name the machine's own.
  local globalconfig
  globalconfig=$("${as[@]}" npm config get globalconfig 2>/dev/null || true)
  local config=()
  [ -z "$globalconfig" ] || config=(--globalconfig "$globalconfig")
  local node_major
  node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
  local failed=0
  for entry in "${ai_tools[@]}"; do
    local folder=${entry%% *} package=${entry#* }
    # Gemini CLI needs Node.js 20 or newer.
    if [ "${folder#gemini}" != "$folder" ] && [ "$node_major" -lt 20 ]; then
      echo "install-deps: $package needs Node.js 20 or newer; this machine has $node_major" >&2
      failed=1
      continue
    fi
    local target="$cache/dorvel-test-tools/$folder"
    if [ -d "$target/node_modules/.bin" ] && [ -n "$(ls -A "$target/node_modules/.bin" 2>/dev/null)" ]; then
      continue
    fi
    echo "install-deps: installing $package into $target"
    "${as[@]}" mkdir -p "$target"
    if ! "${as[@]}" npm install --prefix "$target" "${config[@]}" --no-audit --no-fund --no-save --loglevel=error "$package"; then
      echo "install-deps: could not install $package (npm's error above)" >&2
      failed=1
    fi
  done
  if [ "$failed" -ne 0 ]; then
    if [ -n "$required" ]; then
      echo "install-deps: DORVEL_REQUIRE_AI_TOOLS is set and an AI tool is missing: stopping" >&2
      return 1
    fi
    echo "install-deps: the real-tools tests of the missing tools will skip" >&2
  fi
  return 0
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  install_ai_tools
  exit 0
fi

echo "install-deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    root_hint "${missing[@]}"
    exit 1
  fi
else
  SUDO=
fi

# No question is asked (jackd2 asks whether to enable realtime scheduling:
# the default, no, is taken). sudo drops DEBIAN_FRONTEND from the
# environment, so `env` sets it on the far side.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
if [ -n "$SUDO" ] && locale_missing; then
  $SUDO sh -c "$locale_steps" >/dev/null
fi
ensure_test_locale
install_ai_tools
