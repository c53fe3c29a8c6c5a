#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and the
# machine lacks. Quick no-op when everything is there. Run as root.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
have_cmd clang++ || need+=(clang)
have_pkg libclang-rt-14-dev || need+=(libclang-rt-14-dev)
have_pkg googletest || need+=(googletest)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libgmock-dev || need+=(libgmock-dev)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
have_cmd x86_64-w64-mingw32-g++-posix || need+=(mingw-w64)
have_cmd wine || need+=(wine wine64)
have_pkg wine64 || need+=(wine64)
have_cmd Xvfb || need+=(xvfb)
have_cmd xclip || need+=(xclip)
have_pkg fonts-ipafont-gothic || need+=(fonts-ipafont-gothic)
have_pkg fonts-wine || need+=(fonts-wine)  # Marlett, for the caption buttons (scripts/lib.sh)
have_cmd iconv || need+=(libc-bin)
have_pkg locales || need+=(locales)
# Releases (scripts/release.sh): archives written by bsdtar, programs signed with
# osslsigncode; its test makes certificates with openssl, serves their timestamps
# with busybox httpd and unpacks with unzip.
have_cmd bsdtar || need+=(libarchive-tools)
have_cmd osslsigncode || need+=(osslsigncode)
have_cmd openssl || need+=(openssl)
have_cmd busybox || need+=(busybox)
have_cmd unzip || need+=(unzip)
have_cmd cmark-gfm || need+=(cmark-gfm)  # the guide's HTML page (scripts/guide_html.sh)
have_cmd doxygen || need+=(doxygen)  # the C interface's API reference (scripts/api_reference.sh)
have_cmd pkg-config || need+=(pkg-config)  # the C example built as a tool developer does
# The bindings' tests: Debian's Python 3, and Mono's C# compiler and runtime.
have_pkg python3 || need+=(python3)
have_cmd mcs || need+=(mono-mcs)
have_cmd mono || need+=(mono-runtime)

# LibreOffice Calc, headless, for the paste test (tests/calc). Its recommendations
# (perl, python-uno, fonts, desktop helpers) would double the download and are not
# needed to convert a sheet, so it is installed without them.
need_bare=()
have_pkg libreoffice-calc-nogui || have_pkg libreoffice-calc || need_bare+=(libreoffice-calc-nogui)

if ((${#need[@]} + ${#need_bare[@]})); then
  echo "setup: installing ${need[*]} ${need_bare[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if ((${#need[@]})); then
    apt-get install -y -qq "${need[@]}" >/dev/null
  fi
  if ((${#need_bare[@]})); then
    apt-get install -y -qq --no-install-recommends "${need_bare[@]}" >/dev/null
  fi
fi

# Wine takes its ANSI code page from the Unix locale: ja_JP.UTF-8 gives code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >/dev/null
fi
