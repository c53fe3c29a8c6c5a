#!/usr/bin/env bash
# scripts/release.sh: makes a release of the committed tree (HEAD; changes not
# committed are not in it) and writes to dist/:
#
#   k482-VERSION-windows-x64.zip    for the CAD operator: k482.exe, k482-table.exe,
#                                   k482-frame.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt,
#                                   the guide 使い方.html with its pictures, examples/;
#                                   for tool developers sdk/: k482x.dll and what builds
#                                   on it, with the API reference in sdk/doc/
#                                   (the install component windows-zip)
#   k482-VERSION-linux-x64.tar.gz   k482-table, k482-frame, the library package and the
#                                   C interface (libk482x.so, k482x.h, k482x.pc), as
#                                   `cmake --install` lays them out, and the API
#                                   reference in share/doc/k482/k482x/
#   k482-VERSION-source.tar.gz      the committed tree
#   SHA256SUMS                      of the three
#
# VERSION is the project's. Two runs on one commit give the same bytes, in any folder
# and at any time: both builds use the release presets (K482_REPRODUCIBLE: no build
# folder in the binaries, no link time in the Windows programs, to which strip then
# writes the last commit's time, SOURCE_DATE_EPOCH), and every archive lists its
# files in byte order with that time, owner 0 and the modes 755 for programs and 644
# for the rest.
#
# Signing: with K482_SIGN_PFX naming a PKCS#12 file (the code-signing certificate and
# its key) and K482_SIGN_PASSWORD its password (or K482_SIGN_PASSWORD_FILE a file
# holding it), the three programs and sdk/k482x.dll are signed with osslsigncode before they are
# zipped, with an RFC 3161 timestamp from K482_SIGN_TIMESTAMP_URL when that is set.
# The password goes to osslsigncode on its standard input, never on a command line
# or into the output. Without K482_SIGN_PFX the release is unsigned and says so.
#
# K482_DIST_DIR names another output folder. K482_RELEASE_WORK names a folder for the
# sources and builds, kept for the next run (which rebuilds only what changed);
# without it they go to a temporary folder, removed at the end.
# Needs what scripts/setup.sh installs; builds with all cores.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" >&2

say() { echo "release: $*"; }
die() {
  echo "release: $*" >&2
  exit 1
}

