"""The discovery read sent to ff02::1, answered by the emulator across a veth pair between
two network namespaces of the test's own (nothing leaves them)."""

import json
import os
import shutil
import subprocess
import sys
import unittest

from device_test_support import HERE, Emulator

CLIENT_IF, DEVICE_IF = "tvxc0", "tvxd0"
CLIENT_ADDR, DEVICE_ADDR = "fe80::c", "fe80::d"
HANDSHAKE_1A2B3C = "dvwK5w=="  # see the table in test_protocol.py


def ip(*args: str) -> None:
    subprocess.run(["ip", *args], check=True, capture_output=True, text=True, timeout=30)


class MulticastDiscoveryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        if not shutil.which("ip"):
            raise unittest.SkipTest("network namespaces need iproute2 (apt-get install iproute2)")
        tag = f"tvxemu{os.getpid()}"
        cls.client_ns, cls.device_ns = tag + "c", tag + "d"
        try:
            ip("netns", "add", cls.client_ns)
        except subprocess.CalledProcessError as e:
            raise unittest.SkipTest(f"network namespaces are not permitted here: {e.stderr.strip()}")
        cls.addClassCleanup(ip, "netns", "delete", cls.client_ns)
        ip("netns", "add", cls.device_ns)
        cls.addClassCleanup(ip, "netns", "delete", cls.device_ns)  # takes the veth pair with it
        try:
            ip("link", "add", CLIENT_IF, "netns", cls.client_ns, "type", "veth",
               "peer", "name", DEVICE_IF, "netns", cls.device_ns)
        except subprocess.CalledProcessError as e:
            raise unittest.SkipTest(f"veth pairs are not permitted here: {e.stderr.strip()}")
        for ns, dev, addr in ((cls.client_ns, CLIENT_IF, CLIENT_ADDR), (cls.device_ns, DEVICE_IF, DEVICE_ADDR)):
            ip("-n", ns, "link", "set", "lo", "up")
            ip("-n", ns, "link", "set", dev, "addrgenmode", "none")  # no address still in DAD
            ip("-n", ns, "addr", "add", f"{addr}/64", "dev", dev, "nodad")
            ip("-n", ns, "link", "set", dev, "up")

    def discover(self) -> dict:
        done = subprocess.run(
            ["ip", "netns", "exec", self.client_ns, sys.executable, os.path.join(HERE, "device_test_support.py"),
             "probe", "--dest", f"ff02::1%{CLIENT_IF}", "--port", "61020", "--file", "/.cmd/udtvxstat",
             "--option", "blksize", "1428", "--option", "serno", "0", "--option", "hwau", "1a2b3c"],
            capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def test_the_device_answers_the_multicast_status_read_once_from_its_link_local_address(self):
        for bind in ("::", f"{DEVICE_ADDR}%{DEVICE_IF}"):
            with self.subTest(bind=bind):
                emulator = Emulator("--bind", bind, "--multicast-iface", DEVICE_IF, "--serial", "NS-DEVICE",
                                    prefix=["ip", "netns", "exec", self.device_ns], port=61020, control=False)
                try:
                    answer = self.discover()
                finally:
                    emulator.stop()
                self.assertFalse(answer["timed_out"])
                self.assertEqual(answer["oack"], [["blksize", "1428"], ["serno", "NS-DEVICE"],
                                                  ["hwau", HANDSHAKE_1A2B3C]])
                self.assertEqual(answer["peer"].split("%")[0], DEVICE_ADDR)
                self.assertEqual(answer["answering_ports"], 1)


if __name__ == "__main__":
    unittest.main()
