# Sourced by the idle benches once display.sh is: the figures of programs left idle side by
# side over one measuring window.
#   switches PID: "voluntary preempted" context switches of all its threads
#   threads PID, pss_kb PID
#   measure_idle SECONDS NAME...: with pid_of[NAME] set (an associative array of the caller's)
#     for each, samples them all over one window of SECONDS and prints a line for each, in
#     that order; leaves the figures in idle_cpu_us, idle_wakeups and idle_rss_mb (per NAME).
switches() {
    local v=0 n=0 t
    for t in /proc/$1/task/*/status; do
        v=$((v + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t")))
        n=$((n + $(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t")))
    done
    echo "$v $n"
}
threads() { ls /proc/$1/task | wc -l; }
pss_kb() { awk '/^Pss:/ {print $2}' /proc/$1/smaps_rollup; }

declare -A idle_cpu_us idle_wakeups idle_rss_mb
measure_idle() {
    local seconds=$1 name pid v0 n0 v1 n1 t0 t1 line
    shift
    local -A c0 s0 c1 s1
    for name in "$@"; do c0[$name]=$(cpu_ns ${pid_of[$name]}); s0[$name]=$(switches ${pid_of[$name]}); done
    t0=$(date +%s.%N)
    sleep "$seconds"
    for name in "$@"; do c1[$name]=$(cpu_ns ${pid_of[$name]}); s1[$name]=$(switches ${pid_of[$name]}); done
    t1=$(date +%s.%N)
    for name in "$@"; do
        pid=${pid_of[$name]}
        read -r v0 n0 <<< "${s0[$name]}"
        read -r v1 n1 <<< "${s1[$name]}"
        line=$(awk -v name="$name" -v cpu="$(( ${c1[$name]} - ${c0[$name]} ))" -v woke="$((v1 - v0))" -v pre="$((n1 - n0))" \
            -v t0="$t0" -v t1="$t1" -v rss="$(rss_kb $pid)" -v pss="$(pss_kb $pid)" -v th="$(threads $pid)" \
            'BEGIN { d = t1 - t0; printf "%-10s cpu %.4f %% (%4.0f us/s)  wake-ups %.2f /s (and %.2f preempted)  rss %.1f MB  pss %.2f MB  threads %d\n",
                     name, cpu / (d * 1e9) * 100, cpu / d / 1e3, woke / d, pre / d, rss / 1024, pss / 1024, th
                     printf "%.1f %.3f %.2f\n", cpu / d / 1e3, woke / d, rss / 1024 }')
        echo "${line%$'\n'*}"
        read -r idle_cpu_us[$name] idle_wakeups[$name] idle_rss_mb[$name] <<< "${line##*$'\n'}"
    done
}
