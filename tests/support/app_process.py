"""The application as a child process of a test: started with an environment of its own, waited
for until it handles SIGINT and SIGTERM itself, and stopped by a signal. Every wait ends after
TIME_BOX seconds; the child is then killed and the caller told why."""

import os
import signal
import subprocess
import time

TIME_BOX = 30  # seconds


def private_env(scratch, **extra):
    """The environment for a child that must not touch the user's files: Qt's offscreen
    platform, and a home, a config folder and a private runtime folder (mode 0700) in scratch."""
    env = dict(os.environ)
    env.pop("TAVRIX_RESOURCE_DIR", None)  # the program finds its files itself
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update(QT_QPA_PLATFORM="offscreen", HOME=scratch, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(scratch, "config"))
    env.update(extra)
    return env


def start(argv, env, cwd):
    """Starts argv with standard output and error piped. The child gets the default SIGINT
    even when the test runs as a background job."""
    return subprocess.Popen(argv, env=env, cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))


def caught_signals(pid):
    """The set of signal numbers the process has handlers for (SigCgt of /proc/PID/status)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("SigCgt:"):
                mask = int(line.split()[1], 16)
                return {n for n in range(1, 65) if mask & (1 << (n - 1))}
    return set()


def wait_until_listening(process):
    """Waits until the program handles SIGINT and SIGTERM itself (a signal sent earlier would
    end it before it could quit cleanly). None when it does; else why not (it ended early, or
    the time box ran out and it was killed)."""
    deadline = time.monotonic() + TIME_BOX
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return (f"it ended early with {process.returncode}: "
                    f"{process.stderr.read().decode(errors='replace')}")
        if {signal.SIGINT, signal.SIGTERM} <= caught_signals(process.pid):
            return None
        time.sleep(0.02)
    finish(process, signal.SIGKILL)
    return "it never got ready"


def finish(process, signum=None):
    """Sends signum (when given) and waits for the end: (exit code, standard error as text),
    the exit code None when the time box ran out and the child was killed."""
    if signum is not None and process.poll() is None:
        process.send_signal(signum)
    try:
        _, err = process.communicate(timeout=TIME_BOX)
    except subprocess.TimeoutExpired:
        process.kill()
        _, err = process.communicate()
        return None, err.decode(errors="replace")
    return process.returncode, err.decode(errors="replace")
