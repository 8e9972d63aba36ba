#!/usr/bin/env bash
# scripts/wine-run starts a program again only when it ended at once with a failing status and
# printed nothing (Wine failed to start it), or ended with a failing status after saying that
# all its tests passed (Wine failed to end it), at most three starts in all, saying so; any other
# end after output stands, and the program's CR LF becomes LF. A stand-in for wine plays the
# program, inside a session the caller runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The stand-in: start number N (counted in $work/starts) does what line N of $work/plan says:
# "silent STATUS" ends with STATUS printing nothing; "print TEXT STATUS" prints TEXT (CR LF);
# "passed STATUS" and "failed STATUS" print the end of a test program's report, all its tests
# passed or one failed, and end with STATUS.
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
n=$(($(cat "$PLAY/starts" 2>/dev/null || echo 0) + 1))
echo "$n" >"$PLAY/starts"
read -r what a b < <(sed -n "${n}p" "$PLAY/plan")
case $what in
  silent) echo "could not start" >&2; exit "$a" ;;
  print) printf '%s\r\n' "$a"; exit "$b" ;;
  passed) printf '[==========] 1 test from 1 test suite ran.\r\n[  PASSED  ] 1 test.\r\n'; exit "$a" ;;
  failed) printf '[  PASSED  ] 0 tests.\r\n[  FAILED  ] 1 test, listed below:\r\n'; exit "$a" ;;
esac
WINE
chmod +x "$work/bin/wine"

# play PLAN-LINES...: runs wine-run with that plan; sets status, output, starts, restarts.
play() {
  rm -f "$work/starts" "$work/restarts"
  printf '%s\n' "$@" >"$work/plan"
  status=0
  output=$(PATH="$work/bin:$PATH" PLAY=$work LISTCRAFT_WINEPREFIX="$work/prefix" \
             LISTCRAFT_WINE_SESSION="$work/prefix" DISPLAY=:none \
             LISTCRAFT_WINE_RESTARTS="$work/restarts" \
             bash "$root/scripts/wine-run" program.exe --flag 2>"$work/stderr") || status=$?
  starts=$(cat "$work/starts")
  restarts=0
  if [ -f "$work/restarts" ]; then restarts=$(wc -l <"$work/restarts"); fi
}

# plan | expected status | first line of the output | starts | restarts
while IFS='|' read -r plan want_status want_output want_starts want_restarts; do
  IFS=';' read -r -a lines <<<"$plan"
  play "${lines[@]}"
  what="plan ($plan)"
  [ "$status" = "$want_status" ] || fail "$what: status $status, not $want_status"
  [ "${output%%$'\n'*}" = "$want_output" ] || fail "$what: output '$output', not '$want_output' first"
  [ "$starts" = "$want_starts" ] || fail "$what: $starts starts, not $want_starts"
  [ "$restarts" = "$want_restarts" ] || fail "$what: $restarts restarts logged, not $want_restarts"
done <<'CASES'
print ok 0|0|ok|1|0
print failed 1|1|failed|1|0
silent 0|0||1|0
silent 5;print ok 0|0|ok|2|1
silent 5;silent 7;print ok 3|3|ok|3|2
silent 5;silent 7;silent 9;print ok 0|9||3|2
passed 3;print ok 0|0|[==========] 1 test from 1 test suite ran.|2|1
passed 3;passed 3;passed 3;print ok 0|3|[==========] 1 test from 1 test suite ran.|3|2
failed 1;print ok 0|1|[  PASSED  ] 0 tests.|1|0
passed 0;print ok 0|0|[==========] 1 test from 1 test suite ran.|1|0
CASES

play "silent 5" "print ok 0"
grep -q 'program.exe --flag ended with status 5 .*could not start' "$work/stderr" ||
  fail "the restart is not said with its reason: $(cat "$work/stderr")"
echo "pass"
