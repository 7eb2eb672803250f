#!/usr/bin/env bash
# The Debian package, as a site would install it.
#   package-test.sh build BUILD_DIR OUT     makes the package into OUT
#   package-test.sh contents OUT            unpacks it into a scratch root and
#                                           runs the programs from there
#   package-test.sh lintian OUT             runs lintian on it
set -euo pipefail
step=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

package() {
  local debs=("$1"/query_*.deb)
  [ -f "${debs[0]}" ] || fail "no package in $1"
  echo "${debs[0]}"
}

case $step in
build)
  build=$2 out=$3
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$build" && cpack -G DEB -B "$out" --config CPackConfig.cmake >"$out/cpack.log" 2>&1) ||
    { cat "$out/cpack.log"; fail "cpack failed"; }
  package "$out"
  ;;

contents)
  out=$2
  deb=$(package "$out")
  root=$out/root
  rm -rf "$root" "$out/scratch"
  mkdir -p "$root" "$out/scratch"
  dpkg-deb -x "$deb" "$root"
  bin=$root/usr/bin
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)

  # What the package installs.
  for path in usr/bin/query usr/bin/query-registry \
      "usr/lib/$multiarch/query/libpindle.so.1" \
      usr/share/applications/org.zelvar.Query.desktop \
      usr/share/metainfo/org.zelvar.Query.metainfo.xml \
      usr/share/mime/packages/org.zelvar.Query.xml \
      usr/share/icons/hicolor/scalable/apps/org.zelvar.Query.svg \
      usr/share/icons/hicolor/48x48/apps/org.zelvar.Query.png \
      usr/share/icons/hicolor/256x256/apps/org.zelvar.Query.png \
      usr/share/man/man1/query.1.gz usr/share/man/man1/query-registry.1.gz \
      usr/share/bash-completion/completions/query usr/share/bash-completion/completions/query-registry \
      usr/share/doc/query/copyright usr/share/doc/query/changelog.gz; do
    [ -e "$root/$path" ] || fail "the package lacks /$path"
  done
  [ ! -e "$root/usr/lib/$multiarch/query/libpindle.so" ] || fail "the package holds the development link"
  file "$root/usr/share/icons/hicolor/48x48/apps/org.zelvar.Query.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "the 48x48 icon is no 48x48 PNG"

  # The version: the package's and the programs' are CMake's one.
  version=$(dpkg-deb -f "$deb" Version)
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/query" --version)" = "query $version" ] ||
    fail "query --version is not the package's $version"
  [ "$("$bin/query-registry" --version)" = "query-registry $version" ] || fail "query-registry --version"
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || fail "no library dependencies computed"
  dpkg-deb -f "$deb" Depends | grep -q 'libqt6sql6-sqlite' || fail "the SQLite driver is no dependency"

  # Linking: the private library through the relative RUNPATH; hardened.
  for program in query query-registry; do
    dynamic=$(readelf -d "$bin/$program")
    grep -q "RUNPATH.*\[\$ORIGIN/../lib/$multiarch/query\]" <<<"$dynamic" || fail "$program: RUNPATH: $dynamic"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$program is not bound at start"
    readelf -lW "$bin/$program" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
    readelf -h "$bin/$program" | grep -q 'DYN (Position-Independent' || fail "$program is no PIE"
    symbols=$(readelf --dyn-syms -W "$bin/$program")
    grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
    # A fortified call (__snprintf_chk, ...), not the stack protector's __stack_chk_fail.
    grep -qE '__[a-z_]*_chk\b' <<<"$symbols" || fail "$program calls no fortified functions"
    found=$(ldd "$bin/$program" | awk '/libpindle/ { print $3 }')
    [ "$(realpath -m "$found")" = "$(realpath "$root/usr/lib/$multiarch/query/libpindle.so.1")" ] ||
      fail "$program does not find the package's libpindle: $found"
  done

  # The programs run from the scratch root.
  export PACKAGE_TEST_PASSWORD=Package-test-pass-1
  "$bin/query-registry" create "$out/scratch/registry" --subjects 20 --seed 1 --user pkgtest \
    --password-env PACKAGE_TEST_PASSWORD >"$out/scratch/create.log" || fail "query-registry create"
  whoami=$(QUERY_PASSWORD=$PACKAGE_TEST_PASSWORD env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$bin/query" whoami --server "$out/scratch/registry" --user pkgtest) || fail "query whoami"
  grep -q '^IRB: ' <<<"$whoami" || fail "query whoami printed: $whoami"

  # The desktop files pass their validators.
  desktop-file-validate "$root/usr/share/applications/org.zelvar.Query.desktop" || fail "desktop entry"
  grep -q '^MimeType=application/x-zelvar-query;' "$root/usr/share/applications/org.zelvar.Query.desktop" ||
    fail "the desktop entry does not open query files"
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.zelvar.Query.metainfo.xml" || fail "AppStream"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.zelvar.Query.metainfo.xml" ||
    fail "the AppStream release is not $version"
  mkdir -p "$out/scratch/mime/packages"
  cp "$root/usr/share/mime/packages/org.zelvar.Query.xml" "$out/scratch/mime/packages/"
  update-mime-database "$out/scratch/mime" 2>/dev/null || fail "the MIME type does not load"
  grep -q 'application/x-zelvar-query:\*\.qry' "$out/scratch/mime/globs2" || fail "*.qry is not the query type"

  # The man pages hold every option of every --help.
  for program in query query-registry; do
    page=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g; s/\\e/\\/g')
    if [ "$program" = query ]; then
      commands=$("$bin/query" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
    else
      commands=$("$bin/query-registry" --help | sed -n 's/^.*query-registry \([a-z][a-z]*\) .*/\1/p' | sort -u)
    fi
    [ -n "$commands" ] || fail "$program --help names no commands"
    for command in $commands; do
      grep -q "^\.SS $command\$" <<<"$page" || fail "man $program has no section $command"
      for option in $("$bin/$program" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$page" || fail "man $program lacks $command $option"
      done
    done
  done

  # Bash completion offers the commands and options.
  completion=$root/usr/share/bash-completion/completions/query
  offered=$(PATH=$bin:$PATH bash -c "source '$completion'
    COMP_WORDS=(query r); COMP_CWORD=1; _query query; echo \${COMPREPLY[*]}
    COMP_WORDS=(query run --c); COMP_CWORD=2; _query query; echo \${COMPREPLY[*]}
    COMP_WORDS=(query-registry a); COMP_CWORD=1; _query query-registry; echo \${COMPREPLY[*]}")
  [ "$offered" = $'run report\n--csv\naudit' ] || fail "completion offered: $offered"
  echo "package contents: ok ($deb)"
  ;;

lintian)
  out=$2
  deb=$(package "$out")
  # No error and no warning.
  lintian --fail-on error,warning --tag-display-limit 0 "$deb"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
