#!/usr/bin/env bash
# Brings every build, run and test dependency from Debian's packages.
# Safe to run again: it only adds what is missing.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
bp_file=/etc/apt/sources.list.d/zadove-backports.sources

# Mesa's software Vulkan driver needs the backports suite (descriptor indexing).
# The mirror is taken from the machine's own Debian entry, so no host is written here.
if [ ! -f "$bp_file" ]; then
    uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk -v c="$codename" '
            /^URIs:/ { u=$2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == c) { print u; exit } }
        ' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk -v c="$codename" '$1 == "deb" && $3 == c { print $2; exit }' /etc/apt/sources.list)
    fi
    if [ -z "$uri" ]; then
        echo "install-deps: no Debian source entry for '$codename' found" >&2
        exit 1
    fi
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$codename" | $SUDO tee "$bp_file" >/dev/null
    stamp_stale=1
fi

# libxcb1-dev: the boxes' parent is set through a connection of its own.
# libxres-dev: the box tests find their box by the process that made it.
# xfonts-base: SDL's message boxes draw with the X server's fonts, which a
# bare virtual display lacks (the tests show boxes there).
# fuse3, libfuse3-dev, bindfs: the tests' mounts of a data folder (bindfs's
# view of it, and the tests' own file system whose calls stop answering).
packages=(
    build-essential g++ cmake ninja-build ccache mold pkg-config git python3
    libsdl2-dev libgtk-3-dev nlohmann-json3-dev libfmt-dev libx11-dev libxcb1-dev libxres-dev libxtst-dev
    libimgui-dev libzstd-dev libstb-dev libxxhash-dev libconcurrentqueue-dev
    libvulkan-volk-dev spirv-headers libvulkan-dev vulkan-validationlayers
    glslang-tools glslang-dev spirv-tools libzip-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth xfonts-base stress fuse3 libfuse3-dev bindfs
    clang clang-format-14 libclang-rt-14-dev libasan8 libubsan1
    gcc-mips-linux-gnu binutils-mips-linux-gnu libxbyak-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
mesa_ok=0
if dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null | grep -q bpo; then mesa_ok=1; fi

if [ ${#missing[@]} -gt 0 ] || [ "$mesa_ok" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    if [ ${#missing[@]} -gt 0 ]; then
        $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    if [ "$mesa_ok" -eq 0 ]; then
        $SUDO apt-get install -y -q --no-install-recommends -t "${codename}-backports" mesa-vulkan-drivers
    fi
fi
echo "install-deps: all dependencies present"
