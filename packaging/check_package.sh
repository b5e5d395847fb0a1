#!/usr/bin/env bash
# Checks the Debian package the build made; CTest runs each check as a test of its own.
#
#   check_package.sh lintian DEB
#       lintian finds no error and no warning (every tag it shows is printed).
#   check_package.sh files DEB CHANGELOG
#       the desktop entry and the AppStream metainfo validate and name what the package
#       holds; the package's version is the changelog's newest and the metainfo's release;
#       every library its ELF files need comes from a package in Depends, and every
#       package there exists.
#   check_package.sh installed DEB VERSION
#       unpacked with dpkg -x into a scratch root: the installed programs print their
#       version, lumivex-cli writes a file and a text into a picture and finds both again,
#       the application starts, all without writing anything under the root (the data
#       folder goes into the user's data location); the bash completion offers the
#       commands and options lumivex-cli's help names.
set -Eeuo pipefail
# A command that fails without its own message names itself.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

unpack() {
  root=$scratch/root
  mkdir -p "$root"
  dpkg -x "$1" "$root"
}

check_lintian() {
  local deb=$1
  # Root's runs are fine here (a scratch copy of the package); say so only once.
  lintian --fail-on error,warning --display-info --display-experimental --pedantic \
    --tag-display-limit 0 "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian: see above"
  echo "lintian: no error, no warning"
}

