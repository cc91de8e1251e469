# A throwaway single-node Slurm cluster for an end-to-end script, sourced
# after scripts/e2e.sh. Needs root and Debian's slurm-wlm and munge.
#
#   start_slurm         starts munged, slurmctld and slurmd with everything
#                       (key, configuration, state, spool, logs, pid files,
#                       munge socket) under $scratch/slurm, waits until the
#                       node is idle and registers stop_slurm with on_exit;
#                       skips the script (exit 77) with the reason when the
#                       cluster cannot be had on this machine
#   slurm_wait_job ID [SECONDS]
#                       waits (60 s by default) until job ID, every task of
#                       an array included, has ended, then prints the state
#                       of each of its records, one a line (COMPLETED,
#                       FAILED, ...); 1 if it has not ended in time. Faster
#                       than sbatch --wait, which looks only every few seconds
#   stop_slurm          cancels what is left in the queue and stops every
#                       process of the cluster, jobs included; a failed
#                       check if any of them outlives it
#
# What start_slurm exports for the script and its children:
#   SLURM_CONF          the cluster's slurm.conf: sbatch, squeue, sinfo,
#                       scancel, srun and scontrol find the cluster by it
#   slurm_dir           the cluster's folder ($scratch/slurm)
#   slurm_node          the one node's name (this host's short hostname)
#   slurm_partition     the default partition's name
#   slurm_cpus          the node's CPU count
#
# The daemons run in the foreground as children of the script, so that
# their pids are known whatever their pid files say. Nothing here uses
# cgroups: processes are tracked through their parents (proctrack/linuxproc)
# and tasks are not bound (task/none), so a container without a usable
# cgroup hierarchy runs the cluster all the same.

slurm_partition=debug
slurm_start_wait=30     # seconds until the node must be idle
slurm_stop_wait=10      # seconds a daemon gets to end after SIGTERM
slurm_pids=()           # slurmctld, slurmd, munged

# Prints, for each daemon named (munged, slurmctld, slurmd), its fatal
# lines or else its last errors, from its log or, when that was never
# opened, from what it wrote to standard error: a skip's reason.
slurm_log_errors() {
    local name log lines
    for name in "$@"; do
        log=$slurm_dir/log/$name.log
        [ -s "$log" ] || log=$slurm_dir/log/$name-output.log
        [ -s "$log" ] || continue
        lines=$(grep -i 'fatal' "$log" | tail -n 2)
        # What a fresh cluster says at every start: no saved state yet, no
        # PMIx library for the MPI plugins slurmd loads, no hwloc topology
        # inside a container, and the probe of slurmctld's port below.
        [ -n "$lines" ] ||
            lines=$(grep -i 'error' "$log" |
                    grep -viE 'pmix|MPI:|state file|state save|hwloc|Domain socket directory|Zero Bytes' |
                    tail -n 2)
        [ -n "$lines" ] || lines=$(tail -n 1 "$log")
        printf '%s: %s; ' "$name" "$(echo $lines)"
    done
}

