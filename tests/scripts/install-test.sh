#!/usr/bin/env bash
# Installing as the README says.
#
# 1. `make install`'s step into a temporary DESTDIR, at a prefix other than
#    the default: both programs land side by side in the prefix's bin, with
#    build-info.json, a valid desktop entry that names the installed program
#    (not the DESTDIR path) and the icon it names in the hicolor theme;
#    nothing lands outside the prefix.
# 2. A second install into another prefix, after an earlier one (as root)
#    left files in the build folder that cannot be written: it still places
#    the entry and the icon, because installing writes nothing there.
# 3. `make install` run by another user than the one who built (root, and
#    as root the user nobody): no build step runs, ninja's log is untouched,
#    no file of the build folder changes owner and the built programs are
#    installed; with nothing built it asks for `make build` and fails.
# 4. A release made by scripts/release.sh from this build, unpacked into a
#    temporary home with the README's own commands: the menu entry is valid
#    and names the unpacked program, the program starts from there, and the
#    release round trip (given the test program) updates that very folder.
#
#   install-test.sh BUILD SOURCE [TEST-PROGRAM RELEASE-TOOL]
set -euo pipefail
build="$1"
source_dir="$2"
tests="${3:-}"
tool="${4:-}"
# Seconds left before ctest would end this test (DORVEL_TEST_LIMIT, counted
# from the script's start), less a tenth kept to say what went wrong; at
# least one, as `timeout 0` would wait for ever.
left() {
  local s=$(( ${DORVEL_TEST_LIMIT:-300} * 9 / 10 - SECONDS ))
  echo $(( s > 0 ? s : 1 ))
}
tmp="$(mktemp -d)"
saved="$tmp/saved"
mkdir -p "$saved"
# What this test puts in the build folder, and what it moved aside there.
blockers=("$build/install_manifest.txt" "$build/install/dorvel.desktop")
restore() {
  for i in "${!blockers[@]}"; do
    [ -d "${blockers[$i]}" ] && [ -f "${blockers[$i]}/.install-test" ] && rm -rf "${blockers[$i]}"
    [ -e "$saved/$i" ] && mv "$saved/$i" "${blockers[$i]}"
  done
  rmdir "$build/install" 2>/dev/null || true
  rm -rf "$tmp"
}
trap restore EXIT
fail() { echo "install: $*"; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh installs it)"

# The entry at $1 is valid, starts $2 and names an icon found under $3.
check_entry() {
  local entry="$1" program="$2" icons="$3"
  [ -f "$entry" ] || fail "no desktop entry $entry"
  desktop-file-validate "$entry" || fail "the desktop entry $entry is not valid"
  grep -qxF "Exec=\"$program\"" "$entry" || fail "$entry does not start $program: $(grep ^Exec "$entry")"
  grep -qxF "TryExec=$program" "$entry" || fail "$entry does not try $program: $(grep ^TryExec "$entry")"
  local icon
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ -n "$icon" ] || fail "$entry names no icon"
  grep -q '<svg' "$icons/hicolor/scalable/apps/$icon.svg" 2>/dev/null || fail "no icon $icon under $icons/hicolor"
}

# 1. Into a DESTDIR.
dest="$tmp/dest"
prefix=/opt/dorvel-test
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$dest$prefix"
for program in Dorvel dorvel-mcp; do
  [ -x "$root/bin/$program" ] || fail "no program $prefix/bin/$program"
