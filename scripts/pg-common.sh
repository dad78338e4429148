# Shared helpers for the local PostgreSQL clusters of the main job and the test command.
# Sourced, not run.

pg_bindir() {
  local d
  for d in /usr/lib/postgresql/*/bin; do :; done
  if [ -x "$d/initdb" ]; then echo "$d"; return; fi
  dirname "$(command -v initdb)"
}

# Runs a command as the cluster's owner: the postgres user when we are root, else ourselves.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A free TCP port on loopback, at or above $1 (a random offset when $2 is "random", so that
# several test runs on one machine rarely try the same one).
free_port() {
  local p=${1:-55432}
  if [ "${2:-}" = random ]; then p=$((p + RANDOM % 5000)); fi
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do
    p=$((p + 1))
  done
  echo "$p"
}

# pg_init DATADIR: a new cluster in LATIN1 with the C locale, trust on the local socket and loopback.
pg_init() {
  local data=$1 bin
  bin=$(pg_bindir)
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$data"; fi
  chmod 700 "$data"
  as_owner "$bin/initdb" -D "$data" -U postgres -E LATIN1 --locale=C -A trust >/dev/null
}

# pg_start DATADIR PORT SOCKETDIR [extra postgres options]
pg_start() {
  local data=$1 port=$2 sock=$3 bin
  shift 3
  bin=$(pg_bindir)
  mkdir -p "$sock"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$sock"; fi
  as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
    -o "-p $port -k $sock -c listen_addresses=127.0.0.1 $*" start >/dev/null
}

pg_stop() {
  local data=$1 bin
  bin=$(pg_bindir)
  as_owner "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

# throwaway_cluster [postgres options]: starts a PostgreSQL cluster of its own in a temporary
# folder, on a free loopback port, exports where it listens (TULVAR_TEST_PG*, TULVAR_TEST_TEMPLATE)
# and stops and removes it when the calling script exits.
throwaway_cluster() {
  work=$(mktemp -d /tmp/tulvar-test.XXXXXX)
  chmod 755 "$work"
  data="$work/data"
  sock="$work/sock"
  port=$(free_port 40000 random)
  cleanup() {
    pg_stop "$data"
    rm -rf "$work"
  }
  trap cleanup EXIT
  # A run stopped by a signal would otherwise leave its server running with nobody to stop it.
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP

  pg_init "$data"
  started=0
  for attempt in 1 2 3 4 5; do
    if pg_start "$data" "$port" "$sock" -c max_connections=300 -c shared_buffers=128MB "$@"; then
      started=1
      break
    fi
    port=$(free_port 40000 random) # another run took it meanwhile
  done
  [ "$started" = 1 ] || { echo "the PostgreSQL cluster did not start"; cat "$data/server.log"; exit 1; }

  export TULVAR_TEST_PGHOST="$sock"
  export TULVAR_TEST_PGPORT="$port"
  export TULVAR_TEST_PGUSER=postgres
  export TULVAR_TEST_TEMPLATE=tulvar_template
}
