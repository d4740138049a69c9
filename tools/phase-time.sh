# Sourced by the build and test scripts: kv_phase runs a command as a named phase and notes
# its wall time; the outermost script prints the notes at its end (kv_phase_summary), so a
# run shows where its time went. Scripts it starts add their phases to the same notes.
if [ -z "$KV_PHASE_LOG" ]; then
  KV_PHASE_LOG="$(mktemp "${TMPDIR:-/tmp}/kv-phases.XXXXXX")"
  export KV_PHASE_LOG
  kv_phase_owner=1
fi

kv_phase() {
  kv_phase_name="$1"
  shift
  kv_phase_start=$(date +%s.%N)
  kv_phase_status=0
  "$@" || kv_phase_status=$?
  awk -v name="$kv_phase_name" -v start="$kv_phase_start" -v end="$(date +%s.%N)" \
      'BEGIN { printf "  %-22s %7.1f s\n", name, end - start }' >>"$KV_PHASE_LOG"
  return $kv_phase_status
}

kv_phase_summary() {
  [ -n "$kv_phase_owner" ] || return 0
  echo "Time of each phase:"
  cat "$KV_PHASE_LOG"
  rm -f "$KV_PHASE_LOG"
}
