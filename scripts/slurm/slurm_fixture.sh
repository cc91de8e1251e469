# A throwaway Slurm cluster for an end-to-end script, sourced after
# scripts/e2e.sh: one node on this host's loopback, or, after start_nodes of
# scripts/slurm/cluster_nodes.sh, slurmctld on its head node and a slurmd on
# each of its nodes. Needs root and Debian's slurm-wlm and munge.
#
#   slurm_missing       prints why the cluster cannot start here (not root, a
#                       tool missing), or nothing: for a script to skip
#                       before it starts other work
#   start_slurm         starts munged, slurmctld and the slurmd with
#                       everything (key, configuration, state, spools, logs,
#                       pid files, munge socket) under $scratch/slurm, waits
#                       until every node is idle and registers stop_slurm
#                       with on_exit_first; skips the script (exit 77) with
#                       the reason when the cluster cannot be had on this
#                       machine
#   slurm_cmd CMD...    runs a client command (sbatch, squeue, sinfo,
#                       scontrol, scancel) where slurmctld is reachable: here,
#                       or on the head node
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
#   SLURM_CONF          the cluster's slurm.conf: the client commands find
#                       the cluster by it
#   slurm_dir           the cluster's folder ($scratch/slurm)
#   slurm_node          the first node's name (on the loopback, this host's
#                       short hostname)
#   slurm_partition     the default partition's name
#   slurm_cpus          each node's CPU count (set it before start_slurm to
#                       choose: by default all of this host's on the
#                       loopback, 2 on each of the namespaces' nodes)
# and slurm_nodes, the nodes' names (an array).
#
# Failures are found quickly: a requeued job may start again after 5 s (the
# credentials' lifetime, 120 s by default), and a node that stops answering
# is marked so (a '*' after its state in sinfo) some 13 s after, once its
# pings have failed for SlurmdTimeout (6 s) and their MessageTimeout (10 s),
# and DOWN some 12 s later, its jobs requeued when they may be.
#
# The daemons run in the foreground as children of the script, so that
# their pids are known whatever their pid files say. Nothing here uses
# cgroups: processes are tracked through their parents (proctrack/linuxproc)
# and tasks are not bound (task/none), so a container without a usable
# cgroup hierarchy runs the cluster all the same. munged serves every node
# from this host: its socket is a file, which every namespace sees.

slurm_partition=debug
slurm_start_wait=30     # seconds until the node must be idle
slurm_stop_wait=10      # seconds a daemon gets to end after SIGTERM
slurm_pids=()           # slurmctld, then each slurmd
slurm_nodes=()
slurm_on_head=()        # what runs a client command where slurmctld is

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

