#!/usr/bin/env bash
# The installed file type recognises a project by its content when the name has no extension:
# the signature "M305" at byte 13728, which a file shorter than 13732 bytes cannot have. Runs
# shared-mime-info's update-mime-database on the installed type in a folder of its own and asks
# Qt's MIME database (MIME_TYPE_OF), as KDE's file manager would. GIO (GNOME) reads only a file's
# first 4096 bytes, so it knows projects by their extension alone: it is asked about that.
# Usage: mime_by_content_test.sh ROOT QF40_CLI MIME_TYPE_OF
set -uo pipefail
root=$1 cli=$2 type_of=$3
skip=77
for tool in update-mime-database gio; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (scripts/bootstrap installs it)"; exit $skip; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages" "$work/home" "$work/files"
cp "$root/usr/share/mime/packages/qf40-editor.xml" "$work/share/mime/packages/"
# Only this database: no user's or system's type can answer in its place.
export XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/home
update-mime-database "$work/share/mime" || { echo "FAIL update-mime-database"; exit 1; }

attribute() { gio info -a "$1" "$2" | sed -n "s/^ *$1: //p"; }
type_and_icon() { "$type_of" "$1"; }

files=$work/files
"$cli" new --layout 5 "$files/keypad" >/dev/null || { echo "FAIL qf40-cli new"; exit 1; }
{ cat "$files/keypad"; printf 'junk'; } >"$files/longer"
head -c 13728 "$files/keypad" >"$files/no-signature"
head -c 13731 "$files/keypad" >"$files/cut-in-the-signature"
{ head -c 13728 "$files/keypad"; printf 'M705'; } >"$files/other-signature"
printf 'not a project\n' >"$files/renamed.qfe"

project=application/x-qf40-project
cases=(  # file, whether it is a project
  "keypad yes"
  "longer yes"
  "no-signature no"
  "cut-in-the-signature no"
  "other-signature no"
  "renamed.qfe yes"  # the extension alone still names the type
)
failures=0
for entry in "${cases[@]}"; do
  read -r name want <<<"$entry"
  read -r type icon < <(type_and_icon "$files/$name")
  is=no
  [[ $type == "$project" ]] && is=yes
  if [[ $is != "$want" ]]; then
    echo "FAIL $name: $type"; failures=$((failures + 1))
  else
    echo "ok   $name: $type"
  fi
done

# A file manager draws it with the type's own icon.
read -r type icon < <(type_and_icon "$files/keypad")
[[ $icon == application-x-qf40-project ]] || { echo "FAIL icon: $icon"; failures=$((failures + 1)); }

# GIO: the extension, with the type's icon.
type=$(attribute standard::content-type "$files/renamed.qfe")
icon=$(attribute standard::icon "$files/renamed.qfe")
if [[ $type != "$project" || $icon != application-x-qf40-project* ]]; then
  echo "FAIL gio: $type, $icon"; failures=$((failures + 1))
fi

echo "$failures failed"
[[ $failures -eq 0 ]]
