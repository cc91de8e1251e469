# Throwaway machines for an end-to-end script, sourced after scripts/e2e.sh:
# a head node and N compute nodes, each a network namespace and a UTS
# namespace of its own (its own host name, its own address), wired to one
# bridge on the head node. The network holds nothing but these namespaces:
# no link leads to this host's own network, and nothing of this host's
# network changes. Needs root, iproute2 and util-linux.
#
#   start_nodes N       makes the head node and nodes node1 to nodeN and
#                       registers stop_nodes with on_exit; skips the script
#                       (exit 77) with the reason where namespaces cannot be
#                       had on this machine
#   on_node NODE CMD... runs CMD on node NODE (its network and host name;
#                       head for the head node)
#   on_head CMD...      on_node head CMD...
#   spawn_on NODE CMD...
#                       starts CMD on NODE in the background, with the
#                       caller's redirections; CMD's own pid in $spawned
#   kill_node NODE      ends NODE as a power cut would: every process on it
#                       gets SIGKILL, at once and without notice; the node
#                       keeps its network and address, so a daemon started
#                       on it afterwards finds the node as it was
#   node_pids NODE      the pids of the processes on NODE (head for the head
#                       node), one a line
#   stop_nodes          ends every process on every node and removes the
#                       namespaces and the bridge; a failed check if any of
#                       them outlives it
#
# What start_nodes sets:
#   cluster_nodes       the compute nodes' names (node1 ... nodeN)
#   cluster_head_addr   the head node's address
#   cluster_addr        an associative array: each node's address by name
#
# The files and folders of this host are shared by every node, so a path
# means the same on all of them. A node's processes are those in its network
# namespace, whatever their parents, so kill_node and stop_nodes find jobs
# that a daemon started in a session of their own too.

cluster_subnet=10.77.23         # a /24 that exists only inside these namespaces
cluster_nodes=()
cluster_namespaces=()           # netns names, the head's first
declare -A cluster_addr=()
declare -A cluster_netns=()
declare -A cluster_uts=()

on_node() {
    local name=$1
    shift
    nsenter --net="/run/netns/${cluster_netns[$name]}" --uts="${cluster_uts[$name]}" -- "$@"
}

on_head() {
    on_node head "$@"
}

# Not on_node ... &: that would be a subshell, whose pid is not CMD's.
spawn_on() {
    local name=$1
    shift
    # A command run with & gets /dev/null for its input unless it is given
    # one: here the caller's.
    nsenter --net="/run/netns/${cluster_netns[$name]}" --uts="${cluster_uts[$name]}" -- "$@" <&0 &
    spawned=$!
}

node_pids() {
    ip netns pids "${cluster_netns[$1]}" 2>/dev/null | grep -vx "$$" || true
}

# SIGKILL to every process of netns NS until none is left (a process may
# fork while the others are killed); 1 if some outlive 10 s.
cluster_kill_netns() {
    local ns=$1 pids i
    for i in $(seq 100); do
        pids=$(ip netns pids "$ns" 2>/dev/null | grep -vx "$$" || true)
        [ -z "$pids" ] && return 0
        kill -KILL $pids 2>/dev/null || true
        # Those that this script started are reaped without a word.
        wait $pids 2>/dev/null || true
        sleep 0.1
    done
    return 1
}

kill_node() {
    cluster_kill_netns "${cluster_netns[$1]}" || fail "processes on $1 outlived SIGKILL for 10 s"
}

# Makes namespace NS with loopback up and no IPv6 (no router solicitations
# or address probes on the bridge: only what the tests send), and a UTS
# namespace kept open at file UTS whose host name is NAME.
cluster_make_node() {
    local name=$1 ns=$2 uts=$3
    ip netns add "$ns" || return 1
    cluster_namespaces+=("$ns")
    cluster_netns[$name]=$ns
    ip -n "$ns" link set lo up || return 1
    ip netns exec "$ns" sysctl -q -w net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1 ||
        return 1
    : >"$uts" || return 1
    unshare --uts="$uts" hostname "$name" || return 1
    cluster_uts[$name]=$uts
}

start_nodes() {
    local count=$1 command tag dir node i
    [ "$(id -u)" = 0 ] || skip "network namespaces for the cluster's nodes need root"
    for command in ip nsenter unshare hostname sysctl; do
        command -v "$command" >/dev/null 2>&1 ||
            skip "no $command here: install iproute2 and util-linux (scripts/install-packages)"
    done
    tag=prngreport-$$-$RANDOM
    dir=$scratch/nodes
    mkdir -p "$dir"
    on_exit stop_nodes
    cluster_make_node head "$tag-head" "$dir/head.uts" ||
        skip "cannot make a network namespace here (ip netns add, unshare --uts): a container without CAP_SYS_ADMIN and CAP_NET_ADMIN?"
    ip -n "$tag-head" link add br0 type bridge &&
        ip -n "$tag-head" addr add "$cluster_subnet.1/24" dev br0 &&
        ip -n "$tag-head" link set br0 up ||
        skip "cannot make a bridge in a network namespace here"
    cluster_head_addr=$cluster_subnet.1
    cluster_addr[head]=$cluster_head_addr
    for i in $(seq "$count"); do
        node=node$i
        cluster_make_node "$node" "$tag-$node" "$dir/$node.uts" || fatal "cannot make namespace $tag-$node"
        # Both ends are made inside the namespaces: no name appears in this
        # host's own network, and two clusters at once never collide.
        ip -n "$tag-head" link add "$node" type veth peer name eth0 netns "$tag-$node" &&
            ip -n "$tag-head" link set "$node" master br0 up &&
            ip -n "$tag-$node" addr add "$cluster_subnet.$((10 + i))/24" dev eth0 &&
            ip -n "$tag-$node" link set eth0 up ||
            fatal "cannot wire $node to the bridge"
        cluster_addr[$node]=$cluster_subnet.$((10 + i))
        cluster_nodes+=("$node")
    done
    for node in "${cluster_nodes[@]}"; do
        cluster_reachable "${cluster_addr[$node]}" || fatal "the head node cannot reach $node at ${cluster_addr[$node]}"
    done
}

# Whether the head node reaches ADDR: a connection to a port that nothing
# there listens on is refused at once when it does (no ping needed).
cluster_reachable() {
    local out
    out=$(on_head timeout 5 bash -c "exec 3<>/dev/tcp/$1/9" 2>&1)
    grep -q 'Connection refused' <<<"$out"
}

stop_nodes() {
    local ns name i left=
    # Every step is tried, whatever the caller's errexit.
    local -
    set +e
    # Nodes first, the head (which holds the bridge) last.
    for ((i = ${#cluster_namespaces[@]} - 1; i >= 0; --i)); do
        ns=${cluster_namespaces[$i]}
        cluster_kill_netns "$ns" || left+=" $(ip netns pids "$ns" | tr '\n' ' ')"
    done
    for name in "${!cluster_uts[@]}"; do
        umount "${cluster_uts[$name]}" 2>/dev/null || left+=" (the mount of ${cluster_uts[$name]})"
    done
    for ns in "${cluster_namespaces[@]}"; do
        ip netns del "$ns" 2>/dev/null || left+=" (namespace $ns)"
    done
    cluster_namespaces=()
    cluster_uts=()
    # A failed check, but not fail: a script may make that end it here,
    # before the other exit hooks.
    if [ -n "$left" ]; then
        echo "FAIL: the cluster's nodes left processes or namespaces behind:$left" >&2
        failures=$((failures + 1))
    fi
    return 0
}
