#!/usr/bin/env bash
# matchsweep.sh: plays matchsim over every arena (a home team from each), every difficulty and seeds
# 1-10, and prints a line per arena and difficulty with what the computer players reached, then PASS
# or FAIL for the two sweeps:
#   1. every match exits 0 with nothing on stderr; both sides score in at least 8 of the 10 seeds; the
#      Rok changes side at least 10 times in every period; each of dromers 0-5 touches the Rok or checks
#      an opponent at least once per match;
#   2. TestRise beats TestFlat by a larger summed goal difference at difficulty 2 than at difficulty 0.
# Usage: scripts/matchsweep.sh [BUILD_DIR]   (default: build); exits 0 when both pass.
set -u
build=${1:-build}
sim="$build/tools/matchsim"
data="$build/Data"
[ -x "$sim" ] || { echo "matchsweep: no $sim (build first)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The home team of each arena (teams.cat order): Ember, Glacier, Basalt, Verdant, Dusk.
homes=(0 1 3 5 6)
away=2
ok1=1
# bothsc: seeds in which both sides scored; minside: the fewest changes of side in any period;
# idle: the dromers that neither touched the Rok nor checked in some match (id x matches).
printf '%-6s %-4s %-8s %-8s %-9s %-24s %s\n' home diff bothsc minside bad-runs idle result
for home in "${homes[@]}"; do
  a=$away
  [ "$home" = "$a" ] && a=4
  for diff in 0 1 2; do
    both=0 minside=999 idle=0 bad=0 idleids=
    for seed in $(seq 1 10); do
      out="$tmp/out" err="$tmp/err"
      if ! "$sim" --seed "$seed" --home "$home" --away "$a" --difficulty "$diff" "$data" >"$out" 2>"$err" || [ -s "$err" ]; then
        bad=$((bad + 1))
        continue
      fi
      hg=$(awk '$1=="home"{print $3}' "$out")
      ag=$(awk '$1=="away"{print $3}' "$out")
      [ "$hg" -gt 0 ] && [ "$ag" -gt 0 ] && both=$((both + 1))
      m=$(awk '$1=="period"{print $4}' "$out" | sort -n | head -1)
      [ "${m:-0}" -lt "$minside" ] && minside=${m:-0}
      ids=$(awk '$1=="dromer" && $4==0 && $6==0 {printf "%s ", $2}' "$out")
      for id in $ids; do idle=$((idle + 1)); idleids="$idleids $id"; done
    done
    result=ok
    if [ "$bad" -gt 0 ] || [ "$both" -lt 8 ] || [ "$minside" -lt 10 ] || [ "$idle" -gt 0 ]; then
      result=short
      ok1=0
    fi
    summary=$(for id in $idleids; do echo "$id"; done | sort | uniq -c | awk '{printf "%sx%s ", $2, $1}')
    printf '%-6s %-4s %-8s %-8s %-9s %-24s %s\n' "$home" "$diff" "$both/10" "$minside" "$bad" "${summary:--}" "$result"
  done
done
[ "$ok1" = 1 ] && echo "sweep 1: PASS" || echo "sweep 1: FAIL"

# Sweep 2: the rising test team against the flat one. They stay out of the shipped catalogue, so they
# play from a folder that links every data file and whose catalogue lists them after the shipped
# teams (the rising team the home side).
testdata="$tmp/testdata"
mkdir -p "$testdata"
for f in "$data"/*; do ln -s "$(cd "$(dirname "$f")" && pwd)/$(basename "$f")" "$testdata/"; done
rm -f "$testdata/teams.cat"
cp "$data/teams.cat" "$testdata/teams.cat"
rise=$(grep -c '\.HTM$' "$data/teams.cat")
printf 'TestRise.HTM\nTestFlat.HTM\n' >>"$testdata/teams.cat"
flat=$((rise + 1))
diffsum() {
  local d=$1 sum=0 seed hg ag
  for seed in $(seq 1 10); do
    "$sim" --seed "$seed" --home "$rise" --away "$flat" --difficulty "$d" "$testdata" >"$tmp/out" 2>"$tmp/err" || return 1
    [ -s "$tmp/err" ] && return 1
    hg=$(awk '$1=="home"{print $3}' "$tmp/out")
    ag=$(awk '$1=="away"{print $3}' "$tmp/out")
    sum=$((sum + hg - ag))
  done
  echo "$sum"
}
ok2=0
if d0=$(diffsum 0) && d2=$(diffsum 2); then
  echo "TestRise - TestFlat goals over seeds 1-10: difficulty 0 $d0, difficulty 2 $d2"
  if [ "$d2" -gt "$d0" ]; then
    echo "sweep 2: PASS"
    ok2=1
  else
    echo "sweep 2: FAIL"
  fi
else
  echo "sweep 2: FAIL (the test teams did not play: $(head -1 "$tmp/err"))"
fi
[ "$ok1" = 1 ] && [ "$ok2" = 1 ]
