# Sourced by the build and test scripts: how many jobs to run at once, from the cores this
# process may use (nproc honours taskset and CPU quotas). KV_JOBS overrides both figures.
# - Compiling is busy on a core all the time: one job per core on a small machine; on a
#   larger one a quarter of the cores stays free for the rest of the machine (a shared
#   workstation, the wineserver).
# - A test program spends much of its time waiting (for a peer process, a socket, a timer)
#   and the rest starting Wine: one job more than the build's keeps the cores busy without
#   stretching the tests' bounded waits.
kv_cores="$(nproc 2>/dev/null || echo 2)"
if [ "$kv_cores" -gt 4 ]; then
  KV_BUILD_JOBS=$((kv_cores - kv_cores / 4))
else
  KV_BUILD_JOBS="$kv_cores"
fi
KV_TEST_JOBS=$((KV_BUILD_JOBS + 1))
if [ -n "$KV_JOBS" ]; then
  KV_BUILD_JOBS="$KV_JOBS"
  KV_TEST_JOBS="$KV_JOBS"
fi
