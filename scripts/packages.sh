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
# window properties, a script interpreter with X client bindings, and a real
# caller (ssh-keygen).
TEST_PACKAGES=(xvfb xdotool x11-utils python3 python3-xlib openssh-client util-linux)