dist=${K482_DIST_DIR:-$root/dist}
if [[ -n ${K482_RELEASE_WORK:-} ]]; then
  mkdir -p "$K482_RELEASE_WORK"
  work=$(cd "$K482_RELEASE_WORK" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
jobs=$(nproc)

commit=$(git -C "$root" rev-parse --verify HEAD)
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH TZ=UTC
if [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
  say "the working tree has changes that are not committed; they are not in the release"
fi

# --- the committed tree --------------------------------------------------------------
# Its files carry the commit's time. Builds of another commit start afresh: an older
# commit's files could be older than what was built from a newer one.
src=$work/src
if [[ $(cat "$work/commit" 2>/dev/null) != "$commit" ]]; then
  rm -rf "$src" "$work/linux" "$work/windows" "$work/commit"
fi
rm -rf "$src" && mkdir -p "$src"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$src" --no-same-owner
echo "$commit" >"$work/commit"

# --- the builds --------------------------------------------------------------------
build() {  # PRESET DIR
  (cd "$src" && cmake --preset "$1" -B "$2" >&2) && cmake --build "$2" -j"$jobs" >&2
}
build release-linux "$work/linux"
build release-windows "$work/windows"
version=$("$work/linux/k482-table" --version)
version=${version#k482-table }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "k482-table --version says '$version'"
name=k482-$version

stage=$work/stage
rm -rf "$stage" && mkdir -p "$stage/linux" "$stage/windows"
cmake --install "$work/linux" --strip --prefix "$stage/linux/$name-linux-x64" >/dev/null
cmake --install "$work/windows" --strip --component windows-zip --prefix "$stage/windows" >/dev/null
# The C interface's API reference, made from the committed header: the zip's sdk/doc/
# and the tarball's share/doc/k482/k482x/.
"$src/scripts/api_reference.sh" "$stage/windows/sdk/doc" >&2
"$src/scripts/api_reference.sh" "$stage/linux/$name-linux-x64/share/doc/k482/k482x" >&2

# --- signing ---------------------------------------------------------------------------
# What Windows checks the publisher of: the three programs and the SDK's DLL.
signed_files=(k482.exe k482-table.exe k482-frame.exe sdk/k482x.dll)
sign_programs() {  # FOLDER
  if [[ -z ${K482_SIGN_PFX:-} ]]; then
    say "unsigned: the Windows programs and k482x.dll carry no signature (K482_SIGN_PFX names no certificate)"
    return
  fi
  [[ -r $K482_SIGN_PFX ]] || die "cannot read the certificate K482_SIGN_PFX=$K482_SIGN_PFX"
  local timestamp=() exe
  if [[ -n ${K482_SIGN_TIMESTAMP_URL:-} ]]; then
    timestamp=(-ts "$K482_SIGN_TIMESTAMP_URL")
  fi
  for exe in "${signed_files[@]}"; do
    password | osslsigncode sign -pkcs12 "$K482_SIGN_PFX" -readpass - -h sha256 \
      -n "k482 $version" "${timestamp[@]}" -in "$1/$exe" -out "$1/$exe.signed" >&2 ||
      die "cannot sign $exe"
    mv "$1/$exe.signed" "$1/$exe"
  done
  if ((${#timestamp[@]})); then
    say "signed ${signed_files[*]}, timestamped by $K482_SIGN_TIMESTAMP_URL"
  else
    say "signed ${signed_files[*]} (no timestamp: K482_SIGN_TIMESTAMP_URL is not set)"
  fi
}
password() {  # the certificate's password on standard output
  if [[ -n ${K482_SIGN_PASSWORD_FILE:-} ]]; then
    cat "$K482_SIGN_PASSWORD_FILE"
  else
    printf '%s' "${K482_SIGN_PASSWORD:-}"
  fi
}
sign_programs "$stage/windows"

# --- the archives ----------------------------------------------------------------------
# mtree_path PATH: PATH as an mtree description writes it (octal escapes for bytes
# other than letters, digits and . _ / -).
mtree_path() {
  local LC_ALL=C path=$1 out="" i c code
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    if [[ $c == [A-Za-z0-9._/-] ]]; then
      out+=$c
    else
      printf -v code '\\%03o' "'$c"
      out+=$code
    fi
  done
  printf '%s' "$out"
}

# archive FORMAT FOLDER: every file and symbolic link below FOLDER as one archive of
# FORMAT (bsdtar's zip or ustar) on standard output, described by an mtree list so that
# the archive holds the order, times, owners and modes chosen here and nothing of the
# disk's.
# The zip marks names that are not ASCII as UTF-8, which Windows reads.
archive() {
  local format=$1 folder=$2 list=$work/archive.mtree path entry mode
  {
    echo "#mtree"
    while IFS= read -r path; do
      entry=$(mtree_path "$path")
      # A symbolic link stays one (libk482x.so and libk482x.so.0 name the library).
      if [[ -L $folder/$path ]]; then
        echo "$entry type=link uid=0 gid=0 uname=root gname=root mode=777 time=$SOURCE_DATE_EPOCH.0 link=$(mtree_path "$(readlink "$folder/$path")")"
        continue
      fi
      mode=644
      [[ -x $folder/$path ]] && mode=755
      echo "$entry type=file uid=0 gid=0 uname=root gname=root mode=$mode time=$SOURCE_DATE_EPOCH.0 contents=$entry"
    done < <(cd "$folder" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  } >"$list"
  local options=()
  [[ $format == zip ]] && options=(--options zip:compression-level=9)
  (cd "$folder" && LC_ALL=C.UTF-8 bsdtar --format "$format" "${options[@]}" -cf - "@$list")
}

mkdir -p "$dist"
zip=$name-windows-x64.zip
linux=$name-linux-x64.tar.gz
source=$name-source.tar.gz
rm -f "$dist/$zip" "$dist/$linux" "$dist/$source" "$dist/SHA256SUMS"
archive zip "$stage/windows" >"$dist/$zip"
archive ustar "$stage/linux" | gzip -9 -n >"$dist/$linux"
git -C "$root" archive --format=tar --prefix="$name/" "$commit" | gzip -9 -n >"$dist/$source"
(cd "$dist" && sha256sum "$zip" "$linux" "$source" >SHA256SUMS)

say "k482 $version from commit $commit in $dist:"
(cd "$dist" && ls -l "$zip" "$linux" "$source" SHA256SUMS | awk '{printf "  %-34s %9d bytes\n", $9, $5}')