slurm_cmd() {
    if [ ${#slurm_on_head[@]} -gt 0 ]; then
        "${slurm_on_head[@]}" "$@"
    else
        "$@"
    fi
}

# Starts daemon CMD... in the background on node NODE ("" for this host),
# its output in log/NAME-output.log and its pid added to slurm_pids.
slurm_spawn() {
    local node=$1 name=$2
    shift 2
    if [ -n "$node" ]; then
        SLURM_FIXTURE_TAG=$slurm_tag spawn_on "$node" "$@" </dev/null >"$slurm_dir/log/$name-output.log" 2>&1
        slurm_pids+=("$spawned")
    else
        SLURM_FIXTURE_TAG=$slurm_tag "$@" </dev/null >"$slurm_dir/log/$name-output.log" 2>&1 &
        slurm_pids+=($!)
    fi
}

# Starts munged, its key, socket and log under $slurm_dir/munge.
slurm_start_munge() {
    local i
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
    [ -S "$slurm_dir/munge/munge.socket" ] || skip "munged did not start: $(slurm_log_errors munged)"
}

slurm_missing() {
    local command
    [ "$(id -u)" = 0 ] || { echo "a Slurm cluster needs root (slurmd runs jobs as their user)"; return; }
    for command in munged slurmctld slurmd sbatch sinfo squeue scancel scontrol setpriv; do
        command -v "$command" >/dev/null 2>&1 ||
            { echo "no $command here: install slurm-wlm and munge (scripts/install-packages)"; return; }
    done
    getent passwd munge >/dev/null || echo "no munge user: install munge"
}

start_slurm() {
    local host addr conf i d state node ctld_port slurmd_port listening='' daemons missing
    missing=$(slurm_missing)
    [ -z "$missing" ] || skip "$missing"

    slurm_dir=$scratch/slurm
    slurm_tag=$$-$RANDOM$RANDOM
    declare -gA slurm_node_addr=()
    if [ -n "${cluster_nodes[*]-}" ]; then
        # Each namespace has ports of its own: the defaults are free.
        host=head
        addr=$cluster_head_addr
        ctld_port=6817
        slurmd_port=6818
        slurm_on_head=(on_head)
        slurm_nodes=("${cluster_nodes[@]}")
        for node in "${slurm_nodes[@]}"; do
            slurm_node_addr[$node]=${cluster_addr[$node]}
        done
        slurm_cpus=${slurm_cpus:-2}
    else
        host=$(hostname -s 2>/dev/null || hostname)
        [ -n "$host" ] || skip "this host has no hostname"
        addr=127.0.0.1
        ctld_port=$(slurm_free_port) && slurmd_port=$(slurm_free_port) ||
            skip "no free TCP port on the loopback for slurmctld and slurmd"
        [ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))
        slurm_on_head=()
        slurm_nodes=("$host")
        slurm_node_addr[$host]=127.0.0.1
        slurm_cpus=${slurm_cpus:-$(nproc)}
    fi
    slurm_node=${slurm_nodes[0]}
    export slurm_dir slurm_node slurm_partition slurm_cpus

    on_exit_first stop_slurm
    slurm_start_munge

    conf=$slurm_dir/slurm.conf
    cat >"$conf" <<EOF
ClusterName=fixture
SlurmctldHost=$host($addr)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm_dir/munge/munge.socket,cred_expire=5
StateSaveLocation=$slurm_dir/state
SlurmdSpoolDir=$slurm_dir/spool/%n
SlurmctldPidFile=$slurm_dir/slurmctld.pid
SlurmdPidFile=$slurm_dir/slurmd-%n.pid
SlurmctldLogFile=$slurm_dir/log/slurmctld.log
SlurmdLogFile=$slurm_dir/log/slurmd-%n.log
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
SlurmdTimeout=6
SchedulerParameters=batch_sched_delay=0,sched_interval=1
InactiveLimit=0
EOF
    for node in "${slurm_nodes[@]}"; do
        echo "NodeName=$node NodeAddr=${slurm_node_addr[$node]} CPUs=$slurm_cpus RealMemory=512 State=UNKNOWN"
    done >>"$conf"
    echo "PartitionName=$slurm_partition Nodes=$(IFS=,; echo "${slurm_nodes[*]}") Default=YES MaxTime=INFINITE State=UP" >>"$conf"
    export SLURM_CONF=$conf

    if [ ${#slurm_on_head[@]} -gt 0 ]; then
        slurm_spawn head slurmctld slurmctld -D -f "$conf"
        for node in "${slurm_nodes[@]}"; do
            slurm_spawn "$node" "slurmd-$node" slurmd -D -f "$conf" -N "$node"
        done
    else
        slurm_spawn "" slurmctld slurmctld -D -f "$conf"
        slurm_spawn "" "slurmd-$host" slurmd -D -f "$conf" -N "$host"
    fi

    # sinfo tries a controller that does not answer for several seconds:
    # it asks only once slurmctld listens.
    state=
    daemons=(slurmctld "${slurm_nodes[@]/#/slurmd-}")
    for i in $(seq $((slurm_start_wait * 10))); do
        for ((d = 0; d < ${#daemons[@]}; ++d)); do
            slurm_alive "${slurm_pids[$d]}" || skip "${daemons[$d]} ended: $(slurm_log_errors "${daemons[$d]}")"
        done
        [ -n "$listening" ] ||
            { slurm_cmd bash -c "exec 3<>/dev/tcp/$addr/$ctld_port" 2>/dev/null && listening=yes; }
        if [ -n "$listening" ]; then
            state=$(slurm_cmd sinfo -h -N -o %T 2>/dev/null | sort -u)
            [ "$state" = idle ] && return 0
        fi
        sleep 0.1
    done
    [ -n "$state" ] && state=$(slurm_cmd sinfo -h -N -o '%N %T %E' 2>/dev/null | tr '\n' ';')
    skip "the nodes were not idle within ${slurm_start_wait} s (${state:-no state}): $(slurm_log_errors "${daemons[@]}")"
}

slurm_wait_job() {
    local id=$1 seconds=${2:-60} i out
    for i in $(seq $((seconds * 10))); do
        if out=$(slurm_cmd squeue -h -j "$id" -t all -o %T 2>&1); then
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
    local i jobs left
    # Every step is tried, whatever the caller's errexit.
    local -
    set +e
    # Jobs first, while slurmctld and the slurmd can still end them.
    if slurm_alive "${slurm_pids[0]-}"; then
        slurm_cmd scancel --quiet --full --user=root 2>/dev/null
        for i in $(seq $((slurm_stop_wait * 10))); do
            jobs=$(slurm_cmd squeue -h -o %i 2>/dev/null) || break
            [ -z "$jobs" ] && break
            sleep 0.1
        done
    fi
    # The slurmd, then slurmctld, munged last.
    for ((i = ${#slurm_pids[@]} - 1; i >= 0; --i)); do
        slurm_end "${slurm_pids[$i]}"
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
    # A failed check, but not fail: a script may make that end it here,
    # before the other exit hooks.
    if [ -n "$left" ]; then
        echo "FAIL: the Slurm cluster left processes running: $(echo $left)" >&2
        failures=$((failures + 1))
    fi
    return 0
}