# A TCP port on the loopback that nothing listens on. Two clusters at once
# (tests run in parallel) each get their own.
slurm_free_port() {
    local port tries
    for tries in $(seq 50); do
        port=$((20000 + RANDOM % 20000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

slurm_alive() {
    kill -0 "$1" 2>/dev/null
}

# Ends process PID: SIGTERM, then SIGKILL once it has had its time.
slurm_end() {
    local pid=$1 i
    slurm_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq $((slurm_stop_wait * 10))); do
        slurm_alive "$pid" || break
        sleep 0.1
    done
    slurm_alive "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# Pids of this cluster's processes, but for this script: the daemons (they
# carry the cluster's tag in their environment), the slurmstepd processes
# that slurmd starts (they write its log) and whatever else holds a file of
# the cluster open or works in its folder, and the jobs (SLURM_JOB_ID in an
# environment that names this cluster's SLURM_CONF).
slurm_cluster_pids() {
    {
        grep -lszxF "SLURM_FIXTURE_TAG=$slurm_tag" /proc/[0-9]*/environ
        find /proc/[0-9]*/cwd /proc/[0-9]*/fd -maxdepth 1 -lname "$slurm_dir/*" -printf '%h\n' 2>/dev/null
        grep -lszxF "SLURM_CONF=$slurm_dir/slurm.conf" /proc/[0-9]*/environ |
            xargs -r grep -lsz '^SLURM_JOB_ID='
    } | sed -nE 's|^/proc/([0-9]+)(/.*)?$|\1|p' | sort -un | grep -vx "$$"
}

start_slurm() {
    local command cpus host conf i state
    [ "$(id -u)" = 0 ] || skip "a Slurm cluster needs root (slurmd runs jobs as their user)"
    for command in munged slurmctld slurmd sbatch sinfo squeue scancel setpriv; do
        command -v "$command" >/dev/null 2>&1 ||
            skip "no $command here: install slurm-wlm and munge (scripts/install-packages)"
    done
    getent passwd munge >/dev/null || skip "no munge user: install munge"

    host=$(hostname -s 2>/dev/null || hostname)
    [ -n "$host" ] || skip "this host has no hostname"
    cpus=$(nproc)
    slurm_dir=$scratch/slurm
    slurm_node=$host
    slurm_cpus=$cpus
    slurm_tag=$$-$RANDOM$RANDOM
    export slurm_dir slurm_node slurm_partition slurm_cpus

    # munged runs as the munge user and insists that its key, socket and log
    # folders are its own and closed to others; the way there must be open
    # for it to pass.
    chmod 0711 "$scratch"
    mkdir -p "$slurm_dir"/{munge,log,state,spool}
    chmod 0711 "$slurm_dir"
    chown munge:munge "$slurm_dir/munge"
    chmod 0711 "$slurm_dir/munge"
    head -c 1024 /dev/urandom >"$slurm_dir/munge/munge.key"
    chown munge:munge "$slurm_dir/munge/munge.key"
    chmod 0400 "$slurm_dir/munge/munge.key"

    # In the foreground munged logs to standard error.
    on_exit stop_slurm
    SLURM_FIXTURE_TAG=$slurm_tag setpriv --reuid=munge --regid=munge --init-groups \
        munged --foreground \
        --socket="$slurm_dir/munge/munge.socket" \
        --key-file="$slurm_dir/munge/munge.key" \
        --pid-file="$slurm_dir/munge/munged.pid" \
        --seed-file="$slurm_dir/munge/munged.seed" \
        </dev/null >"$slurm_dir/log/munged.log" 2>&1 &
    slurm_munged_pid=$!
    for i in $(seq 100); do
        [ -S "$slurm_dir/munge/munge.socket" ] && break
        slurm_alive "$slurm_munged_pid" || break
        sleep 0.05
    done
    if [ ! -S "$slurm_dir/munge/munge.socket" ]; then
        skip "munged did not start: $(slurm_log_errors munged)"
    fi

    local ctld_port slurmd_port
    ctld_port=$(slurm_free_port) && slurmd_port=$(slurm_free_port) ||
        skip "no free TCP port on the loopback for slurmctld and slurmd"
    [ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))

    conf=$slurm_dir/slurm.conf
    cat >"$conf" <<EOF
ClusterName=fixture
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm_dir/munge/munge.socket
StateSaveLocation=$slurm_dir/state
SlurmdSpoolDir=$slurm_dir/spool
SlurmctldPidFile=$slurm_dir/slurmctld.pid
SlurmdPidFile=$slurm_dir/slurmd.pid
SlurmctldLogFile=$slurm_dir/log/slurmctld.log
SlurmdLogFile=$slurm_dir/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
SwitchType=switch/none
MailProg=/bin/true
ReturnToService=2
KillWait=2
SchedulerParameters=batch_sched_delay=0,sched_interval=1
InactiveLimit=0
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=512 State=UNKNOWN
PartitionName=$slurm_partition Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
    export SLURM_CONF=$conf

    SLURM_FIXTURE_TAG=$slurm_tag slurmctld -D -f "$conf" \
        </dev/null >"$slurm_dir/log/slurmctld-output.log" 2>&1 &
    slurm_pids+=($!)
    SLURM_FIXTURE_TAG=$slurm_tag slurmd -D -f "$conf" -N "$host" \
        </dev/null >"$slurm_dir/log/slurmd-output.log" 2>&1 &
    slurm_pids+=($!)
    slurm_pids+=("$slurm_munged_pid")

    # sinfo tries a controller that does not answer for several seconds:
    # it asks only once slurmctld listens.
    local listening=
    state=
    for i in $(seq $((slurm_start_wait * 10))); do
        slurm_alive "${slurm_pids[0]}" || skip "slurmctld ended: $(slurm_log_errors slurmctld)"
        slurm_alive "${slurm_pids[1]}" || skip "slurmd ended: $(slurm_log_errors slurmd)"
        [ -n "$listening" ] || { (exec 3<>"/dev/tcp/127.0.0.1/$ctld_port") 2>/dev/null && listening=yes; }
        if [ -n "$listening" ]; then
            state=$(sinfo -h -N -n "$host" -o %T 2>/dev/null)
            [ "$state" = idle ] && return 0
        fi
        sleep 0.1
    done
    [ -n "$state" ] && state="$state, $(sinfo -h -N -n "$host" -o %E 2>/dev/null)"
    skip "the node was not idle within ${slurm_start_wait} s (state: ${state:-none}): $(slurm_log_errors slurmctld slurmd)"
}

slurm_wait_job() {
    local id=$1 seconds=${2:-60} i out
    for i in $(seq $((seconds * 10))); do
        if out=$(squeue -h -j "$id" -t all -o %T 2>&1); then
            if ! grep -qvE '^(COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|PREEMPTED|BOOT_FAIL|DEADLINE|OUT_OF_MEMORY)$' <<<"$out"; then
                echo "$out"
                return 0
            fi
        elif grep -q 'Invalid job id' <<<"$out"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

stop_slurm() {
    local pid jobs i left
    # Jobs first, while slurmctld and slurmd can still end them.
    if slurm_alive "${slurm_pids[0]-}" && slurm_alive "${slurm_pids[1]-}"; then
        scancel --quiet --full --user=root 2>/dev/null
        for i in $(seq $((slurm_stop_wait * 10))); do
            jobs=$(squeue -h -o %i 2>/dev/null) || break
            [ -z "$jobs" ] && break
            sleep 0.1
        done
    fi
    # slurmd, then slurmctld, munged last.
    for pid in "${slurm_pids[1]-}" "${slurm_pids[0]-}"; do
        [ -n "$pid" ] && slurm_end "$pid"
    done
    # Anything that outlived them (a job step whose slurmd went first, a
    # job's process) has no one left to end it cleanly.
    if [ -n "${slurm_tag-}" ]; then
        left=$(slurm_cluster_pids | grep -vx "${slurm_munged_pid-}" || true)
        if [ -n "$left" ]; then
            kill -KILL $left 2>/dev/null
            for i in $(seq $((slurm_stop_wait * 10))); do
                kill -0 $left 2>/dev/null || break
                sleep 0.1
            done
        fi
    fi
    [ -n "${slurm_munged_pid-}" ] && slurm_end "$slurm_munged_pid"
    [ -n "${slurm_tag-}" ] || return 0
    left=$(slurm_cluster_pids || true)
    [ -z "$left" ] || fail "the Slurm cluster left processes running: $(echo $left)"
    return 0
}
