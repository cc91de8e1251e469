# An sshd on each node of scripts/slurm/cluster_nodes.sh, for GNU parallel
# across them (--sshloginfile), sourced after cluster_nodes.sh. Needs
# Debian's openssh-server and openssh-client.
#
#   sshd_missing        prints why start_sshd cannot run here (a tool
#                       missing), or nothing
#   start_sshd [JOBS]   makes a client key and a host key per node, starts
#                       an sshd on each node that listens on that node's
#                       address only and lets in only the client key, and
#                       waits until each answers; skips the script (exit 77)
#                       with the reason where it cannot. stop_nodes ends them
#
# What start_sshd sets:
#   ssh_config          the client's configuration (ssh -F): the nodes by
#                       name, the key, and the nodes' host keys, checked
#                       strictly against a known_hosts file of the test's
#                       own, never this host's or the user's
#   ssh_loginfile       one line a node, JOBS/NAME (2 jobs a node by default),
#                       for parallel --sshloginfile
#
# Everything is under $scratch/ssh; nothing of this host's ssh configuration
# or keys is read or changed.

sshd_missing() {
    local command
    for command in sshd ssh ssh-keygen; do
        command -v "$command" >/dev/null 2>&1 ||
            { echo "no $command here: install openssh-server and openssh-client (scripts/install-packages)"; return; }
    done
}

start_sshd() {
    local jobs=${1:-2} dir sshd node i out missing bashrc
    missing=$(sshd_missing)
    [ -z "$missing" ] || skip "$missing"
    # sshd re-executes itself, which needs its absolute path.
    sshd=$(command -v sshd)
    dir=$scratch/ssh
    mkdir -p "$dir"
    ssh-keygen -q -t ed25519 -N '' -C "cluster test client" -f "$dir/client_key" || fatal "ssh-keygen failed"
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    ssh_config=$dir/ssh_config
    ssh_loginfile=$dir/sshloginfile
    : >"$dir/known_hosts"
    : >"$ssh_loginfile"
    for node in "${cluster_nodes[@]}"; do
        ssh-keygen -q -t ed25519 -N '' -C "$node" -f "$dir/$node.host_key" || fatal "ssh-keygen failed"
        echo "$node,${cluster_addr[$node]} $(cut -d' ' -f1,2 "$dir/$node.host_key.pub")" >>"$dir/known_hosts"
        echo "$jobs/$node" >>"$ssh_loginfile"
        # StrictModes would refuse the keys under /tmp, which all may write
        # to; the files are the test's own and closed to others.
        cat >"$dir/$node.sshd_config" <<EOF
ListenAddress ${cluster_addr[$node]}:22
HostKey $dir/$node.host_key
PidFile none
AuthorizedKeysFile $dir/authorized_keys
AuthenticationMethods publickey
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers root
UsePAM no
StrictModes no
PermitUserRC no
PrintMotd no
MaxStartups 100
EOF
        printf 'Host %s\n    HostName %s\n' "$node" "${cluster_addr[$node]}"
    done >"$ssh_config"
    cat >>"$ssh_config" <<EOF
Host *
    User root
    IdentityFile $dir/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $dir/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    CheckHostIP no
    BatchMode yes
    ConnectTimeout 5
    LogLevel ERROR
EOF
    # sshd wants its own empty folder /run/sshd; each node gets it in a
    # mount namespace of its own, so this host's /run stays as it is. There
    # the user's ~/.bashrc, which bash reads for every command sshd runs, is
    # empty too: this host's shell start-up (a version manager's lock, say)
    # is not a fresh node's, and a session killed with its node must not
    # leave it broken for this host.
    bashrc=$(getent passwd "$(id -un)" | cut -d: -f6)/.bashrc
    for node in "${cluster_nodes[@]}"; do
        spawn_on "$node" unshare --mount --propagation private sh -c \
            'mount -t tmpfs -o mode=0755,size=1m tmpfs /run && mkdir -m 0755 /run/sshd &&
             { [ ! -e "$2" ] || mount --bind /dev/null "$2"; } && exec "$0" -D -e -f "$1"' \
            "$sshd" "$dir/$node.sshd_config" "$bashrc" </dev/null >"$dir/$node.log" 2>&1
    done
    for node in "${cluster_nodes[@]}"; do
        for i in $(seq 50); do
            out=$(on_head ssh -F "$ssh_config" "$node" hostname 2>&1) && break
            sleep 0.1
        done
        [ "$out" = "$node" ] || skip "no ssh to $node: ${out:-no answer}; its sshd: $(tail -n 2 "$dir/$node.log" | tr '\n' ' ')"
    done
}
