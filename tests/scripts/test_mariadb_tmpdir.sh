#!/usr/bin/env bash
# The private MariaDB server of the run (tests/mariadb_server.sh, whose
# address test.sh passes on) keeps its temporary files in a folder of its
# own, beside its data, never in the machine's shared temporary folder.
set -u
if [ -z "${ZORV_TEST_MYSQL_HOST:-}" ]; then
  echo "no MariaDB test server (test.sh starts one): not checked"
  exit 77
fi
folders=$(MYSQL_PWD=$ZORV_TEST_MYSQL_PASSWORD mariadb --no-defaults -h "$ZORV_TEST_MYSQL_HOST" \
          -P "$ZORV_TEST_MYSQL_PORT" -u "$ZORV_TEST_MYSQL_USER" -N -B -e 'SELECT @@tmpdir, @@datadir') || {
  echo "the MariaDB test server does not answer"; exit 1; }
IFS=$'\t' read -r tmp data <<<"$folders"
tmp=${tmp%/}
data=${data%/}
if [ -z "$tmp" ] || [ ! -d "$tmp" ] || [ "$(dirname "$tmp")" != "$(dirname "$data")" ]; then
  echo "the server's temporary folder is '$tmp', not one of its own beside its data '$data'"
  exit 1
fi
