# Which test folders each stage of the test command builds and runs, for scripts/test and
# scripts/test-sanitized to source. Every folder with screens and bookings (the start-up road, the
# shell, each subsystem folder and the typed first day; a new folder joins by having tests) runs
# once, under the sanitizers; the platform layers' own tests and the house rules run in the plain
# build, whose tree then holds only what they link.

# test_folders plain|sanitized: the stage's folders, separated by semicolons.
test_folders() {
  local root d stage
  local list=()
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  for d in "$root"/tests/*/; do
    d=$(basename "$d")
    [ "$d" != support ] && [ -f "$root/tests/$d/CMakeLists.txt" ] || continue
    case "$d" in
      platform* | house) stage=plain ;;
      *) stage=sanitized ;;
    esac
    [ "$stage" = "$1" ] && list+=("$d")
  done
  (IFS=';'; echo "${list[*]}")
}
