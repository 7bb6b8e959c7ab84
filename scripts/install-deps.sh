#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: does nothing when all packages are present; runs apt-get update once otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  qt6-base-dev
  # One command for these: otherwise apt picks the other JACK's -dev package, which conflicts with jackd2.
  librtaudio-dev librtmidi-dev libjack-jackd2-dev jackd2
  locales-all
  python3 curl atftp tftpd-hpa iproute2
  unicode-data
  # objcopy builds the firmware images of the device tests.
  binutils
  xvfb xauth xclip
  # Journeys of the real application: real X input (xdotool), screenshots (xwd of x11-apps),
  # the window manager's check and an input probe (xprop, xev of x11-utils).
  xdotool x11-apps x11-utils
  # Windows: stacking behind another window on X11 (xcb); a small window manager for the Xvfb test.
  libxcb1-dev openbox
  # Drawing: a font for text measuring on the offscreen platform; pixman as the reference in the region tests.
  fonts-dejavu-core libpixman-1-dev
  # The desktop: the icon's PNG sizes rendered from its SVG; dpkg-shlibdeps for the Debian package;
  # the tests' checks of the desktop entry and of the set file type through xdg-mime, whose
  # generic lookup is mimetype (libfile-mimeinfo-perl) and GNOME's is gio (libglib2.0-bin).
  librsvg2-bin dpkg-dev desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  libglib2.0-bin
  # Fonts: faces by PostScript name for the font panel.
  libfontconfig-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
