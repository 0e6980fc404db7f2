#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the screenshots, the screen reader's view
# (a D-Bus session with the AT-SPI bus, read from Python) and the Debian package need and is missing, and
# makes the Slovenian locale that the tests run under.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-translations-l10n libgl-dev
    # The Meritve panel's graph; Qt Charts' CMake files need Qt OpenGL's, which its package does not pull in.
    qt6-charts-dev libqt6opengl6-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth imagemagick fonts-dejavu-core xdotool
    dbus at-spi2-core python3-pyatspi
    qt6-tools-dev qt6-l10n-tools
    librsvg2-bin
    build-essential debhelper dpkg-dev fakeroot git devscripts lintian man-db
    desktop-file-utils appstream shared-mime-info
    libreoffice-calc-nogui locales
    # Videos: FFmpeg's libraries to build against, and its programs (ffprobe, ffmpeg) that the tests and the
    # benchmark read the videos back with.
    libavcodec-dev libavformat-dev libavutil-dev ffmpeg
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update
    # Waits for another apt that holds the lock rather than failing at once.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi

# The cross-check (scripts/cross-check.sh) builds the core for arm64 and runs it under emulation, GoogleTest
# built from Debian's sources; where Debian offers these tools for this machine's processor, that is.
# Without them the cross-check is skipped, so a failure here stops nothing.
cross_packages=(g++-aarch64-linux-gnu qemu-user googletest)
cross_missing=()
for package in "${cross_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        cross_missing+=("$package")
    fi
done
if ((${#cross_missing[@]})); then
    echo "Installing for the cross-check: ${cross_missing[*]}"
    "${as_root[@]}" apt-get update || true
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${cross_missing[@]}"; then
        echo "Could not install ${cross_missing[*]}: the cross-check will skip arm64"
    fi
fi

# A spreadsheet reads the exported table under the Slovenian locale, as a Slovenian user's would.
if ! locale -a 2>/dev/null | grep -qix 'sl_SI\.utf-\?8'; then
    echo "Generating the locale sl_SI.UTF-8"
    "${as_root[@]}" localedef -i sl_SI -f UTF-8 sl_SI.UTF-8
fi
