# A private MariaDB server for the repository tests: temporary data folder,
# 127.0.0.1 only, a free port, a random password. Sourced by test.sh; exports
# ZORV_TEST_MYSQL_HOST/PORT/USER/PASSWORD for the test executables.
# zorv_mariadb_start answers 1, with the reason on stderr and no server left
# running, when the server is missing or does not start. The server's default
# sql_mode is not strict: the program's own session settings must make it so.
# The table caches are large: the test executables run in parallel and keep
# hundreds of small schemas open at once.

zorv_mariadb_start() {
  local mysqld
  mysqld=$(command -v mariadbd || command -v mysqld || ls /usr/sbin/mariadbd 2>/dev/null || true)
  if [ -z "$mysqld" ]; then
    echo "MariaDB server not found (package mariadb-server): the repository tests need it" >&2
    return 1
  fi
  ZORV_MYSQL_DIR=$(mktemp -d /tmp/zorv-mariadb.XXXXXX)
  # A temporary folder of its own: a server deletes the on-disk temporary
  # tables it finds in its folder as it installs and starts, so a shared /tmp
  # would lose those of another server running beside it.
  mkdir -p "$ZORV_MYSQL_DIR/tmp"
  local userarg=()
  [ "$(id -u)" -eq 0 ] && userarg=(--user=root)
  TMPDIR="$ZORV_MYSQL_DIR/tmp" mariadb-install-db --no-defaults --datadir="$ZORV_MYSQL_DIR/data" \
    --tmpdir="$ZORV_MYSQL_DIR/tmp" "${userarg[@]}" \
    --auth-root-authentication-method=socket --skip-test-db >"$ZORV_MYSQL_DIR/install.log" 2>&1 || {
      echo "MariaDB data folder could not be made:" >&2
      cat "$ZORV_MYSQL_DIR/install.log" >&2; zorv_mariadb_stop; return 1; }

  local port
  for _ in $(seq 1 50); do
    port=$(( 20000 + RANDOM % 40000 ))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
  done

  TMPDIR="$ZORV_MYSQL_DIR/tmp" "$mysqld" --no-defaults --datadir="$ZORV_MYSQL_DIR/data" \
    --tmpdir="$ZORV_MYSQL_DIR/tmp" "${userarg[@]}" \
    --bind-address=127.0.0.1 --port="$port" --socket="$ZORV_MYSQL_DIR/mysql.sock" \
    --pid-file="$ZORV_MYSQL_DIR/mysqld.pid" --skip-log-bin --innodb-buffer-pool-size=128M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --sql-mode=NO_ENGINE_SUBSTITUTION \
    --max-connections=400 --table-definition-cache=8000 --table-open-cache=8000 >"$ZORV_MYSQL_DIR/server.log" 2>&1 &
  ZORV_MYSQL_PID=$!

  local i
  for i in $(seq 1 60); do
    [ -S "$ZORV_MYSQL_DIR/mysql.sock" ] && mariadb --no-defaults -S "$ZORV_MYSQL_DIR/mysql.sock" -u root -e 'SELECT 1' >/dev/null 2>&1 && break
    sleep 0.5
  done
  if ! mariadb --no-defaults -S "$ZORV_MYSQL_DIR/mysql.sock" -u root -e 'SELECT 1' >/dev/null 2>&1; then
    echo "MariaDB did not start:" >&2; cat "$ZORV_MYSQL_DIR/server.log" >&2
    zorv_mariadb_stop; return 1
  fi

  local password
  password="zt$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
  if ! mariadb --no-defaults -S "$ZORV_MYSQL_DIR/mysql.sock" -u root <<SQL
CREATE USER 'zorvtest'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'zorvtest'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  then
    echo "MariaDB test user could not be made" >&2; zorv_mariadb_stop; return 1
  fi
  export ZORV_TEST_MYSQL_HOST=127.0.0.1
  export ZORV_TEST_MYSQL_PORT=$port
  export ZORV_TEST_MYSQL_USER=zorvtest
  export ZORV_TEST_MYSQL_PASSWORD=$password
  echo "MariaDB test server on 127.0.0.1:$port"
}

zorv_mariadb_stop() {
  if [ -n "${ZORV_MYSQL_PID:-}" ]; then
    kill "$ZORV_MYSQL_PID" 2>/dev/null || true
    wait "$ZORV_MYSQL_PID" 2>/dev/null || true
  fi
  if [ -n "${ZORV_MYSQL_DIR:-}" ]; then rm -rf "$ZORV_MYSQL_DIR"; fi
  ZORV_MYSQL_PID=""
  ZORV_MYSQL_DIR=""
}
