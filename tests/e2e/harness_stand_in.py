"""A stand-in for the application in the harness's own test: it handles SIGTERM and SIGINT
like the application, writes what it sees of its world to the JSON file named by its first
argument, and exits 0 on either signal."""

import json
import os
import signal
import sys

KEYS = ("DISPLAY", "QT_QPA_PLATFORM", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
        "JACK_DEFAULT_SERVER", "TAVRIX_NET_INTERFACE")


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    seen = {key: os.environ.get(key) for key in KEYS}
    seen["netns"] = os.readlink("/proc/self/ns/net")
    seen["cwd"] = os.getcwd()
    seen["args"] = sys.argv[2:]
    with open(sys.argv[1] + ".tmp", "w") as out:
        json.dump(seen, out)
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    while True:
        signal.pause()


main()
