#!/usr/bin/env bash
# The layer check itself: a small tree whose includes follow the arrows passes, and the same tree
# with one wrong include fails naming that file and line, for each kind of wrong arrow.
# Usage: layer_includes_test.sh CHECKER
set -uo pipefail

checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# FILE|LINE pairs of a tree that follows the arrows.
right=(
  'model/key_record.h|#include <array>'
  'model/key_record.h|#include "model/layouts.h"'
  'model/layouts.h|#include "key_record.h"'
  'model/project_file.cpp|#include <sys/stat.h>'
  'serial/line_control.cpp|#include <asm/termbits.h>'
  'serial/serial_port.cpp|#  include <termios.h>'
  'serial/serial_port.cpp|#include <sys/ioctl.h>'
  'serial/serial_port.cpp|#include <linux/serial.h>'
  'serial/serial_port.h|#include "model/line_settings.h"'
  'serial/serial_port.h|#include "serial/port_messages.h"'
  'protocol/upload.cpp|#include <chrono>'
  'protocol/upload.cpp|#include "protocol/port.h"'
  'protocol/upload.cpp|#include "model/key_record.h"'
  'protocol/upload.cpp|// #include "serial/serial_port.h" in a comment'
  'app/Main.cpp|#include <QWidget>'
  'app/Main.cpp|#include "serial/serial_port.h"'
)

# One wrong include each, added to the right tree.
wrong=(
  'model/cell_text.h|#include "serial/serial_port.h"'
  'model/cell_text.h|#include "../serial/serial_port.h"'
  'model/cell_text.h|#include "protocol/upload.h"'
  'model/cell_text.cpp|#include <unistd.h>'
  'model/cell_text.h|#include <QString>'
  'serial/serial_port.cpp|#include "model/key_record.h"'
  'serial/serial_port.cpp|#include "protocol/upload.h"'
  'serial/serial_port.cpp|#include <gtest/gtest.h>'
  'serial/serial_port.cpp|#include <QtCore/QByteArray>'
  'serial/serial_port.cpp|#include <qtconfigmacros.h>'
  'protocol/upload.cpp|#include "serial/serial_port.h"'
  'protocol/upload.cpp|#include "app/window/EditorWindow.h"'
  'protocol/upload.cpp|#include <poll.h>'
  'protocol/upload.cpp|#include <qtconcurrentrun.h>'
)

# Few processes: a loaded machine pays for every one.
write_tree() {  # write_tree DIR ENTRY...
  local dir=$1
  shift
  mkdir -p "$dir"/{model,serial,protocol,app}
  for entry in "$@"; do
    echo "${entry#*|}" >>"$dir/${entry%%|*}"
  done
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

write_tree "$work/right" "${right[@]}"
if ! output=$("$checker" "$work/right" 2>&1); then
  fail "the right tree was refused:"$'\n'"$output"
fi

for index in "${!wrong[@]}"; do
  entry=${wrong[$index]}
  tree="$work/wrong$index"
  write_tree "$tree" "${right[@]}" "$entry"
  file="$tree/${entry%%|*}"
  mapfile -t lines <"$file"
  where="$file:${#lines[@]}:"
  output=$("$checker" "$tree" 2>&1)
  status=$?
  findings=${output//[^$'\n']/}  # one newline per finding, before the summary line
  if [[ $status -ne 1 ]]; then
    fail "${entry#*|} in ${entry%%|*}: exit status $status, expected 1"$'\n'"$output"
  elif [[ ${#findings} -ne 1 || $output != *"$where"* ]]; then
    fail "${entry#*|} in ${entry%%|*}: expected one finding at $where"$'\n'"$output"
  fi
done

mkdir -p "$work/empty"
"$checker" "$work/empty" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "a folder without layers should be an error, not a pass"

cases=$((${#wrong[@]} + 2))
echo "layer include checker: $((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
