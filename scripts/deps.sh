# Debian packages the project needs; sourced by scripts/run and scripts/test.
# Installs whatever is missing (as root), once per machine.

QUELVARO_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-multimedia-dev
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-window
    qml6-module-qtquick-layouts qml6-module-qtquick-shapes
    libgl-dev libvulkan-dev libxkbcommon-dev libxcb1-dev
    fonts-dejavu-core
)

QUELVARO_TEST_PACKAGES=(
    xvfb xauth openbox xdotool wmctrl x11-utils
    pulseaudio pulseaudio-utils
    libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    # the Windows native layer: cross-compiled and run under Wine
    g++-mingw-w64-x86-64-posix wine64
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
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages (run as root to install them):" $missing >&2
        return 1
    fi
    echo "Installing:" $missing
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null || return 1
}
