#!/bin/sh
# Compiler launcher of every build: ccache with one cache per user, shared by all checkouts (paths
# under the checkout are hashed relative to it), or the compiler itself where ccache is missing.
# "--run-counts" prints the hits and misses of the compiles logged to $CCACHE_STATSLOG (a run's own
# compiles; the cache's shared counters also count every other build of the user meanwhile).
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --run-counts ]; then
    if [ -z "${CCACHE_STATSLOG:-}" ] || [ ! -f "$CCACHE_STATSLOG" ]; then echo 0 0; exit 0; fi
    exec awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { hits++ } $1 == "cache_miss" { misses++ }
              END { print hits + 0, misses + 0 }' "$CCACHE_STATSLOG"
fi
if ! command -v ccache >/dev/null 2>&1; then exec "$@"; fi
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/OrlendoQuist/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
exec ccache "$@"
