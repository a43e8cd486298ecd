#!/usr/bin/env bash
# Kills the game with SIGKILL inside a save pass, again and again, in every storage setting, and checks
# after every kill that the stored header agrees with the stored land (the role SaveUnderPassKill of tests/play/PassKillPlayTest.cpp:
# each run checks what the kill before it left, digs once more and is killed at a random file step of
# the next pass, counted from the pass's first temporary file of a column or from its header's first).
#
#   tests/kill/passkill.sh BUILD_DIR [KILLS_PER_STORAGE] [STORAGES...]
#
# STORAGES are indices into the test's list of storage settings (0 to 4, all by default).
set -euo pipefail
build="${1:?build folder, e.g. build/release}"
kills="${2:-6}"
shift 2 || shift $#
storages=("$@")
[ ${#storages[@]} -gt 0 ] || storages=(0 1 2 3 4)
play="$build/vellmark-test-roles"
[ -x "$play" ] || { echo "no $play" >&2; exit 2; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
root="$(mktemp -d "${TMPDIR:-/tmp}/vellmark-passkill-XXXXXX")"
trap 'rm -rf "$root"' EXIT
filter="--role=SaveUnderPassKill"

run() {  # run LOG [NAME=VALUE...]: the game on this storage's world, its exit code in $code
    local log="$1"
    shift
    set +e
    # In the background and waited for, so that the shell reports no kill of its own.
    env VELLMARK_PASSKILL_DATA="$data" VELLMARK_PASSKILL_STORAGE="$storage" "$@" "$play" "$filter" >"$log" 2>&1 &
    { wait $!; } 2>/dev/null
    code=$?
    set -e
}

for storage in "${storages[@]}"; do
    data="$root/storage-$storage"
    mkdir -p "$data"
    run "$data/setup.log"
    if [ "$code" -ne 0 ]; then
        echo "storage $storage: the world could not be made" >&2
        tail -40 "$data/setup.log" >&2
        exit 1
    fi
    for kill in $(seq 1 "$kills"); do
        # Every other kill among the pass's first columns, the others from the first file of its header
        # (four files of five steps) to a little past its last.
        if [ $((kill % 2)) -eq 1 ]; then from=columns; at=$((RANDOM % 40)); else from=header; at=$((RANDOM % 24)); fi
        run "$data/run.log" VELLMARK_PASSKILL_STEP="$at" VELLMARK_PASSKILL_FROM="$from"
        grep -h "^passkill:" "$data/run.log" >>"$data/checks" || true
        if [ "$code" -ne 137 ]; then
            echo "storage $storage, kill $kill (at step $at from the $from): the check failed or the game was not killed (exit $code)" >&2
            tail -60 "$data/run.log" >&2
            exit 1
        fi
    done
    run "$data/run.log" VELLMARK_PASSKILL_VERIFY_ONLY=1
    grep -h "^passkill:" "$data/run.log" >>"$data/checks" || true
    if [ "$code" -ne 0 ]; then
        echo "storage $storage: the world did not agree with its header after the last kill" >&2
        tail -60 "$data/run.log" >&2
        exit 1
    fi
    echo "passkill, storage $storage: $kills kills inside save passes, each checked after it"
    [ -z "${VELLMARK_PASSKILL_VERBOSE:-}" ] || cat "$data/checks"
done
