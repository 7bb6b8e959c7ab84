#!/bin/sh
# Runs a test program on a bridged link of its own, so that its multicast stays there:
#   <tag>l    the bridge tvxbr0 (no snooping: every multicast reaches every port)
#   <tag>c    tvxc0, fe80::c: the program runs here
#   <tag>1-4  tvxd0, fe80::1 to fe80::4: named in TAVRIX_DISCOVERY_NETNS for the program,
#             which starts its device emulators there (ip netns exec)
# Every namespace has loopback up and no address but the one given. The namespaces, the veth
# pairs and the bridge with them, and whatever still runs inside them, are deleted on every
# way out. Exit 77 (skipped) where namespaces, bridges or veth pairs are not permitted.
set -u

program=${1:?usage: discovery_netns.sh <test program> [arguments]}
shift
tag="tvxdisc$$"
link="${tag}l"
client="${tag}c"
made=""
child=""

cleanup() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null
    fi
    for ns in $made; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill "$pid" 2>/dev/null
        done
        ip netns delete "$ns" 2>/dev/null
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

command -v ip >/dev/null 2>&1 || skip "network namespaces need iproute2 (apt-get install iproute2)"
command -v python3 >/dev/null 2>&1 || skip "the device emulator needs python3"

in_ns() {
    ns=$1
    shift
    ip -n "$ns" "$@" || fail "ip -n $ns $*"
}
add_ns() {
    if ! out=$(ip netns add "$1" 2>&1); then
        skip "network namespaces are not permitted here: $out"
    fi
    made="$made $1"
    in_ns "$1" link set lo up
}
# Waits (at most 5 s) until the link shows the word; carrier changes come a moment late.
wait_for() {
    i=0
    while ! ip -n "$1" link show "$2" | grep -q "$3"; do
        i=$((i + 1))
        [ "$i" -le 50 ] || fail "$2 in $1 never showed \"$3\""
        sleep 0.1
    done
}
# attach NAMESPACE IFNAME ADDRESS BRIDGEPORT
attach() {
    add_ns "$1"
    if ! out=$(ip -n "$link" link add "$4" type veth peer name "$2" netns "$1" 2>&1); then
        skip "veth pairs are not permitted here: $out"
    fi
    in_ns "$link" link set "$4" master tvxbr0
    in_ns "$link" link set "$4" up
    in_ns "$1" link set "$2" addrgenmode none
    in_ns "$1" addr add "$3/64" dev "$2" nodad
    in_ns "$1" link set "$2" up
}

add_ns "$link"
if ! out=$(ip -n "$link" link add tvxbr0 type bridge mcast_snooping 0 2>&1); then
    skip "bridges are not permitted here: $out"
fi
in_ns "$link" link set tvxbr0 up

attach "$client" tvxc0 fe80::c tvxpc
devices=""
for n in 1 2 3 4; do
    attach "$tag$n" tvxd0 "fe80::$n" "tvxp$n"
    devices="$devices $tag$n"
done
wait_for "$client" tvxc0 "state UP"
for ns in $devices; do
    wait_for "$ns" tvxd0 "state UP"
done

# In the background, so that a signal ends the wait (and cleans up) at once.
TAVRIX_DISCOVERY_NETNS="$devices" ip netns exec "$client" "$program" "$@" &
child=$!
wait "$child"
status=$?
child=""
[ "$status" = 0 ] || fail "the test program ended with status $status"
