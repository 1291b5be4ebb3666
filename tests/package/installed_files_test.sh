#!/usr/bin/env bash
# What `cmake --install` (and so the package) lays out under /usr: every file a desktop, a
# software centre and `man` look for, and programs that find only the system's libraries.
# Usage: installed_files_test.sh ROOT APPSTREAM_ID
set -uo pipefail
root=$1 id=$2
usr=$root/usr
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

expected=(
  bin/qf40-editor bin/qf40-cli bin/qf40-panel-sim
  share/applications/qf40-editor.desktop
  share/mime/packages/qf40-editor.xml
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/qf40-editor.1.gz share/man/man1/qf40-cli.1.gz share/man/man1/qf40-panel-sim.1.gz
  share/doc/qf40-editor/copyright share/doc/qf40-editor/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/qf40-editor.png"
             "share/icons/hicolor/${size}x${size}/mimetypes/application-x-qf40-project.png")
done
for file in "${expected[@]}"; do
  [[ -s $usr/$file ]] || fail "missing or empty: /usr/$file"
done

# An installed program with a $ORIGIN search path would load libraries from beside itself.
for program in "$usr"/bin/*; do
  if readelf -d "$program" | grep -Eq '\((RUNPATH|RPATH)\)'; then
    fail "$(basename "$program") has a library search path:"
    readelf -d "$program" | grep -E 'RUNPATH|RPATH'
  fi
done

# The compressed files carry no name or time stamp, so that two builds give the same package.
for gz in "$usr"/share/man/man1/*.gz "$usr"/share/doc/qf40-editor/changelog.gz; do
  [[ -f $gz ]] || continue
  gzip -t "$gz" || fail "not a gzip file: $gz"
  # Bytes 4 to 7 are the time stamp; flag 0x08 (byte 3) says a file name follows.
  header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
  [[ ${header:6:2} == 00 && ${header:8:8} == 00000000 ]] || fail "name or time stamp in $gz"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/qf40-editor.desktop" ||
    fail "desktop-file-validate"
else
  echo "desktop-file-validate is not installed (scripts/bootstrap installs it): not checked"
fi

echo "$failures failed"
[[ $failures -eq 0 ]]
