#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree given, unpacks it into a
# throwaway root and checks what a user's machine gets: the files, the
# package's dependencies, the desktop entries and software-centre data
# (validated), and that each installed program starts (--version).
# Exit status 77 (skipped) where a tool it needs is missing.
set -euo pipefail
build=$1

for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: needs $tool (tools/deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/quillochat_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -x "$deb" "$work/root"
root=$work/root

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libxcb1; do
  [[ $depends == *"$needed"* ]] || { echo "FAIL: Depends lacks $needed: $depends"; exit 1; }
done

# apt resolves its dependencies from Debian's archive (a simulation: nothing
# is installed), where the machine has package lists to look in.
if command -v apt-get >/dev/null && compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  apt-get install -s "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; echo "FAIL: apt cannot install it"; exit 1; }
  grep -q "^Conf quillochat " "$work/apt.log" || { cat "$work/apt.log"; echo "FAIL: apt would not install it"; exit 1; }
  echo "apt would install it with its dependencies"
fi

for file in usr/bin/QuilloChat usr/bin/Glossmith usr/bin/quillo-term \
  usr/share/quillochat/Language/German.lng usr/share/quillochat/Language/Russian.lng \
  usr/share/quillochat/Language/French.lng usr/share/quillochat/Language/Spanish.lng \
  usr/share/quillochat/Language/Italian.lng usr/share/quillochat/Language/Polish.lng \
  usr/share/quillochat/Language/Ukrainian.lng usr/share/quillochat/Language/PortugueseBrazil.lng \
  usr/share/quillochat/Sounds/NewUser.wav usr/share/quillochat/Sounds/NewMessage.wav \
  usr/share/quillochat/quillochat.stt \
  usr/share/doc/quillochat/copyright \
  usr/share/applications/org.example.QuilloChat.desktop \
  usr/share/applications/org.example.QuilloChat.Glossmith.desktop \
  usr/share/metainfo/org.example.QuilloChat.metainfo.xml \
  usr/share/metainfo/org.example.QuilloChat.Glossmith.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.example.QuilloChat.svg \
  usr/share/icons/hicolor/48x48/apps/org.example.QuilloChat.png \
  usr/share/icons/hicolor/256x256/apps/org.example.QuilloChat.Glossmith.png; do
  [ -s "$root/$file" ] || { echo "FAIL: the package lacks /$file"; exit 1; }
done

desktop-file-validate "$root"/usr/share/applications/*.desktop
# Docks match a window to its menu entry by the window's class, which is
# the program file's name (the desktop test reads it from the window).
for entry in org.example.QuilloChat:QuilloChat org.example.QuilloChat.Glossmith:Glossmith; do
  grep -qx "StartupWMClass=${entry#*:}" "$root/usr/share/applications/${entry%%:*}.desktop" ||
    { echo "FAIL: ${entry%%:*}.desktop does not name the window class ${entry#*:}"; exit 1; }
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root"/usr/share/metainfo/org.example.QuilloChat.metainfo.xml ||
  { echo "FAIL: the AppStream data does not name the licence"; exit 1; }
grep -q '^License: GPL-3.0-or-later' "$root/usr/share/doc/quillochat/copyright" ||
  { echo "FAIL: the copyright file does not name the licence"; exit 1; }

# Each installed program answers --version without a display. Should the
# chat ever start here instead, it finds settings that keep it on loopback,
# and the xcb platform without a display stops it before any window.
home=$work/home
mkdir -p "$home/config/Corvilex Software"
printf '[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo Chat]\n"broadcast_ip"=hex:31,00,32,00,37,00,2e,00,30,00,2e,00,30,00,2e,00,31,00,00,00\n' \
  >"$home/config/Corvilex Software/Quillo Chat.reg"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
    timeout 20 "$root/usr/bin/$1" --version
}
for program in QuilloChat Glossmith quillo-term; do
  version=$(run "$program")
  [[ $version =~ " version "[0-9]+\.[0-9]+" build "[0-9]+$ ]] || { echo "FAIL: $program --version: $version"; exit 1; }
  echo "$program: $version"
done
echo "the package is good"
