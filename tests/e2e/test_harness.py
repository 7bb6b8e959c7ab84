"""The journey harness itself: its screenshots, the world it builds (the application in the
device link's namespace with the journey's display and JACK server, real X input reaching a
window) and its ending of every process and namespace however a journey ends."""

import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
import zlib

import audio
import journey
import screenshot

HERE = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(HERE, "harness_stand_in.py")


def xwd_dump(pixels, width, byte_order, masks, pad=0, ncolors=0, name=b"root\0"):
    """An XWD dump of 32-bit pixels (rows of ints), each row followed by pad zero bytes."""
    header_size = 100 + len(name)
    bytes_per_line = width * 4 + pad
    fields = [header_size, 7, 2, 24, width, len(pixels), 0, byte_order, 32, byte_order, 32,
              32, bytes_per_line, 4, *masks, 8, 256, ncolors, width, len(pixels), 0, 0, 0]
    body = struct.pack(">25I", *fields) + name + b"\x11" * (12 * ncolors)
    order = "<" if byte_order == screenshot.LSB_FIRST else ">"
    for row in pixels:
        body += struct.pack(f"{order}{width}I", *row) + b"\0" * pad
    return body


def png_pixels(png):
    """(width, height, RGB bytes) of an unfiltered 8-bit RGB PNG, every chunk's CRC checked."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, size = 8, b"", None
    while at < len(png):
        length, tag = struct.unpack_from(">I4s", png, at)
        body = png[at + 8:at + 8 + length]
        (crc,) = struct.unpack_from(">I", png, at + 8 + length)
        assert crc == zlib.crc32(tag + body) & 0xFFFFFFFF, tag
        if tag == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    width, height = size
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    assert all(raw[y * stride] == 0 for y in range(height))
    return width, height, b"".join(raw[y * stride + 1:(y + 1) * stride] for y in range(height))


class ScreenshotTest(unittest.TestCase):
    # Two rows of two pixels: red, green / blue, white-ish; as RGB bytes.
    RGB = bytes([0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x10, 0x20, 0x30])

    CASES = [
        # byte order, masks (red, green, blue), the pixels as the server keeps them
        ("LSB first, xRGB", screenshot.LSB_FIRST, (0xFF0000, 0xFF00, 0xFF),
         [[0xFF0000, 0x00FF00], [0x0000FF, 0x102030]]),
        ("MSB first, xRGB", 1, (0xFF0000, 0xFF00, 0xFF),
         [[0xFF0000, 0x00FF00], [0x0000FF, 0x102030]]),
        ("LSB first, xBGR", screenshot.LSB_FIRST, (0xFF, 0xFF00, 0xFF0000),
         [[0x0000FF, 0x00FF00], [0xFF0000, 0x302010]]),
    ]

    def test_pixels_come_out_as_rgb_whatever_the_layout(self):
        for label, order, masks, pixels in self.CASES:
            for pad, ncolors in ((0, 0), (8, 3)):
                with self.subTest(label, pad=pad, ncolors=ncolors):
                    dump = xwd_dump(pixels, 2, order, masks, pad, ncolors)
                    self.assertEqual(screenshot.rgb_from_xwd(dump), (2, 2, self.RGB))

    def test_png_holds_the_pixels(self):
        png = screenshot.png_bytes(2, 2, self.RGB)
        self.assertEqual(png_pixels(png), (2, 2, self.RGB))

    def test_dumps_it_cannot_read_are_refused(self):
        good = xwd_dump(self.CASES[0][3], 2, 0, self.CASES[0][2])
        sixteen = bytearray(good)
        sixteen[44:48] = struct.pack(">I", 16)  # bits per pixel
        odd_mask = bytearray(good)
        odd_mask[56:60] = struct.pack(">I", 0x3F0)  # a red mask that is not a byte
        for label, dump in (("truncated pixels", good[:-1]), ("short header", good[:50]),
                            ("16 bits per pixel", bytes(sixteen)),
                            ("channel not on a byte", bytes(odd_mask))):
            with self.subTest(label):
                with self.assertRaises(screenshot.ScreenshotError):
                    screenshot.rgb_from_xwd(dump)


def gone(pid):
    """True when the process no longer runs (ended, or a zombie nobody collected)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def namespaces():
    done = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True)
    return {line.split()[0] for line in done.stdout.splitlines() if line.strip()}


