"""The world of an end-to-end journey: the real application on an Xvfb server of its own with a
window manager, a JACK server with the dummy driver as its audio and MIDI system, and the
device emulator on a link of its own (two network namespaces joined by a veth pair, the
application in one, the emulator in the other), driven by real X input through xdotool.

A journey is a short script:

    import journey

    def walk(j):
        app = j.start_app()
        j.shot("started")
        code, err = app.quit()
        j.check(code == 0, f"exit code {code}: {err}")

    journey.main(walk)

main() builds the world, runs the journey, takes a screenshot when it fails and ends every
process it started (and deletes its namespaces) however the journey ends, also on SIGTERM and
SIGINT. Exit code 0 passed, 1 failed, 77 skipped (a tool or permission the world needs is
missing). Screenshots go to $TAVRIX_ARTIFACT_DIR/<journey>/, one per step."""

import ctypes
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("TAVRIX_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "support"))

import app_process  # noqa: E402  (the application's environment and signal handlers)
import screenshot  # noqa: E402

SKIPPED = 77
TIME_BOX = 30  # seconds for anything to get ready
SETTLE_TIME_BOX = 5  # seconds a screenshot waits for the screen to stop changing
SCREEN = "1440x900x24"
NS_PREFIX = "tvxe2e"
SCRATCH_PREFIX = "tavrix-e2e-"
JACK_PREFIX = "tavrix-e2e-"  # the journey's JACK server: this and the harness's pid
JACK_SOCKET_DIR = "/dev/shm"  # where JACK servers keep their sockets
APP_IF, APP_ADDR = "tvxc0", "fe80::c"
DEVICE_IF, DEVICE_ADDR = "tvxd0", "fe80::1"
DEVICE_PORT = 61020
DEVICE_SERIAL = "TVX-E2E001"
SET_FILE = os.environ.get("TAVRIX_SET_FILE",
                          os.path.join(SOURCE_DIR, "tests", "document", "data", "golden.txs"))
PR_SET_PDEATHSIG = 1


class Skip(Exception):
    """The journey cannot run here (a missing tool or permission); the reason says which."""


class JourneyFailed(AssertionError):
    pass


def _child_setup(death_signal=signal.SIGKILL):
    # Every child dies with the harness, even when the harness itself is killed.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, death_signal)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)


def _helper_setup():
    # SIGTERM for the helpers: a JACK server killed outright keeps its slot in the user's
    # JACK registry, and once its few slots are taken no server of this user starts.
    _child_setup(signal.SIGTERM)


def _need(tool, package):
    if shutil.which(tool) is None:
        raise Skip(f"{tool} is missing (Debian package {package}, scripts/install-deps.sh)")


def _wait_until(what, condition, time_box=TIME_BOX, interval=0.05):
    """Polls condition until it returns something true; that value, or JourneyFailed."""
    deadline = time.monotonic() + time_box
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailed(f"{what} did not happen within {time_box} s")
        time.sleep(interval)


def _read_line(stream, time_box):
    ready, _, _ = select.select([stream], [], [], time_box)
    return stream.readline() if ready else b""


class _Process:
    """A helper process of the world (not the application): started with its output in a log
    file, ended by SIGTERM and, after a while, SIGKILL."""

    def __init__(self, name, argv, log_dir, env=None, stdout=None, pass_fds=()):
        self.name = name
        self.log_path = os.path.join(log_dir, name + ".log")
        self._log = open(self.log_path, "wb")
        self.popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                      stdout=stdout if stdout is not None else self._log,
                                      stderr=self._log, pass_fds=pass_fds,
                                      preexec_fn=_helper_setup)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def running(self):
        return self.popen.poll() is None

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            try:
                self.popen.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()
        if self.popen.stdout:
            self.popen.stdout.close()
        self._log.close()