check_files() {
  local deb=$1 changelog=$2
  unpack "$deb"
  local desktop=$root/usr/share/applications/lumivex.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  local metainfo
  metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

  # What the entry and the metainfo name is in the package.
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/usr/bin/$exec" ] || fail "the desktop entry runs $exec, which the package lacks"
  ls "$root"/usr/share/icons/hicolor/*/apps/"$icon.png" >/dev/null || fail "no $icon icon in the hicolor theme"
  grep -q "<launchable type=\"desktop-id\">lumivex.desktop</launchable>" "$metainfo" || fail "metainfo: launchable"
  for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
    [ -x "$root/usr/bin/$binary" ] || fail "metainfo provides $binary, which the package lacks"
  done
  for page in lumivex lumivex-cli; do
    [ -s "$root/usr/share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
  done

  # One version: the package's, the changelog's newest entry's, the metainfo's release.
  local version newest upstream
  version=$(dpkg-deb -f "$deb" Version)
  newest=$(dpkg-parsechangelog -l "$changelog" -S Version)
  [ "$version" = "$newest" ] || fail "the package is $version, the changelog's newest entry $newest: add an entry"
  upstream=${version%-*}
  grep -q "<release version=\"$upstream\"" "$metainfo" || fail "metainfo: no release $upstream"
  cmp -s <(zcat "$root/usr/share/doc/lumivex/changelog.Debian.gz") "$changelog" || fail "changelog.Debian.gz differs"
  [ "$(basename "$deb")" = "lumivex_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] || fail "file name $(basename "$deb")"

  # Depends: each package exists, and each library an ELF file needs comes from one of them.
  local depends
  depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -v '^$' | sort -u)
  for package in $depends; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" ||
      fail "Depends names $package, which is not a package on this system"
  done
  local file soname path owner
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = "7f454c46" ] || continue
    for soname in $(objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'); do
      # Where the loader finds it for this file, then the package that holds that file.
      # (The loader itself is listed by its path alone.) awk reads ldd's whole answer: an
      # early exit would end ldd by a broken pipe, a failure under pipefail.
      path=$(ldd "$file" | awk -v so="$soname" 'found { next }
                                                $1 == so && $2 == "=>" { print $3; found = 1 }
                                                $1 ~ "/" so "$" { print $1; found = 1 }')
      [ -n "$path" ] && [ "$path" != "not" ] || fail "${file#"$root"} needs $soname, which this system lacks"
      owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1 || true)
      [ -n "$owner" ] || owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1 || true)
      grep -qx "$owner" <<<"$depends" || fail "${file#"$root"} needs $soname (${owner:-no package}), which Depends lacks"
    done
  done < <(find "$root" -type f -print0)
  echo "files: desktop entry, metainfo, manual pages, version and dependencies are sound"
}

check_installed() {
  local deb=$1 version=$2
  unpack "$deb"
  # A user of its own, in folders of the check's own.
  export HOME=$scratch/home
  export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$scratch/runtime
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export LC_ALL=C.UTF-8
  unset LANG LC_MESSAGES
  local cli=$root/usr/bin/lumivex-cli app=$root/usr/bin/lumivex
  [ "$("$cli" --version)" = "lumivex-cli $version" ] || fail "lumivex-cli --version: $("$cli" --version)"
  [ "$("$app" --version)" = "lumivex $version" ] || fail "lumivex --version: $("$app" --version)"

  local work=$scratch/work
  mkdir -p "$work/found"
  convert -seed 4 -size 160x120 plasma:steelblue-orange "$work/picture.png"
  printf 'a note hidden by the installed copy\n' >"$work/note.txt"
  touch "$scratch/before"
  sleep 1  # a file written under the root in this second is newer than the stamp

  local written text
  written=$("$cli" write-file "$work/picture.png" "$work/note.txt") || fail "write-file"
  [ "$written" = "$work/picture_LXfile1.png" ] || fail "write-file printed $written"
  "$cli" detect "$written" --extract-to "$work/found" || fail "detect"
  cmp -s "$work/note.txt" "$work/found/note.txt" || fail "the file found is not the file hidden"
  written=$("$cli" write-text "$work/picture.png" "安装好的 Lumivex") || fail "write-text"
  text=$("$cli" read-text "$written") || fail "read-text"
  [ "$text" = "安装好的 Lumivex" ] || fail "read-text gave $text"

  # The application starts (it runs until it is ended).
  local status=0
  QT_QPA_PLATFORM=offscreen timeout 4 "$app" >/dev/null 2>&1 || status=$?
  [ "$status" = 124 ] || fail "the application ended by itself with status $status"

  local under_root
  under_root=$(find "$root" -newer "$scratch/before")
  [ -z "$under_root" ] || fail "written under the root: $under_root"
  local data=$XDG_DATA_HOME/Lumivex/Lumivex_Data
  [ -s "$data/Mark/Mark1.png" ] && [ -s "$data/Mark/Mark2.png" ] || fail "no default watermarks in $data"
  ! ls "$data"/Murkweller* >/dev/null 2>&1 || fail "an engine was written into $data"

  # The completion offers what the help names.
  local commands offered
  commands=$(LC_ALL=C "$cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' | sort | tr '\n' ' ')
  complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _lumivex_cli; printf "%s\n" "${COMPREPLY[@]}"' \
      complete "$root/usr/share/bash-completion/completions/lumivex-cli" "$@" | sort | tr '\n' ' '
  }
  offered=$(complete_words lumivex-cli '' | tr ' ' '\n' | grep -v '^-' | tr '\n' ' ')
  [ "$offered" = "$commands" ] || fail "completion offers [$offered], the help names [$commands]"
  local options
  options=$( (LC_ALL=C "$cli" write-file --help | sed -n 1p | grep -o -- '--[a-z][a-z0-9-]*'; echo --help) | sort -u | tr '\n' ' ')
  offered=$(complete_words lumivex-cli write-file "$work/picture.png" --)
  [ "$offered" = "$options" ] || fail "completion of write-file's options: [$offered], its help names [$options]"
  (cd "$work" && offered=$(complete_words lumivex-cli detect picture.png --extract-to '') &&
    [ "$offered" = "found " ]) || fail "completion of --extract-to offers folders only"
  commands=$(LC_ALL=C "$cli" batch --help | sed -n 1p | sed 's/^usage: lumivex-cli batch //; s/ | /\n/g' |
    awk '{ print $1 }' | sort | tr '\n' ' ')
  offered=$(complete_words lumivex-cli batch '')
  [ "$offered" = "$commands" ] || fail "completion of batch: [$offered], its help names [$commands]"
  echo "installed: version, write and detect, text, application start and completion work from $root"
}

for tool in lintian desktop-file-validate appstreamcli dpkg-parsechangelog objdump convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh installs it)"
done
mode=${1:-}
shift || true
case $mode in
  lintian) check_lintian "$@" ;;
  files) check_files "$@" ;;
  installed) check_installed "$@" ;;
  *) echo "usage: check_package.sh lintian|files|installed DEB ..." >&2; exit 2 ;;
esac
