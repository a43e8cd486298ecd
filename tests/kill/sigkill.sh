#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it edits and saves, again and again on one
# world, and checks after every kill that the world loads with every edit older than two save
# periods (the check is the first thing each run does; see tests/play/KillPlayTest.cpp).
#
#   tests/kill/sigkill.sh BUILD_DIR [ROUNDS] [LONGEST_SECONDS]
#
# The game runs at VELLMARK_KILL_SPEED (default 2) times real time, so that each round lives through
# several save periods and the workers have less time for each than in play.
set -euo pipefail
build="${1:?build folder, e.g. build/release}"
rounds="${2:-10}"
longest="${3:-25}"
play="$build/vellmark-test-roles"
[ -x "$play" ] || { echo "no $play" >&2; exit 2; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export VELLMARK_KILL_SPEED="${VELLMARK_KILL_SPEED:-2}"
data="$(mktemp -d "${TMPDIR:-/tmp}/vellmark-kill-XXXXXX")"
trap 'rm -rf "$data"' EXIT
filter="--role=SaveUnderKill"

for round in $(seq 1 "$rounds"); do
    VELLMARK_KILL_DATA="$data" "$play" "$filter" >"$data/run.log" 2>&1 &
    pid=$!
    # Anywhere from the start-up (header and first columns) to deep into the editing.
    pause=$(( RANDOM % (longest * 10) + 5 ))
    sleep "$(printf '%d.%d' $((pause / 10)) $((pause % 10)))"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "round $round: the game stopped before it was killed" >&2
        tail -40 "$data/run.log" >&2
        exit 1
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    if grep -q "^V FAIL" "$data/journal" 2>/dev/null; then
        echo "round $round: an edit was lost" >&2
        grep "^V FAIL" "$data/journal" | head >&2
        exit 1
    fi
done

# A last run that only checks what the last kill left.
if ! VELLMARK_KILL_DATA="$data" VELLMARK_KILL_VERIFY_ONLY=1 "$play" "$filter" >"$data/run.log" 2>&1; then
    echo "the world did not come back whole after the last kill" >&2
    tail -40 "$data/run.log" >&2
    exit 1
fi
checks=$(grep -c "^V ok" "$data/journal" || true)
last=$(grep "^V ok" "$data/journal" | tail -1)
edits=$(grep -c "^E " "$data/journal" || true)
echo "sigkill: $rounds kills, $checks checks passed, $edits edits made; last check: ${last#V ok }"
