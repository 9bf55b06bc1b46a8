# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

ZORV_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  libgtest-dev libbenchmark-dev
  libsodium-dev libzip-dev zlib1g-dev libxlsxwriter-dev libsqlite3-dev libjpeg62-turbo-dev
  mariadb-server poppler-utils
  fonts-liberation fonts-dejavu-core fonts-noto-color-emoji
  qt6-translations-l10n
)

# Only the tests need these (LibreOffice reads back the Office files the
# program writes; libvisio-tools reads the drawings; locales lets a test
# make a locale that writes a decimal comma; tzdata gives the zones the
# overall stop's test runs ctest in; node checks the site's scripts;
# chromium reads the published site); test.sh installs them,
# run.sh does not.
ZORV_TEST_PACKAGES=(
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui libreoffice-draw-nogui
  libvisio-tools
  locales
  tzdata
  nodejs
  chromium
)

# zorv_install_packages [extra packages...]
zorv_install_packages() {
  local missing=()
  local p
  for p in "${ZORV_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

zorv_build() {
  local builddir="$1"; shift
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # Each compile hashes the precompiled header it reads (150 MB): known by
  # its inode, a hit then costs 0.06 s instead of over a second.
  export CCACHE_INODECACHE=${CCACHE_INODECACHE:-true}
  # Paths relative to the checkout, so that other checkouts share the cache.
  export CCACHE_BASEDIR="$ZORV_ROOT"
  cmake -S "$ZORV_ROOT" -B "$builddir" -G Ninja "$@"
  # ZORV_BUILD_TARGET limits the build to one target (run.sh: the program).
  cmake --build "$builddir" -j"${ZORV_JOBS:-$(nproc)}" ${ZORV_BUILD_TARGET:+--target "$ZORV_BUILD_TARGET"}
}

# zorv_ctest_until EPOCH LOG COMMAND...: runs COMMAND (ctest) and ends it,
# with every test it started, at EPOCH, however late it starts: the time left
# is reckoned here, in seconds of no zone, and timeout's clock runs before
# COMMAND starts. ctest's own --stop-time reads the zone's offset as it
# starts, in whole hours, which a loaded machine's late start can put an
# hour off. timeout puts COMMAND in a process group of its own and ends the
# whole group. COMMAND's output is also kept in LOG. Returns COMMAND's
# status; 124 or 137 when it was stopped. An interrupt ends it too.
zorv_ctest_until() {
  local deadline=$1 log=$2
  shift 2
  local pipe="$log.pipe" left pid reader s status=0
  rm -f "$pipe"
  mkfifo "$pipe"
  tee "$log" <"$pipe" &
  reader=$!
  left=$((deadline - $(date +%s)))
  [ "$left" -gt 0 ] || left=0.1
  timeout --kill-after=30 "$left" "$@" >"$pipe" &
  pid=$!
  # An interrupt reaches this shell, not timeout's group: pass it on.
  trap 'kill -TERM "$pid" 2>/dev/null; status=130' INT TERM
  while :; do
    wait "$pid" && s=0 || s=$?
    # A trapped signal ends the wait early; the command still runs.
    kill -0 "$pid" 2>/dev/null || break
  done
  trap - INT TERM
  wait "$reader" || true
  rm -f "$pipe"
  [ "$status" -eq 0 ] && status=$s
  return "$status"
}

# zorv_ctest_cut LOG prints the tests ctest's output in LOG started and did
# not finish, one a line.
zorv_ctest_cut() {
  local started finished
  started=$(sed -n 's/^ *Start *[0-9]*: \(.*\)$/\1/p' "$1")
  finished=$(sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: \([^ ]*\) .*$/\1/p' "$1")
  grep -vxF -f <(printf '%s\n' "$finished") <<<"$started" | grep -v '^$' || true
}
