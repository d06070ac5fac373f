#!/usr/bin/env bash
# Makes a release in the form the updater installs: a .tar.gz holding one
# folder "Dorvel" (bin/Dorvel, bin/dorvel-mcp, share/dorvel/build-info.json,
# the desktop entry and the icon), its SHA-256, its Ed25519 signature and the
# manifest "latest.json". A user unpacks the folder into one of their own
# (the README says ~/.local/opt) and writes the menu entry from the one
# inside, whose program path reads @DORVEL_FOLDER@ until then.
#
#   scripts/release.sh --build N [options]
#
#   --build N          the build number (a whole number above every earlier release's)
#   --build-dir DIR    the Release build folder (default build-release)
#   --staged DIR       pack this already installed tree instead of building
#                      (its share/dorvel/build-info.json must carry build N)
#   --out DIR          where the files go (default <build dir>/dist)
#   --url-base URL     where the archive will be downloaded from
#                      (default https://ombrett.cc/dorvel/download/)
#   --notes FILE       release notes, one line each
#   --tool PATH        a built dorvel-release-tool (default: built in the build folder)
#
# JOBS: how many compile jobs at once (default: ninja's choice).
# The secret signing key is read from the file named by DORVEL_RELEASE_KEY,
# never from the repository. The build trusts the public key of that same
# file, so every release signed with it installs over this one.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build=""
build_dir="$root/build-release"
staged=""
out=""
url_base="https://ombrett.cc/dorvel/download/"
notes=""
tool=""

die() {
  echo "release: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || die "option $1 has no value"
  case "$1" in
    --build) build="$2" ;;
    --build-dir) build_dir="$2" ;;
    --staged) staged="$2" ;;
    --out) out="$2" ;;
    --url-base) url_base="$2" ;;
    --notes) notes="$2" ;;
    --tool) tool="$2" ;;
    *) die "unknown option $1" ;;
  esac
  shift 2
done

[[ "$build" =~ ^[1-9][0-9]*$ ]] || die "give the build number: --build N (a whole number above 0), or make release BUILD_NUMBER=N"
[ -n "${DORVEL_RELEASE_KEY:-}" ] || die "DORVEL_RELEASE_KEY must name the file holding the secret signing key"
[ -f "$DORVEL_RELEASE_KEY" ] || die "no key file at $DORVEL_RELEASE_KEY"
key="$(realpath "$DORVEL_RELEASE_KEY")"
case "$key" in
  "$root"/*) die "the signing key must not lie inside the repository ($key)" ;;
esac
case "$url_base" in */) ;; *) url_base="$url_base/" ;; esac
[ -n "$notes" ] && { [ -f "$notes" ] || die "no notes file at $notes"; }
[ -n "$out" ] || out="$build_dir/dist"

configure() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVEL_TESTS=OFF "$@" >/dev/null
}

if [ -z "$tool" ]; then
  configure
  cmake --build "$build_dir" --target dorvel-release-tool >/dev/null
  tool="$build_dir/tools/dorvel-release-tool"
fi
[ -x "$tool" ] || die "no release tool at $tool"
public_key="$("$tool" public-key "$key")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ -z "$staged" ]; then
  echo "release: building build $build (Release, public edition) in $build_dir"
  configure -DDORVEL_BUILD_NUMBER="$build" -DDORVEL_EDITION=public \
    -DDORVEL_UPDATE_PUBLIC_KEY="$public_key"
  cmake --build "$build_dir" ${JOBS:+-j "$JOBS"}
  cmake --install "$build_dir" --strip --prefix "$work/dest" >/dev/null
  staged="$work/dest"
fi

[ -d "$staged" ] || die "no staged tree at $staged"
[ -x "$staged/bin/Dorvel" ] || die "$staged holds no bin/Dorvel"
info="$staged/share/dorvel/build-info.json"
[ -f "$info" ] || die "$staged holds no share/dorvel/build-info.json"
# The updater judges a download by this file: it must say what the manifest says.
info_build="$(sed -n 's/.*"build": *"\{0,1\}\([0-9]*\)"\{0,1\}.*/\1/p' "$info")"
[ "$info_build" = "$build" ] || die "the staged tree is build ${info_build:-?}, not $build"
version="$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' "$info")"
[ -n "$version" ] || die "$info names no version"

mkdir -p "$out" "$work/pack"
cp -a "$staged" "$work/pack/Dorvel"
# The folder works wherever it is unpacked; only the menu entry must name it,
# and the user's copy of the entry does (the README's sed line).
mkdir -p "$work/pack/Dorvel/share/applications" "$work/pack/Dorvel/share/icons/hicolor/scalable/apps"
sed 's|@DORVEL_DESKTOP_EXEC@|@DORVEL_FOLDER@/bin/Dorvel|g' "$root/Dorvel/install/dorvel.desktop.in" \
  > "$work/pack/Dorvel/share/applications/dorvel.desktop"
cp "$root/Dorvel/install/dorvel.svg" "$work/pack/Dorvel/share/icons/hicolor/scalable/apps/dorvel.svg"
name="Dorvel-$version-$build.tar.gz"
archive="$out/$name"
# The same tree gives the same bytes: names sorted, no owners, no gzip time.
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/pack" -cf - Dorvel | gzip -n -9 > "$archive"

sha="$(sha256sum "$archive" | cut -d' ' -f1)"
echo "$sha  $name" > "$archive.sha256"
sig="$("$tool" sign "$key" "$archive")"
echo "$sig" > "$archive.sig"

# The lowest C library this build runs on: the one it was built against.
min_os="$(getconf GNU_LIBC_VERSION 2>/dev/null | awk '{print $2}')"
args=(--version "$version" --build "$build" --url "$url_base$name" --sha256 "$sha"
      --size "$(stat -c %s "$archive")" --sig "$sig")
[ -n "$min_os" ] && args+=(--min-os "$min_os")
[ -n "$notes" ] && args+=(--notes "$notes")
"$tool" manifest "${args[@]}" > "$out/latest.json"

echo "release: $archive"
echo "release: $archive.sha256, $archive.sig, $out/latest.json"
echo "release: signed by the key whose public half is $public_key"
echo "release: upload the archive to $url_base$name, then latest.json to the manifest address"
