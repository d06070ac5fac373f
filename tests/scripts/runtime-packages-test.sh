#!/usr/bin/env bash
# The packages the README names under "### Installing a release" bring all
# the program loads at run time. The built program is started on its demo on
# an X server, as on a desktop; once its icon set and its Hangul font are in,
# every file it has mapped (libraries, Qt's plugins, the icon set, fonts,
# translations) that a Debian package provides must come from a named
# package or from one those depend on. Files no package provides (the
# program's own, caches) are not the README's business.
#
#   runtime-packages-test.sh PROGRAM SOURCE
# Exits 77 (skipped) where there is no Debian package database.
set -euo pipefail
program="$1"
source_dir="$2"
fail() { echo "runtime packages: $*"; exit 1; }
command -v dpkg-query >/dev/null || { echo "no Debian package database here"; exit 77; }
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/install-deps.sh installs xvfb)"

# The README's list: the words after "apt-get install" in the section's
# command, its continued lines included.
named="$(awk '/^### Installing a release/ { on = 1; next } on && /^#/ { exit }
              on && /apt-get install/ { take = 1 }
              take { line = $0; more = sub(/\\[ \t]*$/, "", line); sub(/.*apt-get install/, "", line); print line; if (!more) exit }' \
           "$source_dir/README.md" | tr -s ' \t' '\n' | grep -v '^-' | grep -v '^$' || true)"
[ -n "$named" ] || fail "the README names no packages under \"### Installing a release\""

# Every installed package: its dependencies, and who provides a virtual
# name. Essential packages are in every Debian root.
declare -A depends provides installed
essential=()
while IFS=$'\x1f' read -r package status is_essential provided needs; do
  [[ "$status" == *" installed" ]] || continue
  installed[$package]=1
  [ "$is_essential" = yes ] && essential+=("$package")
  depends[$package]="$needs"
  IFS=',' read -ra names <<<"$provided"
  for n in "${names[@]}"; do
    n="${n%%(*}"; n="${n// /}"
    [ -n "$n" ] && provides[$n]+=" $package"
  done
done < <(dpkg-query -W -f=$'${Package}\x1f${Status}\x1f${Essential}\x1f${Provides}\x1f${Depends}, ${Pre-Depends}\n')

for package in $named; do
  [ -n "${installed[$package]:-}" ] || fail "the README names $package, which is not installed here (scripts/install-deps.sh)"
done

# What installing the named packages into a Debian root brings: they and
# everything they depend on (each alternative that is installed here counts).
declare -A brought
queue=($named "${essential[@]}")
while [ ${#queue[@]} -gt 0 ]; do
  package="${queue[0]}"
  queue=("${queue[@]:1}")
  [ -z "${brought[$package]:-}" ] || continue
  brought[$package]=1
  IFS=',|' read -ra needs <<<"${depends[$package]:-}"
  for n in "${needs[@]}"; do
    n="${n%%(*}"; n="${n%%:*}"; n="${n// /}"
    [ -n "$n" ] || continue
    if [ -n "${installed[$n]:-}" ]; then
      queue+=("$n")
    else
      for p in ${provides[$n]:-}; do queue+=("$p"); done
    fi
  done
done

# The program on its demo, in a home of its own; its process id is
# written before it starts.
tmp="$(mktemp -d)"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" \
  XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/runtime" DORVEL_CONTROL_DIR="$tmp/control" \
  DORVEL_TEST_MODE=1 JACK_NO_START_SERVER=1 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s '-screen 0 1600x980x24' \
  bash -c 'echo $$ > "$1"; exec "$2" --demo' run "$tmp/pid" "$program" >"$tmp/run.log" 2>&1 &
runner=$!

# Waits until the icon set and a Hangul font are mapped (the top bar is
# drawn): on a busy machine until shortly before ctest would end this test
# (DORVEL_TEST_LIMIT, in seconds since the script started; the last tenth is
# kept to say what went wrong).
maps="$tmp/maps"
deadline=$(( ${DORVEL_TEST_LIMIT:-180} * 9 / 10 ))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ -z "$pid" ] && [ -s "$tmp/pid" ] && pid="$(cat "$tmp/pid")"
  if [ -n "$pid" ] && [ -r "/proc/$pid/maps" ]; then
    awk '$6 ~ /^\// { print $6 }' "/proc/$pid/maps" | sort -u >"$maps"
    grep -q 'breeze.*\.rcc$' "$maps" && grep -qi 'noto.*cjk' "$maps" && break
  fi
  kill -0 "$runner" 2>/dev/null || fail "the program ended early: $(tail -5 "$tmp/run.log")"
  sleep 0.1
done
grep -q '\.rcc$' "$maps" 2>/dev/null || fail "the program loaded no icon set within ${SECONDS} s: $(tail -5 "$tmp/run.log")"
grep -qi 'noto.*cjk' "$maps" || fail "the program loaded no Hangul font: $(tail -5 "$tmp/run.log")"
kill -TERM "$pid" 2>/dev/null || true
for _ in $(seq 1 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done

# Who provides each mapped file. Debian lists some files under /lib where
# they are mapped from /usr/lib (and the other way round). A sanitizer build
# (make test-asan) loads the sanitizers' libraries, which belong to that
# build, not to the program.
files=()
while read -r path; do
  if [ -n "${DORVEL_SANITIZER_BUILD:-}" ]; then
    case "$path" in */libasan.so*|*/libubsan.so*) continue ;; esac
  fi
  case "$path" in
    /usr/*|/lib*|/bin/*|/sbin/*|/etc/*|/opt/*) files+=("$path") ;;
  esac
done <"$maps"
declare -A owner
while IFS= read -r line; do
  case "$line" in diversion*) continue ;; esac
  owner["${line##*: }"]="${line%: *}"
done < <(dpkg -S "${files[@]}" 2>/dev/null || true)
alternates=()
for path in "${files[@]}"; do
  [ -n "${owner[$path]:-}" ] && continue
  case "$path" in
    /usr/lib*) alternates+=("${path#/usr}") ;;
    /lib*) alternates+=("/usr$path") ;;
  esac
done
if [ ${#alternates[@]} -gt 0 ]; then
  while IFS= read -r line; do
    case "$line" in diversion*) continue ;; esac
    path="${line##*: }"
    case "$path" in /usr/*) path="${path#/usr}" ;; *) path="/usr$path" ;; esac
    owner["$path"]="${line%: *}"
  done < <(dpkg -S "${alternates[@]}" 2>/dev/null || true)
fi

missing=()
for path in "${files[@]}"; do
  packages="${owner[$path]:-}"
  [ -n "$packages" ] || continue
  ok=
  IFS=',' read -ra candidates <<<"$packages"
  for p in "${candidates[@]}"; do
    p="${p// /}"; p="${p%%:*}"
    [ -n "${brought[$p]:-}" ] && ok=1
  done
  [ -n "$ok" ] || missing+=("$path ($packages)")
done
[ ${#missing[@]} -eq 0 ] || fail "loaded, but no package the README names brings it:
$(printf '  %s\n' "${missing[@]}")"
echo "ok: ${#files[@]} files loaded, all from the README's packages"