class X:
    """Real input and window look-ups on the journey's X server, through xdotool (XTEST)."""

    def __init__(self, display):
        self.display = display

    def tool(self, *args, check=True):
        done = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                              timeout=TIME_BOX, env=dict(os.environ, DISPLAY=self.display))
        if check and done.returncode != 0:
            raise JourneyFailed(f"xdotool {' '.join(map(str, args))}: {done.stderr.strip()}")
        return done.stdout

    def windows_of(self, pid, visible=True):
        """The ids of the windows of a process (by _NET_WM_PID), visible ones only by default."""
        args = ["search", "--pid", pid] + (["--onlyvisible"] if visible else [])
        out = self.tool(*args, check=False)  # exit 1: none found
        return [int(w) for w in out.split()]

    def name(self, window):
        return self.tool("getwindowname", window).rstrip("\n")

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.tool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def activate(self, window):
        self.tool("windowactivate", "--sync", window)

    def active(self):
        out = self.tool("getactivewindow", check=False).strip()
        return int(out) if out else None

    def key(self, *keys, window=None):
        """Key strokes ("ctrl+s", "Return") to the focused window, after activating window."""
        if window is not None:
            self.activate(window)
        self.tool("key", "--clearmodifiers", "--delay", 30, *keys)

    def type(self, text, window=None):
        if window is not None:
            self.activate(window)
        self.tool("type", "--clearmodifiers", "--delay", 30, text)

    def move(self, window, x, y):
        """The mouse to (x, y) in the window's coordinates."""
        self.tool("mousemove", "--window", window, x, y)

    def click(self, window, x, y, button=1, repeat=1):
        self.move(window, x, y)
        self.tool("click", "--repeat", repeat, button)

    def drag(self, window, start, end, button=1, steps=8):
        """Presses at start, moves in steps to end and releases there (window coordinates)."""
        self.move(window, *start)
        self.tool("mousedown", button)
        for i in range(1, steps + 1):
            self.move(window, start[0] + (end[0] - start[0]) * i // steps,
                      start[1] + (end[1] - start[1]) * i // steps)
        self.tool("mouseup", button)


class App:
    """One running instance of the application; its standard output and error go to files in
    the journey's logs (a pipe nobody reads while it runs could fill and stop it)."""

    def __init__(self, journey, argv, env, name):
        self.journey = journey
        self.name = name
        self.out_path = os.path.join(journey.logs, name + ".out")
        self.err_path = os.path.join(journey.logs, name + ".err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.popen = subprocess.Popen(argv, env=env, cwd=journey.home,
                                          stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                          preexec_fn=_child_setup)
        self.pid = self.popen.pid
        self.exit = None  # (exit code, standard error) once it ended

    def stderr(self):
        with open(self.err_path, "rb") as err:
            return err.read().decode(errors="replace")

    def wait_ready(self):
        """Waits until it handles SIGINT and SIGTERM itself (a signal sent earlier would end
        it before it could quit cleanly)."""
        def listening():
            if not self.running():
                self.exit = (self.popen.returncode, self.stderr())
                raise JourneyFailed(f"{self.name} ended with {self.popen.returncode} before "
                                    f"it got ready: {self.exit[1]}")
            try:
                return {signal.SIGINT, signal.SIGTERM} <= app_process.caught_signals(self.pid)
            except FileNotFoundError:  # it ended just now
                return False
        _wait_until(f"{self.name} getting ready", listening, interval=0.02)

    def running(self):
        return self.popen.poll() is None

    def windows(self, visible=True):
        return self.journey.x.windows_of(self.pid, visible)

    def wait_window(self, title=None, time_box=TIME_BOX):
        """The first visible window (whose name contains title, when given)."""
        def found():
            for window in self.windows():
                if title is None or title in self.journey.x.name(window):
                    return window
            if not self.running():
                raise JourneyFailed(f"{self.name} ended with {self.popen.returncode} while "
                                    f"waiting for a window")
            return None
        return _wait_until(f"a window {title!r} of {self.name}", found, time_box)

    def wait_end(self, time_box=TIME_BOX):
        """Waits for the end: (exit code, standard error); the code is None when it did not
        end in time and was killed."""
        try:
            code = self.popen.wait(timeout=time_box)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.popen.wait()
            code = None
        self.exit = (code, self.stderr())
        return self.exit

    def quit(self, signum=signal.SIGTERM):
        """Sends signum and waits for the end, as wait_end."""
        if self.running():
            self.popen.send_signal(signum)
        return self.wait_end()

    def kill(self):
        if self.running():
            self.popen.kill()
        self.popen.wait()


class Device:
    """The device emulator in its namespace, as the application's link sees it."""

    def __init__(self, process, ready, root):
        self.process = process
        self.ready = ready
        self.root = root
        self.serial = DEVICE_SERIAL
        self.address = f"{DEVICE_ADDR}%{APP_IF}"  # seen from the application's namespace
        self.port = DEVICE_PORT

    def log(self):
        """What the emulator logged so far: every request it was sent (-v), on stderr."""
        return self.process.log()


class Journey:
    """The world of one journey; see the module's text. Options: jack and device say whether
    the JACK server and the device link are wanted (True: the journey goes on without one
    that cannot be made, with a note; "required": it is skipped then), wm whether the window
    manager is; app is the command that starts the application (the build's executable
    unless told)."""

    def __init__(self, name, jack=True, device=True, wm=True, app=None):
        self.name = name
        self.want_jack, self.want_device, self.want_wm = jack, device, wm
        self.notes = []  # what the world goes without, said on standard output
        self.apps = []
        self._helpers = []
        self._namespaces = []
        self._step = 0
        self.artifact_dir = os.path.join(
            os.environ.get("TAVRIX_ARTIFACT_DIR",
                           os.path.join(SOURCE_DIR, "build", "test-artifacts")), "e2e", name)
        self.app_command = list(app or [os.environ.get(
            "TAVRIX_APP", os.path.join(SOURCE_DIR, "build", "editor", "tavrixset"))])
        self.display = None
        self.x = None
        self.jack_server = None
        self.device = None
        self.app_namespace = None

    # ------------------------------------------------------------------ the world

    def __enter__(self):
        try:
            self._build()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _build(self):
        _need("Xvfb", "xvfb")
        _need("xdotool", "xdotool")
        _need("xwd", "x11-apps")
        if not os.access(self.app_command[0], os.X_OK):
            raise JourneyFailed(f"the application {self.app_command[0]} is not built")
        self._remove_stale()
        self.scratch = tempfile.mkdtemp(prefix=f"{SCRATCH_PREFIX}{os.getpid()}-")
        self.logs = os.path.join(self.scratch, "logs")
        os.makedirs(self.logs)
        self.home = os.path.join(self.scratch, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.documents = os.path.join(self.home, "Documents")
        self.runtime = os.path.join(self.home, "runtime")  # as app_process.private_env has it
        for folder in (self.config_home, self.documents):
            os.makedirs(folder)
        with open(os.path.join(self.config_home, "user-dirs.dirs"), "w") as dirs:
            dirs.write('XDG_DOCUMENTS_DIR="$HOME/Documents"\n')
        self.prefs_path = os.path.join(self.config_home, "TavrixSet", "prefs.json")
        if os.path.isdir(self.artifact_dir):
            shutil.rmtree(self.artifact_dir)
        os.makedirs(self.artifact_dir)

        self._start_xvfb()
        if self.want_wm:
            self._start_wm()
        for wanted, start, what in ((self.want_jack, self._start_jack, "no JACK server"),
                                    (self.want_device, self._start_device, "no device link")):
            if not wanted:
                continue
            try:
                start()
            except Skip as why:
                if wanted == "required":
                    raise
                self.note(f"{what}: {why}")

    def note(self, text):
        self.notes.append(text)
        print(f"NOTE: {text}", flush=True)

    def _helper(self, name, argv, **kwargs):
        process = _Process(name, argv, self.logs, **kwargs)
        self._helpers.append(process)
        return process

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            server = self._helper("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                           SCREEN, "-nolisten", "tcp"], pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            with os.fdopen(read_end, "rb") as numbers:
                read_end = -1
                number = _read_line(numbers, TIME_BOX).strip().decode()
        finally:
            for fd in (read_end, write_end):
                if fd >= 0:
                    os.close(fd)
        if not number:
            raise Skip(f"Xvfb did not start: {server.log()}")
        self.display = f":{number}"
        self.x = X(self.display)

    def _start_wm(self):
        _need("openbox", "openbox")
        _need("xprop", "x11-utils")
        wm_home = os.path.join(self.scratch, "wm")
        os.makedirs(wm_home)
        env = dict(os.environ, DISPLAY=self.display, HOME=wm_home,
                   XDG_CONFIG_HOME=os.path.join(wm_home, "config"))
        wm = self._helper("openbox", ["openbox", "--sm-disable"], env=env)

        def managing():
            if not wm.running():
                raise Skip(f"openbox ended at start: {wm.log()}")
            done = subprocess.run(["xprop", "-display", self.display, "-root",
                                   "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
            return "window id" in done.stdout
        _wait_until("openbox managing the screen", managing)

    @staticmethod
    def _reclaim_jack_server(name):
        env = dict(os.environ, JACK_NO_AUDIO_RESERVATION="1", JACK_NO_START_SERVER="1",
                   JACK_DEFAULT_SERVER=name)
        server = subprocess.Popen(["jackd", "-n", name, "--no-realtime", "-d", "dummy"], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  preexec_fn=_helper_setup)
        try:
            _wait_until(f"the JACK server {name} taking its slot back", lambda: (
                server.poll() is not None or subprocess.run(
                    ["jack_lsp", "-s", name], env=env, capture_output=True).returncode == 0),
                time_box=15)
        except JourneyFailed:
            pass
        finally:
            server.terminate()
            try:
                server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()

    def _start_jack(self):
        for tool in ("jackd", "jack_lsp", "jack_connect", "jack_midiseq", "jack_rec"):
            _need(tool, "jackd2")
        self.jack_server = f"{JACK_PREFIX}{os.getpid()}"
        env = dict(os.environ, JACK_NO_AUDIO_RESERVATION="1", JACK_NO_START_SERVER="1")
        jack = self._helper("jackd", ["jackd", "-n", self.jack_server, "--no-realtime",
                                      "-t", "10000", "-d", "dummy", "-r", "44100",
                                      "-p", "1024"], env=env)

        def answers():
            if not jack.running():
                raise Skip(f"jackd ended at start: {jack.log()}")
            return self.jack_ports() is not None
        _wait_until("the JACK server answering", answers)

    def jack_env(self):
        return dict(JACK_DEFAULT_SERVER=self.jack_server, JACK_NO_START_SERVER="1",
                    JACK_NO_AUDIO_RESERVATION="1") if self.jack_server else {}

    def jack_ports(self):
        """The port names of the JACK server, or None when it does not answer."""
        done = subprocess.run(["jack_lsp", "-s", self.jack_server], capture_output=True,
                              text=True, env=dict(os.environ, **self.jack_env()), timeout=TIME_BOX)
        return done.stdout.split("\n")[:-1] if done.returncode == 0 else None

    def _jack_tool(self, *argv):
        done = subprocess.run(list(argv), capture_output=True, text=True, timeout=TIME_BOX,
                              env=dict(os.environ, **self.jack_env()))
        if done.returncode != 0:
            raise JourneyFailed(f"{' '.join(argv)}: {done.stdout}{done.stderr}")
        return done.stdout

    def jack_connect(self, source, destination):
        self._jack_tool("jack_connect", source, destination)

    def jack_play(self, notes, loop_frames=44100, name="tvx-keys"):
        """A JACK MIDI source (client name, port "<name>:out") that plays notes on channel 1
        in a loop of loop_frames, each (start frame, note, length in frames); it runs until
        the journey ends or stop_jack_client is called with its name."""
        args = [str(v) for note in notes for v in note]
        process = self._helper(name, ["jack_midiseq", name, str(loop_frames), *args],
                               env=dict(os.environ, **self.jack_env()))
        port = f"{name}:out"
        _wait_until(f"the JACK port {port}", lambda: port in (self.jack_ports() or []))
        return process

    def stop_jack_client(self, process):
        process.stop()
        self._helpers.remove(process)

    def jack_record(self, ports, seconds, name="recording"):
        """Records the JACK ports (output ports of another client) for seconds of the
        server's time into a 16-bit WAV file in the scratch folder; its path."""
        path = os.path.join(self.scratch, name + ".wav")
        self._jack_tool("jack_rec", "-f", path, "-d", str(seconds), "-b", "16", *ports)
        return path

    # ---------------------------------------------------------------- the device link

    def _ip(self, *args):
        done = subprocess.run(["ip", *args], capture_output=True, text=True, timeout=TIME_BOX)
        if done.returncode != 0:
            raise JourneyFailed(f"ip {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def _add_namespace(self, name):
        done = subprocess.run(["ip", "netns", "add", name], capture_output=True, text=True)
        if done.returncode != 0:
            raise Skip(f"network namespaces are not permitted here: {done.stderr.strip()}")
        self._namespaces.append(name)
        self._ip("-n", name, "link", "set", "lo", "up")

    @staticmethod
    def _remove_stale():
        # What journeys that were killed left (SIGKILL leaves no time to remove it): their
        # namespaces and scratch folders, named with the pid of the journey.
        if shutil.which("ip"):
            done = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True)
            for line in done.stdout.splitlines():
                match = re.match(rf"({NS_PREFIX}(\d+)[ad])\b", line)
                if match and not os.path.exists(f"/proc/{match.group(2)}"):
                    subprocess.run(["ip", "netns", "delete", match.group(1)],
                                   capture_output=True)
        # A JACK server that was killed left its socket and its slot in the registry; a
        # server of the same name takes the slot back and gives it up when it ends.
        for name in os.listdir(JACK_SOCKET_DIR) if os.path.isdir(JACK_SOCKET_DIR) else []:
            match = re.match(rf"jack_({JACK_PREFIX}(\d+))_\d+_\d+$", name)
            if match and not os.path.exists(f"/proc/{match.group(2)}"):
                Journey._reclaim_jack_server(match.group(1))
        temp = tempfile.gettempdir()
        for name in os.listdir(temp):
            match = re.match(rf"{SCRATCH_PREFIX}(\d+)-", name)
            if match and not os.path.exists(f"/proc/{match.group(1)}"):
                shutil.rmtree(os.path.join(temp, name), ignore_errors=True)

    def _start_device(self):
        _need("ip", "iproute2")
        app_ns, device_ns = f"{NS_PREFIX}{os.getpid()}a", f"{NS_PREFIX}{os.getpid()}d"
        self._add_namespace(app_ns)
        self._add_namespace(device_ns)
        done = subprocess.run(["ip", "-n", app_ns, "link", "add", APP_IF, "type", "veth",
                               "peer", "name", DEVICE_IF, "netns", device_ns],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise Skip(f"veth pairs are not permitted here: {done.stderr.strip()}")
        for ns, interface, address in ((app_ns, APP_IF, APP_ADDR),
                                       (device_ns, DEVICE_IF, DEVICE_ADDR)):
            self._ip("-n", ns, "link", "set", interface, "addrgenmode", "none")
            self._ip("-n", ns, "addr", "add", f"{address}/64", "dev", interface, "nodad")
            self._ip("-n", ns, "link", "set", interface, "up")
        for ns, interface in ((app_ns, APP_IF), (device_ns, DEVICE_IF)):
            _wait_until(f"{interface} up", lambda: "state UP" in self._ip(
                "-n", ns, "link", "show", interface))
        self.app_namespace = app_ns

        root = os.path.join(self.scratch, "device")
        os.makedirs(root)
        emulator = self._helper("emulator", [
            "ip", "netns", "exec", device_ns, sys.executable,
            os.path.join(SOURCE_DIR, "tests", "device", "tvx_emulator.py"),
            "--bind", f"{DEVICE_ADDR}%{DEVICE_IF}", "--port", str(DEVICE_PORT),
            "--multicast-iface", DEVICE_IF, "--serial", DEVICE_SERIAL, "--root", root, "-v"],
            stdout=subprocess.PIPE)
        line = _read_line(emulator.popen.stdout, TIME_BOX)
        try:
            ready = json.loads(line)
        except ValueError:
            raise JourneyFailed(f"the device emulator did not get ready: {emulator.log()}")
        self.device = Device(emulator, ready, root)

    # -------------------------------------------------------------- the application

    def app_env(self, **extra):
        """The application's environment: the journey's display (xcb), a private home with
        its XDG folders, the journey's JACK server, and the device link's interface."""
        env = app_process.private_env(self.home, QT_QPA_PLATFORM="xcb", DISPLAY=self.display,
                                      XDG_CONFIG_HOME=self.config_home,
                                      XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                                      XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        env.pop("XDG_SESSION_TYPE", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(self.jack_env())
        # Device traffic stays on the journey's link, or on loopback when there is none.
        env["TAVRIX_NET_INTERFACE"] = APP_IF if self.device else "lo"
        env.update(extra)
        return env

    def start_app(self, *args, name=None, env=None, ready=True):
        """Starts the application with args (in the device link's namespace when there is
        one) and, unless ready is False, waits until it handles SIGTERM itself."""
        name = name or f"app{len(self.apps) + 1}"
        argv = [*self.app_command, *args]
        if self.app_namespace:
            argv = ["ip", "netns", "exec", self.app_namespace] + argv
        app = App(self, argv, env or self.app_env(), name)
        self.apps.append(app)
        if ready:
            app.wait_ready()
        return app

    # ---------------------------------------------------------------- steps and checks

    def shot(self, label, settle=True):
        """A screenshot of the whole screen as the journey's next step; its path. With settle,
        once two grabs 0.1 s apart are alike (drawing after input comes a moment late), or
        after SETTLE_TIME_BOX seconds with a note."""
        self._step += 1
        safe = re.sub(r"[^A-Za-z0-9._-]+", "-", label).strip("-")
        path = os.path.join(self.artifact_dir, f"{self._step:02d}-{safe}.png")
        picture = screenshot.grab(self.display)
        deadline = time.monotonic() + SETTLE_TIME_BOX
        while settle:
            time.sleep(0.1)
            previous, picture = picture, screenshot.grab(self.display)
            if picture == previous:
                break
            if time.monotonic() > deadline:
                self.note(f"the screen kept changing for the screenshot {path}")
                break
        with open(path, "wb") as out:
            out.write(screenshot.png_bytes(*picture))
        return path

    def check(self, condition, message):
        if not condition:
            raise JourneyFailed(message)

    def known_gap(self, what, check):
        """A check of what the application does not do yet: its failure is noted and the
        journey goes on; its passing fails the journey, so that the mark is removed and the
        check counts from then on."""
        try:
            check()
        except JourneyFailed as why:
            self.note(f"known gap, {what}: {why}")
            return
        raise JourneyFailed(f"{what} works now: make it a plain check of the journey")

    def read_prefs(self):
        """The preference file as JSON, or None when there is none."""
        if not os.path.exists(self.prefs_path):
            return None
        with open(self.prefs_path, encoding="utf-8") as prefs:
            try:
                return json.load(prefs)
            except ValueError as why:
                raise JourneyFailed(f"the preference file is not JSON: {why}")

    def copy_set(self, name, source=None):
        """A copy of a set file (the tests' golden set unless told) in the documents folder."""
        path = os.path.join(self.documents, name)
        shutil.copyfile(source or SET_FILE, path)
        return path

    # ---------------------------------------------------------------------- the end

    def close(self):
        for app in self.apps:
            app.kill()
        for helper in reversed(self._helpers):
            helper.stop()
        self._helpers = []
        for ns in reversed(self._namespaces):
            subprocess.run(["ip", "netns", "delete", ns], capture_output=True)
        self._namespaces = []
        if getattr(self, "scratch", None) and not os.environ.get("TAVRIX_E2E_KEEP"):
            shutil.rmtree(self.scratch, ignore_errors=True)


def check_no_leftovers(j):
    """After every instance has quit: the preference folder holds the preference file alone
    (nothing set aside as damaged, no temporary file of an unfinished write) and the file is
    readable; the private runtime folder, where the undo rings live, holds no file (the
    application's private folder in it stays)."""
    folder = os.path.dirname(j.prefs_path)
    if os.path.isdir(folder):
        others = sorted(set(os.listdir(folder)) - {"prefs.json"})
        j.check(not others, f"left in {folder}: {others}")
    j.read_prefs()
    left = [os.path.relpath(os.path.join(where, name), j.runtime)
            for where, _, names in os.walk(j.runtime) for name in names]
    j.check(not left, f"files left in the runtime folder: {left}")


class _Stopped(BaseException):
    pass


def _stop(signum, _frame):
    # Once: a second signal must not cut the ending short.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    raise _Stopped(f"stopped by signal {signum}")


def main(walk, **options):
    """Runs walk(journey) in a world named after the calling script; exits 0, 1 or 77."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    signal.signal(signal.SIGTERM, _stop)
    signal.signal(signal.SIGINT, _stop)
    code = 0
    try:
        with Journey(name, **options) as j:
            try:
                walk(j)
            except BaseException:
                try:
                    print(f"failure screenshot: {j.shot('failed')}")
                except Exception as why:  # the screen may be what failed
                    print(f"no failure screenshot: {why}")
                for app in j.apps:
                    if app.exit is None and not app.running():
                        app.wait_end()
                    if app.exit:
                        print(f"{app.name} ended with {app.exit[0]}; standard error:\n"
                              f"{app.exit[1]}")
                    else:
                        print(f"{app.name} still runs; standard error so far:\n"
                              f"{app.stderr()}")
                raise
    except Skip as why:
        print(f"SKIPPED: {why}")
        code = SKIPPED
    except (JourneyFailed, _Stopped, Exception):
        traceback.print_exc()
        code = 1
    sys.exit(code)
