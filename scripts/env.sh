# Shared build environment: a ccache that fresh clones on this machine reuse.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/zadove-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
    export CCACHE_DIR="$HOME/.cache/zadove-ccache"
    mkdir -p "$CCACHE_DIR"
fi
export ZADOVE_ROOT="$here"
export ZADOVE_BUILD="${ZADOVE_BUILD:-$here/build}"
