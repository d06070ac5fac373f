#!/usr/bin/env bash
# The include-direction check passes on a tree whose includes point down and
# fails, naming the file and line, on one where a lower folder includes the
# frame above it.
set -euo pipefail
script="$1/scripts/check-includes.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/Dorvel/shell" "$tree/Dorvel/controls" "$tree/Dorvel/look"
printf '#pragma once\n' > "$tree/Dorvel/shell/MainWindow.h"
printf '#pragma once\n' > "$tree/Dorvel/look/Theme.h"
printf '#include "look/Theme.h"\n#include "console/Strip.h"\n' > "$tree/Dorvel/controls/Knob.cpp"
printf '#include "controls/Knob.h"\n#include "shell/MainWindow.h"\n' > "$tree/Dorvel/main.cpp"
printf '#pragma once\n' > "$tree/Dorvel/controls/Knob.h"
bash "$script" "$tree" >/dev/null || { echo "a tree whose includes point down was refused"; exit 1; }

printf '#include "look/Theme.h"\n\n#include "shell/MainWindow.h"\n' > "$tree/Dorvel/controls/Knob.cpp"
if out="$(bash "$script" "$tree" 2>&1)"; then echo "controls including shell/ passed"; exit 1; fi
grep -q 'Dorvel/controls/Knob.cpp:3:' <<<"$out" || { echo "the offending line is not named: $out"; exit 1; }

printf '#include "shell/MainWindow.h"\n' > "$tree/Dorvel/controls/Knob.cpp"
mkdir -p "$tree/Dorvel/newfolder"; printf '#include "look/Theme.h"\n' > "$tree/Dorvel/newfolder/A.cpp"
printf '#include "look/Theme.h"\n' > "$tree/Dorvel/controls/Knob.cpp"
if bash "$script" "$tree" >/dev/null 2>&1; then echo "a folder outside the order passed"; exit 1; fi
echo ok