done
grep -q '"build": *"[0-9][0-9]*"' "$root/share/dorvel/build-info.json" || fail "build-info.json names no build"
strays="$(cd "$dest" && find . -type f ! -path ".$prefix/*")"
[ -z "$strays" ] || fail "files outside the prefix: $strays"
check_entry "$root/share/applications/dorvel.desktop" "$prefix/bin/Dorvel" "$root/share/icons"

# 2. Again, into a prefix with a blank, while what an earlier root install
# would have left in the build folder cannot be written (a folder in its
# place stops even root).
for i in "${!blockers[@]}"; do
  [ -e "${blockers[$i]}" ] && mv "${blockers[$i]}" "$saved/$i"
  mkdir -p "${blockers[$i]}"
  touch "${blockers[$i]}/.install-test"
done
second="$tmp/second home/.local"
cmake --install "$build" --prefix "$second" >/dev/null || fail "the second install failed"
[ -x "$second/bin/Dorvel" ] || fail "the second install placed no program"
check_entry "$second/share/applications/dorvel.desktop" "$second/bin/Dorvel" "$second/share/icons"

# 3. The install target run by someone who did not build.
owners() { find "$build" -path "$build/Testing" -prune -o -printf '%U %p\n' 2>/dev/null | sort; }
ninja_log() { stat -c '%i %U %s %Y' "$build/.ninja_log" 2>/dev/null || echo none; }
# Runs the install target as user $1 into prefix $2 and checks what it did.
install_as() {
  local user="$1" into="$2" log="$tmp/make-install-$1.log"
  local before_owners before_log
  before_owners="$(owners)"
  before_log="$(ninja_log)"
  mkdir -p "$into"
  chown "$user" "$into"
  runuser -u "$user" -- make -C "$source_dir" --no-print-directory install BUILD="$build" PREFIX="$into" \
    >"$log" 2>&1 || fail "make install as $user failed: $(tail -5 "$log")"
  ! grep -qE 'cmake --build|^\[[0-9]+/[0-9]+\]' "$log" || fail "make install as $user built: $(cat "$log")"
  [ "$(ninja_log)" = "$before_log" ] || fail "make install as $user changed $build/.ninja_log"
  local changed
  changed="$(comm -13 <(printf '%s\n' "$before_owners") <(owners) | grep -v '^$' || true)"
  # Only files that were there before count: a running test may add its own.
  changed="$(while read -r _ path; do [ -n "$path" ] && grep -qF " $path" <<<"$before_owners" && echo "$path"; done <<<"$changed" || true)"
  [ -z "$changed" ] || fail "make install as $user changed the owner of: $changed"
  [ -x "$into/bin/Dorvel" ] && [ -x "$into/bin/dorvel-mcp" ] || fail "make install as $user installed no programs"
}
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
  install_as root "$tmp/as root"
  if [ "$(stat -c %U "$build")" != nobody ] && runuser -u nobody -- test -r "$build/cmake_install.cmake" \
     && runuser -u nobody -- test -r "$source_dir/Makefile"; then
    chmod 755 "$tmp"
    install_as nobody "$tmp/as nobody"
  else
    echo "install: the build folder is not readable by nobody; its install is not tried"
  fi
  mkdir -p "$tmp/unbuilt"
  if make -C "$source_dir" --no-print-directory install BUILD="$tmp/unbuilt" PREFIX="$tmp/nothing" >"$tmp/unbuilt.log" 2>&1; then
    fail "make install with nothing built succeeded"
  fi
  grep -q "make build" "$tmp/unbuilt.log" || fail "make install with nothing built did not ask for make build: $(cat "$tmp/unbuilt.log")"
  ! grep -q 'cmake --build' "$tmp/unbuilt.log" || fail "make install as root built in an empty folder"
else
  echo "install: not root; the install as another user is not tried"
fi

# 4. A release, installed as the README says.
if [ -n "$tests" ] && [ -n "$tool" ]; then
  cmake --install "$build" --prefix "$tmp/stage" --strip >/dev/null
  number="$(sed -n 's/.*"build": *"\([0-9]*\)".*/\1/p' "$tmp/stage/share/dorvel/build-info.json")"
  "$tool" keygen "$tmp/release.key" >/dev/null
  DORVEL_RELEASE_KEY="$tmp/release.key" bash "$source_dir/scripts/release.sh" --build "$number" \
    --staged "$tmp/stage" --out "$tmp/dist" --tool "$tool" >/dev/null
  archive="$(ls "$tmp"/dist/Dorvel-*.tar.gz)"

  # The README's commands: the first block under "### Installing a release",
  # with its example archive name replaced by this one.
  steps="$(awk '/^### Installing a release/ { on = 1; next } on && /^    / { block = 1; print substr($0, 5); next }
                block { exit }' "$source_dir/README.md")"
  [ -n "$steps" ] || fail "the README shows no commands under \"### Installing a release\""
  steps="$(printf '%s\n' "$steps" | sed "s|Dorvel-[0-9.]*-[0-9]*\.tar\.gz|'$archive'|g")"
  home="$tmp/user home"
  mkdir -p "$home"
  (cd "$tmp/dist" && HOME="$home" bash -euo pipefail -c "$steps") || fail "the README's commands failed:
$steps"
  folder="$home/.local/opt/Dorvel"
  [ -x "$folder/bin/Dorvel" ] && [ -x "$folder/bin/dorvel-mcp" ] || fail "no programs in $folder/bin"
  check_entry "$home/.local/share/applications/dorvel.desktop" "$folder/bin/Dorvel" "$home/.local/share/icons"

  # Started as the menu would: it draws a page of a saved mix and ends.
  program="$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$home/.local/share/applications/dorvel.desktop")"
  HOME="$home" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen DORVEL_SNAPSHOT="$tmp/shots" DORVEL_PAGES=Mixer \
    DORVEL_OFFLINE="$source_dir/fuzz/seeds/fuzz_statefile/xr18.dorvel" \
    timeout "$(left)" "$program" >"$tmp/run.log" 2>&1 || fail "the unpacked program did not run (${SECONDS} s into the test): $(tail -5 "$tmp/run.log")"
  ls "$tmp"/shots/*.png >/dev/null 2>&1 || fail "the unpacked program drew nothing"

  # The updater replaces that folder with a newer release.
  # The test program is given what is left of this test's time as its own.
  seconds=$(left)
  DORVEL_TEST_RELEASE_FOLDER="$folder" QT_QPA_PLATFORM=offscreen DORVEL_TEST_LIMIT=$seconds \
    timeout "$seconds" "$tests" --gtest_filter=ReleaseRoundTrip.TheUpdaterInstallsWhatTheScriptMade >"$tmp/update.log" 2>&1 \
    || fail "the release round trip on $folder failed: $(tail -20 "$tmp/update.log")"
  grep -q '\[  PASSED  \] 1 test' "$tmp/update.log" || fail "the release round trip did not run: $(tail -5 "$tmp/update.log")"
  grep -q '"build": *"11"' "$folder/share/dorvel/build-info.json" || fail "$folder was not updated"
fi
echo ok
