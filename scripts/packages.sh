# shellcheck shell=bash
# Debian packages the build, the tests and the game need; sourced by ./test and ./play.
HERD_PACKAGES=(
    cmake g++ pkg-config
    libbullet-dev libsdl2-dev libgl-dev libgl1-mesa-dri libimgui-dev libglm-dev
    libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libstb-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-comfortaa fonts-dejavu-core
    dpkg-dev  # dpkg-shlibdeps: the Debian package's dependencies from what it links
)

# Installs what is missing when run as root; otherwise says what to run and stops.
herd_ensure_packages() {
    local missing=() package
    for package in "${HERD_PACKAGES[@]}"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        return 0
    fi
    if [[ "$(id -u)" -eq 0 ]]; then
        echo "Installing missing packages: ${missing[*]}"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    else
        echo "Missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}
