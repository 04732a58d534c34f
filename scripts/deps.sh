# Debian packages the project needs; sourced by scripts/run and scripts/test.
# Installs whatever is missing (as root), once per machine.

QUELVARO_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    libpulse-dev
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-shapes
    libgl-dev libvulkan-dev libxkbcommon-dev libxcb1-dev
    fonts-dejavu-core
)

QUELVARO_TEST_PACKAGES=(
    xvfb xauth openbox xdotool wmctrl x11-utils x11-xserver-utils
    # a compositing manager: the pulse in its own window, composed
    xcompmgr
    pulseaudio pulseaudio-utils
    libbenchmark-dev
    libfaketime
    clang libclang-rt-14-dev clang-format clang-tidy clazy
    # scripts/check-tidy groups the files it checks
    python3
    # the Windows program and its native layer, run under Wine
    wine64
    # the .deb built, validated and started
    dpkg-dev desktop-file-utils appstream
)

# The Windows program, cross-built against Qt for Windows (the kit) with the
# host tools of the same Qt, and its zip and installer.
QUELVARO_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix qt6-shader-baker qt6-shadertools-dev
    nsis xz-utils
)

quelvaro_missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
    done
}

quelvaro_install_packages() {
    local missing
    missing=$(quelvaro_missing_packages "$@")
    [ -z "$missing" ] && return 0
    missing=$(echo $missing)
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some Debian packages are missing. Install them with:" >&2
        echo >&2
        echo "    sudo apt-get install --no-install-recommends $missing" >&2
        echo >&2
        echo "then run $0 again." >&2
        return 1
    fi
    echo "Installing Debian packages: $missing"
    export DEBIAN_FRONTEND=noninteractive
    echo "Updating the package lists..."
    apt-get update -qq || return 1
    # One line per package fetched, unpacked and set up.
    # shellcheck disable=SC2086
    apt-get install -y -q -o Dpkg::Progress-Fancy=0 --no-install-recommends $missing \
        | { grep --line-buffered '^\(Get:\|Unpacking\|Setting up\)' || true; }
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
    echo "Installed."
}
