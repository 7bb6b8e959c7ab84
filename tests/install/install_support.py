"""What the install tests share: the build they install from (named by the environment CTest
gives them), running a tool with a time box, and the files of an installed tree."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ.get("TAVRIX_BUILD_DIR", "")
CMAKE = os.environ.get("TAVRIX_CMAKE", "cmake")
CPACK = os.environ.get("TAVRIX_CPACK", "cpack")
SET_FILE = os.environ.get("TAVRIX_SET_FILE", "")
# Where the build would look last for its resource files (the prefix it was configured with).
CONFIGURED_DATA_DIR = os.environ.get("TAVRIX_CONFIGURED_DATA_DIR", "")
VERSION = os.environ.get("TAVRIX_VERSION", "")

TOOL_TIME_BOX = 300  # seconds; installing and packing a sanitizer build on a busy machine

needs_build = unittest.skipUnless(BUILD_DIR and SET_FILE,
                                  "TAVRIX_BUILD_DIR and TAVRIX_SET_FILE are not set")


def require_tool(test, tool, package):
    """Skips the test (a TestCase) when tool is not on the path."""
    if shutil.which(tool) is None:
        test.skipTest(f"{tool} is missing (Debian package {package}, scripts/install-deps.sh)")


def run(argv, **kwargs):
    """Runs a tool to its end within the time box; its output as text."""
    return subprocess.run(argv, capture_output=True, text=True, timeout=TOOL_TIME_BOX, **kwargs)


_scratch = None  # the temporary folder of the test module that runs


def scratch_path(*parts):
    """A path in the test module's temporary folder, made at the first call."""
    global _scratch
    if _scratch is None:
        _scratch = tempfile.TemporaryDirectory(prefix="tavrix-install-")
    return os.path.join(_scratch.name, *parts)


def remove_scratch():
    """Removes the test module's temporary folder (its tearDownModule)."""
    global _scratch
    if _scratch is not None:
        _scratch.cleanup()
        _scratch = None


def run_checked(argv, what):
    """Runs a tool that must succeed; AssertionError with its output when it does not."""
    done = run(argv)
    if done.returncode != 0:
        raise AssertionError(f"{what} failed: {done.stdout}{done.stderr}")


def install_tree(prefix):
    """Installs the build into prefix with its install rules."""
    run_checked([CMAKE, "--install", BUILD_DIR, "--prefix", prefix], "cmake --install")


def make_package(out):
    """Packs the build with CPack into the folder out; the path of the one package made."""
    run_checked([CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                 "-B", out], "cpack")
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError(f"cpack made {debs}, not one package")
    return os.path.join(out, debs[0])


def files_below(root):
    """The paths of the files below root, relative to it, as a set."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def desktop_entry(path):
    """The keys of the [Desktop Entry] group of a desktop file, as a dictionary."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys
