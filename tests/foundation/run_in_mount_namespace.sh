#!/bin/sh
# Runs a test program in a private mount namespace in which /media holds two tmpfs volumes,
# "My Stick" and one named like the start-up volume ("Root"), so that the volume URL
# conversions meet real mounts. Nothing outside the namespace is touched. Exits 77 (skipped)
# where mount namespaces are not permitted.
program="$1"
if unshare --mount --propagation private true 2>/dev/null; then
    namespace="--mount --propagation private"
elif unshare --user --map-root-user --mount --propagation private true 2>/dev/null; then
    namespace="--user --map-root-user --mount --propagation private"
else
    echo "mount namespaces are not permitted here" >&2
    exit 77
fi
# $namespace is split into its options on purpose.
exec unshare $namespace sh -c '
    [ -d /media ] || { echo "no /media folder" >&2; exit 77; }
    mount -t tmpfs tavrix-test /media || exit 77
    mkdir "/media/My Stick" /media/Root || exit 77
    mount -t tmpfs tavrix-test "/media/My Stick" || exit 77
    mount -t tmpfs tavrix-test /media/Root || exit 77
    exec "$0"' "$program"
