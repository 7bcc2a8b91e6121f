# Shared by scripts/run and scripts/test: installs the Debian packages named
# as arguments that are not installed yet. Sourced, not run.

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q \
            --no-install-recommends "${missing[@]}" || {
        echo "error: could not install ${missing[*]} with apt-get" >&2
        return 1
    }
}

# What it takes to build the program and show the prompt.
BUILD_PACKAGES=(g++ make cmake qt6-base-dev fonts-dejavu-core)

# What the tests need besides: an X server of their own, real input events,
# window properties, a script interpreter with X client bindings, a real
# caller (ssh-keygen), and readelf and strace to see what the self-contained
# executable loads.
TEST_PACKAGES=(xvfb xdotool x11-utils python3 python3-xlib openssh-client util-linux
    binutils strace)

# What the self-contained build (scripts/build-static) needs besides: the
# tools that fetch and build the toolkit from Debian's source packages, and
# the static archives of the libraries it links in.
STATIC_PACKAGES=(dpkg-dev xz-utils ca-certificates debian-archive-keyring
    meson ninja-build bison pkg-config
    libxcb1-dev libxcb-xkb-dev libxcb-cursor-dev libxcb-icccm4-dev libxcb-image0-dev
    libxcb-keysyms1-dev libxcb-randr0-dev libxcb-render0-dev libxcb-render-util0-dev
    libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-xfixes0-dev libxcb-util-dev
    libx11-dev libx11-xcb-dev libxau-dev libxdmcp-dev libfontconfig-dev libfreetype-dev
    libpng-dev zlib1g-dev libexpat1-dev libbrotli-dev)
