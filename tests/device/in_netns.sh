#!/bin/sh
# Runs a test program inside a network namespace of its own, so that it meets a real kernel's
# interfaces without touching the host's:
#   lo      up
#   tvxa0   veth, 10.77.0.1/24 and fe80::a, the IPv4 default route
#   tvxb0   its peer, no address, the IPv6 default route
# The program runs twice: TAVRIX_NETNS_PHASE=plugged with both ends up, then
# TAVRIX_NETNS_PHASE=unplugged after tvxb0 went down (tvxa0 then has no carrier).
# The namespace, and the veth pair with it, is deleted on every way out.
# Exit 77 (skipped) where namespaces or veth pairs are not permitted.
set -u

program=${1:?usage: in_netns.sh <test program> [arguments]}
shift
ns="tvxnetif$$"
made=0

cleanup() {
    if [ "$made" = 1 ]; then
        ip netns delete "$ns" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

skip() {
    echo "SKIPPED: $*"
    exit 77
}

command -v ip >/dev/null 2>&1 || skip "network namespaces need iproute2 (apt-get install iproute2)"
if ! out=$(ip netns add "$ns" 2>&1); then
    skip "network namespaces are not permitted here: $out"
fi
made=1
if ! out=$(ip -n "$ns" link add tvxa0 type veth peer name tvxb0 2>&1); then
    skip "veth pairs are not permitted here: $out"
fi

fail() {
    echo "FAILED: $*"
    exit 1
}
in_ns() {
    ip -n "$ns" "$@" || fail "ip -n $ns $*"
}
# Waits (at most 5 s) until the link shows the word, e.g. "state UP"; the kernel reports
# carrier changes a moment after the command that causes them.
wait_for() {
    i=0
    while ! ip -n "$ns" link show "$1" | grep -q "$2"; do
        i=$((i + 1))
        [ "$i" -le 50 ] || fail "$1 never showed \"$2\""
        sleep 0.1
    done
}

in_ns link set lo up
for dev in tvxa0 tvxb0; do
    in_ns link set "$dev" addrgenmode none # only the addresses given here
done
in_ns addr add 10.77.0.1/24 brd + dev tvxa0
in_ns addr add fe80::a/64 dev tvxa0 nodad
in_ns link set tvxa0 up
in_ns link set tvxb0 up
wait_for tvxa0 "state UP"
wait_for tvxb0 "state UP"
in_ns route add default dev tvxa0
in_ns -6 route add default dev tvxb0

TAVRIX_NETNS_PHASE=plugged ip netns exec "$ns" "$program" "$@" || fail "the plugged phase"

in_ns link set tvxb0 down
wait_for tvxa0 "NO-CARRIER"
TAVRIX_NETNS_PHASE=unplugged ip netns exec "$ns" "$program" "$@" || fail "the unplugged phase"
