#!/usr/bin/env bash
# The AppStream description validates with every pedantic hint shown and any info, warning or
# error failing, as installed and with its screenshots filled in.
# Usage: metainfo_test.sh METAINFO...
set -uo pipefail
command -v appstreamcli >/dev/null ||
  { echo "SKIP: appstreamcli is not installed (scripts/bootstrap installs it)"; exit 77; }
status=0
for file in "$@"; do
  echo "== $file"
  appstreamcli validate --pedantic --strict --no-net --explain "$file" || status=1
done
exit $status
