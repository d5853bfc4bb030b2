#!/bin/sh
# Compiler launcher of every build: ccache with one cache per user, shared by all checkouts (paths
# under the checkout are hashed relative to it), or the compiler itself where ccache is missing.
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v ccache >/dev/null 2>&1; then exec "$@"; fi
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/OrlendoQuist/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-25G}"
exec ccache "$@"
