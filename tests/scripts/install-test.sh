#!/usr/bin/env bash
# `make install`'s step into a temporary DESTDIR, at a prefix other than the
# default: both programs land side by side in the prefix's bin, with
# build-info.json, a valid desktop entry that names the installed program (not
# the DESTDIR path) and the icon it names in the hicolor theme; nothing lands
# outside the prefix.
set -euo pipefail
build="$1"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
prefix=/opt/dorvel-test
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$dest$prefix"
fail() { echo "install: $*"; exit 1; }

for program in Dorvel dorvel-mcp; do
  [ -x "$root/bin/$program" ] || fail "no program $prefix/bin/$program"
done
grep -q '"build": *"[0-9][0-9]*"' "$root/share/dorvel/build-info.json" || fail "build-info.json names no build"

strays="$(cd "$dest" && find . -type f ! -path ".$prefix/*")"
[ -z "$strays" ] || fail "files outside the prefix: $strays"

entry="$root/share/applications/dorvel.desktop"
[ -f "$entry" ] || fail "no desktop entry"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh installs it)"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=\"$prefix/bin/Dorvel\"" "$entry" || fail "the desktop entry does not start $prefix/bin/Dorvel: $(grep ^Exec "$entry")"
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -n "$icon" ] || fail "the desktop entry names no icon"
svg="$root/share/icons/hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "no icon $icon in the hicolor theme"
grep -q '<svg' "$svg" || fail "the icon is no SVG picture"
echo ok
