#!/usr/bin/env bash
# tests/release/release_test.sh PART WORK [DRIVER]
#
# The release as people get it, in three parts that share the folder WORK (the first
# makes what the others use):
#
#   twice     scripts/release.sh run in two fresh clones of this repository, in
#             folders of different depth, one after the other: the two dist/ folders
#             must hold byte-identical archives and SHA256SUMS, the programs inside
#             no trace of either folder, and the run must say that it is unsigned;
#             the example tool in C, built through the unpacked tarball's k482x.pc,
#             must answer as the tarball's k482-frame.
#   signed    a throwaway CA, a code-signing certificate (a PFX with a password) and a
#             timestamp server of their own (openssl ts behind busybox httpd on the
#             loopback): the release made again with them, reusing the second clone's
#             builds, has the three programs signed and timestamped, which
#             `osslsigncode verify` accepts against that CA; the output never shows the
#             password, and an unsigned program is refused by the same check.
#   unpacked  the unsigned zip unpacked into an empty folder away from the builds, with
#             a fresh Wine prefix: k482-table.exe on the bundled example prints the
#             README's table byte for byte, and k482.exe started there does the round
#             of DRIVER (the end-to-end driver, run "unpacked release"): ticks, OK,
#             the table on the clipboard, JWC_TEMP.TXT handed back. Needs DISPLAY.
#
# Exits non-zero when the part fails.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
if (($# < 2)); then
  echo "usage: release_test.sh twice|signed|unpacked WORK [DRIVER]" >&2
  exit 2
fi
part=$1
work=$2
driver=${3:-}
fail() {
  echo "release test ($part): $*" >&2
  exit 1
}
mkdir -p "$work" && work=$(cd "$work" && pwd) || exit 1
# Only the part "signed" signs, with its own certificate.
unset K482_SIGN_PFX K482_SIGN_PASSWORD K482_SIGN_PASSWORD_FILE K482_SIGN_TIMESTAMP_URL
# Where the first part leaves its two dist/ folders and the second clone's builds.
# What a part starts is ended with the test, whatever ends it: the timestamp server,
# and the Wine server and folder of the user's unpacked zip.
server=""
user=""
end_started() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  if [[ -n $user ]]; then
    WINEPREFIX="$user/wineprefix" wineserver -k 2>/dev/null
    rm -rf "$user"
  fi
}
trap end_started EXIT

dist_a=$work/a/dist
dist_b=$work/b/dist
builds_b=$work/b/builds

# release CLONE DIST LOG [BUILDS]: scripts/release.sh of CLONE into DIST.
release() {
  local clone=$1 dist=$2 log=$3 builds=${4:-}
  K482_DIST_DIR=$dist K482_RELEASE_WORK=$builds "$clone/scripts/release.sh" >"$log" 2>&1 ||
    { tail -n 40 "$log"; fail "scripts/release.sh failed in $clone"; }
}

twice() {
  rm -rf "$work/a" "$work/b"
  local clone_a=$work/a/k482 clone_b=$work/b/a/much/deeper/folder/k482 run dist
  git clone -q "$root" "$clone_a" && git clone -q "$root" "$clone_b" || fail "cannot clone $root"
  release "$clone_a" "$dist_a" "$work/a/release.log"
  release "$clone_b" "$dist_b" "$work/b/release.log" "$builds_b"
  for run in a b; do
    grep -q "^release: unsigned" "$work/$run/release.log" ||
      fail "the unsigned run $run does not say that it is unsigned"
  done
  echo "SHA256SUMS of the two builds:"
  cat "$dist_a/SHA256SUMS" "$dist_b/SHA256SUMS"
  local file
  for file in $(cd "$dist_a" && ls); do
    cmp "$dist_a/$file" "$dist_b/$file" || fail "$file differs between the two builds"
  done
  [[ $(wc -l <"$dist_a/SHA256SUMS") == 3 ]] || fail "SHA256SUMS does not list three archives"
  (cd "$dist_a" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"

  # No trace of the build folders in what is shipped.
  local unpacked=$work/a/unpacked
  rm -rf "$unpacked" && mkdir -p "$unpacked/zip" "$unpacked/tar"
  unzip -q "$dist_a"/k482-*-windows-x64.zip -d "$unpacked/zip" &&
    tar -xzf "$dist_a"/k482-*-linux-x64.tar.gz -C "$unpacked/tar" || fail "cannot unpack"
  local traces
  traces=$(grep -rlF -e "$work" -e "$root" "$unpacked") && fail "build folders named in: $traces"

  # The tarball's C interface as a tool developer takes it, wherever it is unpacked:
  # the C example built through its k482x.pc answers as its k482-frame.
  local tree pc program
  tree=$(echo "$unpacked"/tar/k482-*-linux-x64)
  pc=$tree/lib/pkgconfig
  mkdir -p "$unpacked/c" || exit 1
  # shellcheck disable=SC2046  # pkg-config's words are separate arguments
  gcc -std=c99 -pedantic -Werror "$root/examples/c/k482_frame.c" \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs k482x) \
    -Wl,-rpath,"$(PKG_CONFIG_PATH=$pc pkg-config --variable=libdir k482x)" \
    -o "$unpacked/c/k482_frame" || fail "the C example does not build against the tarball"
  for program in "$unpacked/c/k482_frame" "$tree/bin/k482-frame"; do
    local folder=$unpacked/run-${program##*/}
    mkdir -p "$folder" && cp "$program" "$root/examples/JWC_TEMP.TXT" "$folder/" || exit 1
    "$folder/${program##*/}" || fail "${program##*/} failed on the example drawing"
  done
  cmp "$unpacked/run-k482_frame/JWC_TEMP.TXT" "$unpacked/run-k482-frame/JWC_TEMP.TXT" ||
    fail "the C example built against the tarball answers otherwise than its k482-frame"
  echo "release test (twice): identical archives, no build folder inside, the tarball's C interface works"
}

signed() {
  [[ -s $dist_b/SHA256SUMS ]] || fail "run the part 'twice' first"
  local ca=$work/ca clone_b=$work/b/a/much/deeper/folder/k482 log=$work/signed.log
  rm -rf "$ca" && mkdir -p "$ca/www/cgi-bin" || exit 1
  (
    set -e
    cd "$ca"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
      -subj "/CN=k482 test CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign"
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n%s\n' \
      "extendedKeyUsage=codeSigning" >sign.ext
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n%s\n' \
      "extendedKeyUsage=critical,timeStamping" >tsa.ext
    for who in sign tsa; do
      openssl req -newkey rsa:2048 -nodes -keyout $who.key -out $who.csr -subj "/CN=k482 test $who"
      openssl x509 -req -in $who.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $who.pem \
        -days 2 -extfile $who.ext
    done
    printf 'k482 test password %s' "$RANDOM$RANDOM" >password
    openssl pkcs12 -export -out sign.pfx -inkey sign.key -in sign.pem -certfile ca.pem \
      -passout file:password
    echo 01 >tsa.serial
    cat >ts.cnf <<EOF
[ tsa ]
default_tsa = k482_test_tsa
[ k482_test_tsa ]
serial = $ca/tsa.serial
crypto_device = builtin
signer_cert = $ca/tsa.pem
certs = $ca/ca.pem
signer_key = $ca/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
    # The timestamp server: the request in, openssl's RFC 3161 reply out.
    cat >www/cgi-bin/tsa <<EOF
#!/usr/bin/env bash
query=\$(mktemp)
head -c "\$CONTENT_LENGTH" >"\$query"
printf 'Content-Type: application/timestamp-reply\r\n\r\n'
openssl ts -reply -config "$ca/ts.cnf" -queryfile "\$query" -out /dev/stdout 2>>"$ca/tsa.log"
rm -f "\$query"
EOF
    chmod +x www/cgi-bin/tsa
  ) >"$ca/make.log" 2>&1 || { cat "$ca/make.log"; fail "cannot make the certificates"; }

  local port
  for port in $(seq 18480 18499); do
    busybox httpd -f -p "127.0.0.1:$port" -h "$ca/www" 2>/dev/null &
    server=$!
    sleep 0.5
    kill -0 "$server" 2>/dev/null && break
    server=""
  done
  [[ -n $server ]] || fail "no free port for the timestamp server"
  local password
  password=$(cat "$ca/password")
  K482_SIGN_PFX=$ca/sign.pfx K482_SIGN_PASSWORD=$password \
    K482_SIGN_TIMESTAMP_URL=http://127.0.0.1:$port/cgi-bin/tsa \
    release "$clone_b" "$work/signed" "$log" "$builds_b"
  grep -qF -e "$password" "$log" && fail "the output shows the certificate's password"
  grep -q "^release: signed k482.exe k482-table.exe k482-frame.exe sdk/k482x.dll, timestamped" "$log" ||
    fail "the output does not say that the programs are signed and timestamped"

  local programs=$work/signed/programs exe
  rm -rf "$programs" && mkdir -p "$programs/unsigned"
  unzip -q "$work/signed"/k482-*-windows-x64.zip '*.exe' sdk/k482x.dll -d "$programs" &&
    unzip -q "$dist_b"/k482-*-windows-x64.zip k482.exe -d "$programs/unsigned" ||
    fail "cannot unpack the programs"
  for exe in k482.exe k482-table.exe k482-frame.exe sdk/k482x.dll; do
    osslsigncode verify -CAfile "$ca/ca.pem" -TSA-CAfile "$ca/ca.pem" -in "$programs/$exe" \
      >"$programs/$exe.verify" 2>&1 || { cat "$programs/$exe.verify"; fail "$exe: not verified"; }
    grep -q "^Timestamp Server Signature verification: ok" "$programs/$exe.verify" ||
      fail "$exe: no verified timestamp"
  done
  osslsigncode verify -CAfile "$ca/ca.pem" -in "$programs/unsigned/k482.exe" >/dev/null 2>&1 &&
    fail "the unsigned k482.exe passes the check"
  echo "release test (signed): the three programs and k482x.dll signed and timestamped, verified against the test CA"
}

# The README's table: the indented block after "It prints the parts table", with
# CR LF line ends, as k482-table prints it.
readme_table() {
  awk '/^It prints the parts table/ { found = 1; next }
       found && /^    / { sub(/^    /, ""); printf "%s\r\n", $0; block = 1; next }
       block { exit }' "$root/README.md"
}

unpacked() {
  [[ -s $dist_a/SHA256SUMS ]] || fail "run the part 'twice' first"
  [[ -n $driver ]] || fail "no end-to-end driver given"
  [[ -n ${DISPLAY:-} ]] || fail "no X display (DISPLAY is not set)"
  user=$(mktemp -d) || exit 1
  mkdir -p "$user/k482" && unzip -q "$dist_a"/k482-*-windows-x64.zip -d "$user/k482" ||
    fail "cannot unpack the zip"
  export WINEPREFIX=$user/wineprefix
  # shellcheck source=scripts/lib.sh
  source "$root/scripts/lib.sh"
  k482_wine_prefix

  readme_table >"$user/expected.txt"
  [[ $(wc -l <"$user/expected.txt") -gt 10 ]] || fail "no table found in README.md"
  (cd "$user/k482/examples" && wine ../k482-table.exe --text --blocks JWC_TEMP.TXT \
    speclist_fasteners.csv speclist_purchased.txt) >"$user/table.txt" ||
    fail "k482-table.exe failed on the bundled example"
  cmp "$user/expected.txt" "$user/table.txt" ||
    { diff "$user/expected.txt" "$user/table.txt"; fail "k482-table.exe's table is not the README's"; }

  K482_E2E_ONLY="unpacked release" K482_E2E_UNPACKED="Z:$user/expected.txt" \
    wine "$driver" "Z:$user/k482/k482.exe" || fail "the window's round in the unpacked folder failed"
  echo "release test (unpacked): the README's table from k482-table.exe and from the window"
}

case $part in
  twice | signed | unpacked) "$part" ;;
  *) fail "no part $part" ;;
esac
