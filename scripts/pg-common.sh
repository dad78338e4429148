# Shared helpers for the local PostgreSQL clusters of the main job and the test command.
# Sourced, not run.

pg_bindir() {
  local d
  for d in /usr/lib/postgresql/*/bin; do :; done
  # An explicit status: called from an exit trap, a bare return would give back the status of the
  # command that failed before the trap, and errexit would end the clean-up there.
  if [ -x "$d/initdb" ]; then echo "$d"; return 0; fi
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

# pg_init DATADIR [PASSWORDFILE]: a new cluster in LATIN1 with the C locale. With a password file
# (its first line the password), the superuser postgres gets that password and every connection,
# socket or loopback, must give it (scram-sha-256); without one, both are trusted, as a throwaway
# test cluster is.
pg_init() {
  local data=$1 pwfile=${2:-} bin copy=""
  local auth=(-A trust)
  bin=$(pg_bindir)
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$data"; fi
  chmod 700 "$data"
  if [ -n "$pwfile" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      # initdb runs as postgres, who may not read root's file: a private copy for it.
      copy=$(mktemp)
      cat "$pwfile" >"$copy"
      chown postgres "$copy"
      pwfile=$copy
    fi
    auth=(-A scram-sha-256 --pwfile="$pwfile")
  fi
  as_owner "$bin/initdb" -D "$data" -U postgres -E LATIN1 --locale=C "${auth[@]}" >/dev/null
  if [ -n "$copy" ]; then rm -f "$copy"; fi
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

# Where a throwaway cluster lives: in memory (/dev/shm) when it has room for one, else /tmp.
# Every database test clones the template and drops its clone, a thousand files made and removed
# each time; on a disk's file system that cost the server a third more, and the disk the writes.
throwaway_base() {
  local free_kb
  free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
  if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${free_kb:-0}" -gt $((1024 * 1024)) ]; then
    echo /dev/shm
  else
    echo /tmp
  fi
}

# throwaway_cluster [postgres options]: starts a PostgreSQL cluster of its own in a temporary
# folder, on a free loopback port, exports where it listens (TULVAR_TEST_PG*, TULVAR_TEST_TEMPLATE)
# and the folder of the run's test keys (TULVAR_TEST_KEYS), and stops and removes both when the
# calling script exits.
throwaway_cluster() {
  work=$(mktemp -d "$(throwaway_base)/tulvar-test.XXXXXX")
  chmod 755 "$work"
  data="$work/data"
  sock="$work/sock"
  port=$(free_port 40000 random)
  # Runs whatever made the script exit: no step of it may end it early, or a failed run would
  # leave its server running and its folder behind.
  cleanup() {
    set +e
    pg_stop "$data"
    rm -rf "$work"
  }
  trap cleanup EXIT
  # A run stopped by a signal would otherwise leave its server running with nobody to stop it.
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  # Output piped into a reader that went away (a `| head`, a killed `tee`) must not kill the
  # script past its clean-up either.
  trap 'exit 141' PIPE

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
  # The run's test keys, each made once by the first test that needs it (tests/support/CertificadosTeste).
  mkdir "$work/chaves"
  export TULVAR_TEST_KEYS="$work/chaves"
}

# The folder of the main job's own cluster: pgdata, its socket, port and password files.
private_base() {
  if [ "$(id -u)" -eq 0 ]; then
    echo /var/lib/tulvar
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/tulvar"
  fi
}

# names_private_cluster HOST PORT: whether a connection names the main job's own cluster, which
# then is started again when it is not running (after the machine restarted, say).
names_private_cluster() {
  local portfile
  portfile="$(private_base)/port"
  [ "$1" = 127.0.0.1 ] && [ -f "$portfile" ] && [ "$2" = "$(cat "$portfile")" ]
}

# private_database INIFILE: the main job's own cluster under the user's data folder (/var/lib/tulvar
# as root, the cluster then owned by the postgres user): created when missing, started when not
# running, with the database tulvar, and its connection written into INIFILE (BD.ini), which only
# its owner may read. The superuser's password is random, made with the cluster and kept beside it
# in a file only its owner reads; every connection, socket or loopback, must give it. A cluster of
# an older run, which trusted every local user, gets a password and the same rule in place.
private_database() {
  local ini=$1 base data sock portfile pwfile port pw tmp
  base=$(private_base)
  data="$base/pgdata"
  sock="$base/sock"
  portfile="$base/port"
  pwfile="$base/senha"
  mkdir -p "$base"
  chmod 755 "$base"
  if [ ! -f "$data/PG_VERSION" ]; then
    echo "run: creating the local database cluster in $data"
    new_password "$pwfile"
    pg_init "$data" "$pwfile"
    free_port 54320 >"$portfile"
  fi
  port=$(cat "$portfile")
  if ! as_owner "$(pg_bindir)/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    pg_start "$data" "$port" "$sock"
  fi
  if grep -Eq '^[[:space:]]*[^#[:space:]].*[[:space:]]trust([[:space:]]|$)' "$data/pg_hba.conf"; then
    echo "run: the local database cluster trusted every user of this machine; it now asks for a password"
    [ -s "$pwfile" ] || new_password "$pwfile"
    pw=$(head -n1 "$pwfile")
    # Still trusted: the password first, then the rule, so that nobody is locked out.
    psql -h "$sock" -p "$port" -U postgres -d postgres -qtAX -v ON_ERROR_STOP=1 -v pw="$pw" \
      <<<"ALTER ROLE postgres PASSWORD :'pw'" >/dev/null
    cat >"$data/pg_hba.conf" <<'HBA'
# Every connection gives the password of the superuser (kept in the file "senha" beside pgdata).
# TYPE  DATABASE  USER  ADDRESS       METHOD
local   all       all                 scram-sha-256
host    all       all   127.0.0.1/32  scram-sha-256
host    all       all   ::1/128       scram-sha-256
HBA
    as_owner "$(pg_bindir)/pg_ctl" -D "$data" reload >/dev/null
  fi
  if [ ! -s "$pwfile" ]; then
    echo "run: the password of the local database cluster ($pwfile) is missing" >&2
    exit 1
  fi
  pw=$(head -n1 "$pwfile")
  psql_() { PGPASSWORD=$pw psql -h "$sock" -p "$port" -U postgres -d postgres -qtAX "$@"; }
  if [ "$(psql_ -c "select 1 from pg_database where datname = 'tulvar'")" != "1" ]; then
    psql_ -c "create database tulvar template template0 encoding 'LATIN1' lc_collate 'C' lc_ctype 'C'"
  fi
  # Written beside and moved into place: the file is never readable by others, not even briefly.
  tmp="$ini.$$"
  (
    umask 077
    printf '[BancoDados]\r\nIP Servidor=127.0.0.1\r\nNome Banco Dados=tulvar\r\nUsuario=postgres\r\nSenha=%s\r\nPorta=%s\r\n' \
      "$pw" "$port" >"$tmp"
  )
  chmod 600 "$tmp"
  mv -f "$tmp" "$ini"
}

# new_password FILE: a random password (32 hexadecimal digits) in a file only its owner reads.
new_password() {
  (
    umask 077
    od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$1"
    echo >>"$1"
  )
  chmod 600 "$1"
}
