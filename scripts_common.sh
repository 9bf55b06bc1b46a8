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
  # Paths relative to the checkout, so that other checkouts share the cache.
  export CCACHE_BASEDIR="$ZORV_ROOT"
  cmake -S "$ZORV_ROOT" -B "$builddir" -G Ninja "$@"
  # ZORV_BUILD_TARGET limits the build to one target (run.sh: the program).
  cmake --build "$builddir" -j"${ZORV_JOBS:-$(nproc)}" ${ZORV_BUILD_TARGET:+--target "$ZORV_BUILD_TARGET"}
}

# zorv_ctest_stop_time EPOCH prints the time of day to give ctest's
# --stop-time so that it stops at EPOCH (less than a day ahead) in any time
# zone. ctest adds to the time of day its own reading of the zone's offset:
# the local hour minus the UTC hour when it starts, whole hours only, so
# under +5:30 a local time is half an hour off, either way, as the minutes
# go. The time is given in that whole-hour offset instead. ctest takes the
# hours as it starts, which on a loaded machine may be many seconds later,
# so this waits out the last minute before either clock's hour turns.
zorv_ctest_stop_time() {
  local deadline=$1 margin=60 now utc here left
  while :; do
    now=$(date +%s)
    utc=$(date -u -d "@$now" +%-H:%M:%S)
    here=$(date -d "@$now" +%-H:%M:%S)
    # Seconds until the hour turns, the nearer of the two clocks.
    left=$(zorv_seconds_to_hour "$utc")
    [ "$(zorv_seconds_to_hour "$here")" -lt "$left" ] && left=$(zorv_seconds_to_hour "$here")
    [ "$left" -gt "$margin" ] && break
    sleep "$left"
  done
  local offset=$(( (${here%%:*} - ${utc%%:*} + 24) % 24 ))
  local t=$(( (deadline + offset * 3600) % 86400 ))
  printf '%02d:%02d:%02d\n' $((t / 3600)) $((t % 3600 / 60)) $((t % 60))
}

# zorv_seconds_to_hour H:MM:SS prints the seconds until that clock's next hour.
zorv_seconds_to_hour() {
  local ms=${1#*:}
  echo $(( 3600 - 10#${ms%:*} * 60 - 10#${ms#*:} ))
}