class WorldTest(unittest.TestCase):
    """One world with the stand-in as the application."""

    @classmethod
    def setUpClass(cls):
        cls.info = tempfile.mktemp(prefix="tavrix-stand-in-", suffix=".json")
        cls.j = journey.Journey("harness_world", app=[sys.executable, STAND_IN, cls.info])
        try:
            cls.j.__enter__()
        except journey.Skip as why:
            raise unittest.SkipTest(str(why))
        cls.app = cls.j.start_app("an argument")
        journey._wait_until("the stand-in's report", lambda: os.path.exists(cls.info))
        with open(cls.info) as f:
            cls.seen = json.load(f)

    @classmethod
    def tearDownClass(cls):
        cls.j.close()
        if os.path.exists(cls.info):
            os.remove(cls.info)

    def in_app_namespace(self, *argv, **kwargs):
        if not self.j.app_namespace:
            self.skipTest("no device link here: " + "; ".join(self.j.notes))
        return subprocess.run(["ip", "netns", "exec", self.j.app_namespace, *argv],
                              capture_output=True, timeout=journey.TIME_BOX, **kwargs)

    def test_the_application_gets_the_journeys_display_home_and_jack_server(self):
        j = self.j
        self.assertEqual(self.seen["DISPLAY"], j.display)
        self.assertEqual(self.seen["QT_QPA_PLATFORM"], "xcb")
        self.assertEqual((self.seen["HOME"], self.seen["cwd"]), (j.home, j.home))
        self.assertEqual(self.seen["XDG_CONFIG_HOME"], j.config_home)
        self.assertEqual(self.seen["XDG_RUNTIME_DIR"], j.runtime)
        self.assertEqual(os.stat(j.runtime).st_mode & 0o777, 0o700)
        self.assertEqual(self.seen["JACK_DEFAULT_SERVER"], j.jack_server)
        self.assertEqual(self.seen["args"], ["an argument"])
        self.assertTrue(self.app.running())

    def test_the_application_runs_on_the_device_link_only(self):
        if not self.j.app_namespace:
            self.skipTest("no device link here: " + "; ".join(self.j.notes))
        inside = self.in_app_namespace("readlink", "/proc/self/ns/net", text=True)
        self.assertEqual(self.seen["netns"], inside.stdout.strip())
        self.assertNotEqual(self.seen["netns"], os.readlink("/proc/self/ns/net"))
        self.assertEqual(self.seen["TAVRIX_NET_INTERFACE"], journey.APP_IF)
        links = subprocess.run(["ip", "-o", "link", "show"], capture_output=True, text=True)
        for interface in (journey.APP_IF, journey.DEVICE_IF):
            self.assertNotIn(f" {interface}", links.stdout, "the link reached the host")

    def test_the_device_answers_from_the_application_namespace(self):
        d = self.j.device
        if d is None:
            self.skipTest("no device link here: " + "; ".join(self.j.notes))
        address = d.address.replace("%", "%25")
        read = self.in_app_namespace("curl", "-sS", "--max-time", "20",
                                     f"tftp://[{address}]:{d.port}//sys/TavrixCore")
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertGreater(len(read.stdout), 0)
        self.assertIn("/sys/TavrixCore", d.log())

    def test_jack_answers_from_the_application_namespace(self):
        if not self.j.jack_server:
            self.skipTest("no JACK server here: " + "; ".join(self.j.notes))
        ports = self.in_app_namespace("jack_lsp", "-s", self.j.jack_server, text=True,
                                      env=dict(os.environ, **self.j.jack_env()))
        self.assertEqual(ports.returncode, 0, ports.stderr)
        self.assertIn("system:playback_1", ports.stdout.split("\n"))

    def test_a_note_from_the_jack_source_is_recorded_at_its_pitch(self):
        # The journeys' MIDI source and recorder, through jack_midisine (MIDI in, sine out).
        j = self.j
        if not j.jack_server:
            self.skipTest("no JACK server here: " + "; ".join(j.notes))
        synth = j._helper("midisine", ["jack_midisine"], env=dict(os.environ, **j.jack_env()))
        self.addCleanup(j.stop_jack_client, synth)
        journey._wait_until("jack_midisine's ports",
                            lambda: "midisine:audio_out" in (j.jack_ports() or []))
        quiet = j.jack_record(["midisine:audio_out"], 1, "quiet")
        keys = j.jack_play([(0, 69, 22050), (22050, 76, 11025)])  # A4, then E5, every second
        self.addCleanup(j.stop_jack_client, keys)
        j.jack_connect("tvx-keys:out", "midisine:midi_in")
        heard = j.jack_record(["midisine:audio_out"], 3, "notes")

        _, before = audio.read_wav(quiet)
        self.assertLess(audio.rms(before), 1e-4)
        rate, samples = audio.read_wav(heard)
        self.assertEqual(rate, 44100)
        self.assertGreater(audio.rms(samples), 0.01)
        # A4 sounds twice as long as E5 in each loop, so it is the median; jack_midisine
        # plays every note an octave up.
        expected = 2 * audio.note_frequency(69)
        self.assertAlmostEqual(audio.pitch(rate, samples), expected, delta=expected * 0.005)
        self.assertIsNone(audio.pitch(rate, before))

    def test_real_input_reaches_a_window(self):
        probe = subprocess.Popen(["xev", "-display", self.j.display, "-name", "tvx-probe",
                                  "-event", "keyboard", "-event", "button"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            x = self.j.x
            window = journey._wait_until("the probe window", lambda: (
                x.tool("search", "--onlyvisible", "--name", "^tvx-probe$", check=False).split()
                or [None])[0])
            x.key("a", window=window)
            self.assertEqual(x.active(), int(window))
            x.click(window, 20, 30)
            self.j.shot("input probe")  # xev's window under openbox's frame, for a look
            time.sleep(0.5)  # what xev printed by now; it ends below
        finally:
            probe.terminate()
            out, _ = probe.communicate(timeout=journey.TIME_BOX)
        self.assertRegex(out, r"KeyPress event(.|\n)*keycode \d+ \(keysym 0x61, a\)")
        self.assertRegex(out, r"ButtonPress event(.|\n)*\(20,30\)(.|\n)*button 1")

    def test_each_step_leaves_a_numbered_screenshot_of_the_whole_screen(self):
        first, second = self.j.shot("one step"), self.j.shot("the next")
        self.assertLess(os.path.basename(first), os.path.basename(second))
        self.assertRegex(os.path.basename(second), r"^\d\d-the-next\.png$")
        with open(second, "rb") as png:
            width, height, _ = png_pixels(png.read())
        self.assertEqual((width, height), (1440, 900))


CHILD = textwrap.dedent("""\
    import json, os, sys, time
    import journey

    def walk(j):
        j.start_app()
        journey._wait_until("the stand-in's report", lambda: os.path.exists(INFO))
        with open(os.environ["MANIFEST"] + ".tmp", "w") as out:
            json.dump({"pids": [p.popen.pid for p in j._helpers] + [a.pid for a in j.apps],
                       "namespaces": j._namespaces, "scratch": j.scratch,
                       "jack": j.jack_server}, out)
        os.rename(os.environ["MANIFEST"] + ".tmp", os.environ["MANIFEST"])
        if os.environ["MODE"] == "fail":
            j.check(False, "a failing step")
        if os.environ["MODE"] == "wait":
            time.sleep(600)

    journey.main(walk, app=[sys.executable, STAND_IN, INFO])
    """)


class ChildJourneyTest(unittest.TestCase):
    """Journeys in a child process: one that fails, is stopped or is killed leaves no process,
    namespace or JACK registry slot behind; one where namespaces are refused goes on without
    the device link."""

    def run_child(self, mode, ending=None, path=None):
        """Runs a journey with the stand-in in a child process that ends as mode says (fail:
        with a failed check; wait: when signalled with ending; done: passing), with PATH
        path when given; (exit code, output, what the journey had, what the stand-in saw)."""
        folder = tempfile.mkdtemp(prefix="tavrix-harness-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        script = os.path.join(folder, f"harness_ending_{mode}.py")
        with open(script, "w") as f:
            f.write(CHILD.replace("STAND_IN", repr(STAND_IN))
                    .replace("INFO", repr(os.path.join(folder, "seen.json"))))
        manifest = os.path.join(folder, "manifest.json")
        env = dict(os.environ, MANIFEST=manifest, MODE=mode,
                   PYTHONPATH=HERE + os.pathsep + os.environ.get("PYTHONPATH", ""))
        if path:
            env["PATH"] = path
        child = subprocess.Popen([sys.executable, script], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        try:
            journey._wait_until("the child's manifest",
                                lambda: os.path.exists(manifest) or child.poll() is not None,
                                time_box=90)
            if ending is not None:
                child.send_signal(ending)
            out, _ = child.communicate(timeout=90)
        finally:
            if child.poll() is None:
                child.kill()
                child.communicate()
        if child.returncode == journey.SKIPPED:
            self.skipTest(out)
        with open(manifest) as f, open(os.path.join(folder, "seen.json")) as seen:
            return child.returncode, out, json.load(f), json.load(seen)

    def assert_all_gone(self, manifest):
        journey._wait_until("every process of the journey ending",
                            lambda: all(gone(pid) for pid in manifest["pids"]))
        self.assertFalse(set(manifest["namespaces"]) & namespaces())
        self.assertFalse(os.path.exists(manifest["scratch"]))
        self.assert_jack_server_gone(manifest)

    def assert_jack_server_gone(self, manifest):
        # A server that ended cleanly removed its socket (and gave up its registry slot).
        if manifest["jack"]:
            self.assertFalse(os.path.exists(
                os.path.join(journey.JACK_SOCKET_DIR, f"jack_{manifest['jack']}_0_0")))

    def test_a_failed_step_ends_everything_after_a_screenshot(self):
        code, out, manifest, _ = self.run_child("fail")
        self.assertEqual(code, 1, out)
        self.assertIn("a failing step", out)
        self.assertRegex(out, r"failure screenshot: .*/e2e/harness_ending_fail/\d\d-failed\.png")
        self.assert_all_gone(manifest)

    def test_sigterm_ends_everything(self):
        code, out, manifest, _ = self.run_child("wait", signal.SIGTERM)
        self.assertEqual(code, 1, out)
        self.assertIn("stopped by signal", out)
        self.assert_all_gone(manifest)

    def test_after_sigkill_the_processes_die_and_the_next_journey_removes_the_namespaces(self):
        code, out, manifest, _ = self.run_child("wait", signal.SIGKILL)
        self.assertEqual(code, -signal.SIGKILL, out)
        journey._wait_until("every process of the killed journey ending",
                            lambda: all(gone(pid) for pid in manifest["pids"]))
        self.assert_jack_server_gone(manifest)
        self.assertTrue(os.path.exists(manifest["scratch"]))
        with journey.Journey("harness_after_kill", jack=False, wm=False,
                             app=[sys.executable]):
            self.assertFalse(set(manifest["namespaces"]) & namespaces())
            self.assertFalse(os.path.exists(manifest["scratch"]))

    def test_without_namespaces_the_journey_goes_on_with_the_device_traffic_on_loopback(self):
        # An ip whose "netns add" is refused, as in a container without the privilege.
        bin_dir = tempfile.mkdtemp(prefix="tavrix-no-netns-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", bin_dir]))
        real_ip = shutil.which("ip")
        if real_ip is None:
            self.skipTest("ip is missing (iproute2)")
        with open(os.path.join(bin_dir, "ip"), "w") as shim:
            shim.write(textwrap.dedent(f"""\
                #!/bin/sh
                if [ "$1 $2" = "netns add" ]; then
                    echo "mount --make-shared /run/netns failed: Operation not permitted" >&2
                    exit 1
                fi
                exec {real_ip} "$@"
                """))
        os.chmod(os.path.join(bin_dir, "ip"), 0o755)
        code, out, manifest, seen = self.run_child(
            "done", path=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        self.assertEqual(code, 0, out)
        self.assertIn("NOTE: no device link: network namespaces are not permitted here: "
                      "mount --make-shared /run/netns failed", out)
        self.assertEqual(manifest["namespaces"], [])
        self.assertEqual(seen["TAVRIX_NET_INTERFACE"], "lo")
        self.assertEqual(seen["netns"], os.readlink("/proc/self/ns/net"))
        self.assert_all_gone(manifest)

    def test_the_next_journey_frees_the_slot_of_a_jack_server_killed_outright(self):
        dead = subprocess.Popen(["true"])
        dead.wait()
        name = f"{journey.JACK_PREFIX}{dead.pid}"
        env = dict(os.environ, JACK_NO_AUDIO_RESERVATION="1", JACK_NO_START_SERVER="1")
        server = subprocess.Popen(["jackd", "-n", name, "--no-realtime", "-d", "dummy"],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(journey.JACK_SOCKET_DIR, f"jack_{name}_0_0")
        try:
            journey._wait_until("the server's socket", lambda: os.path.exists(socket), 15)
        finally:
            server.kill()
            server.wait()
        self.assertTrue(os.path.exists(socket))  # what a server killed outright leaves
        with journey.Journey("harness_after_jack_kill", jack=False, device=False, wm=False,
                             app=[sys.executable]):
            self.assertFalse(os.path.exists(socket))


if __name__ == "__main__":
    unittest.main()
