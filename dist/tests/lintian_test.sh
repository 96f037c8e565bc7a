#!/usr/bin/env bash
# Runs lintian on the Debian package: any error fails, warnings are shown. Exit 77 (skipped)
# where lintian is not installed.
#   lintian_test.sh PACKAGE.deb
set -euo pipefail
deb=$1
command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }
rc=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || rc=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$rc" -eq 0 ] || { echo "FAIL: lintian reports errors (exit $rc)" >&2; exit 1; }
echo "lintian: no error"
