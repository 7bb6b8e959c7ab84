"""The application installed with `cmake --install` into a scratch prefix: every file in the
folder the desktop looks in, a desktop entry that the desktop's validator accepts and whose
command starts the installed program with set files, a program that finds its resource files
in that prefix, and a set file type that shared-mime-info knows by name and by content."""

import os
import shlex
import shutil
import signal
import struct
import tempfile
import unittest

import app_process
import install_support as support

SET_TYPE = "application/x-tavrixset-set"
ICON_THEME = "share/icons/hicolor"

prefix = None


def setUpModule():
    global prefix
    if support.BUILD_DIR:
        prefix = support.scratch_path("prefix")
        support.install_tree(prefix)


tearDownModule = support.remove_scratch


def png_size(path):
    """Width and height from a PNG's header chunk."""
    with open(path, "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


@support.needs_build
class InstalledTreeTest(unittest.TestCase):
    def test_each_file_is_in_the_folder_the_desktop_looks_in(self):
        installed = support.files_below(prefix)
        icons = {f for f in installed if f.startswith(ICON_THEME + "/")}
        self.assertEqual(installed - icons, {
            "bin/tavrixset",
            "share/tavrixset/tavrixset.tvres",
            "share/tavrixset/tavrixset-framework.tvres",
            "share/applications/tavrixset.desktop",
            "share/mime/packages/tavrixset.xml",
        })
        self.assertTrue(os.access(os.path.join(prefix, "bin/tavrixset"), os.X_OK))
        # The theme must hold 48x48 for every application icon; the scalable one serves any size.
        self.assertIn(f"{ICON_THEME}/48x48/apps/tavrixset.png", icons)
        self.assertIn(f"{ICON_THEME}/scalable/apps/tavrixset.svg", icons)
        for icon in icons:
            self.assertRegex(icon, rf"^{ICON_THEME}/(scalable|\d+x\d+)/apps/tavrixset\.(svg|png)$")

    def test_each_png_icon_has_the_size_of_its_folder(self):
        theme = os.path.join(prefix, ICON_THEME)
        sizes = [s for s in os.listdir(theme) if s != "scalable"]
        self.assertTrue(sizes)
        for size in sizes:
            width, height = map(int, size.split("x"))
            path = os.path.join(theme, size, "apps", "tavrixset.png")
            self.assertEqual(png_size(path), (width, height), path)

    def test_desktop_entry_passes_the_validator(self):
        support.require_tool(self, "desktop-file-validate", "desktop-file-utils")
        checked = support.run(["desktop-file-validate",
                               os.path.join(prefix, "share/applications/tavrixset.desktop")])
        # Hints and warnings come with exit code 0; the entry has none.
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

    def test_desktop_entry_names_the_installed_icon_and_set_type(self):
        entry = support.desktop_entry(os.path.join(prefix, "share/applications/tavrixset.desktop"))
        self.assertTrue(os.path.isfile(
            os.path.join(prefix, ICON_THEME, "scalable/apps", entry["Icon"] + ".svg")))
        self.assertEqual(entry["MimeType"], SET_TYPE + ";")
        with open(os.path.join(prefix, "share/mime/packages/tavrixset.xml"), encoding="utf-8") as xml:
            self.assertIn(f'<mime-type type="{SET_TYPE}">', xml.read())
        self.assertTrue(os.path.isfile(os.path.join(prefix, "bin", entry["TryExec"])))


@support.needs_build
class InstalledProgramTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.TemporaryDirectory(prefix="tavrix-home-")
        path = os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", "")
        self.env = app_process.private_env(self.home.name, PATH=path)

    def tearDown(self):
        self.home.cleanup()

    def set_files(self, *names):
        paths = [os.path.join(self.home.name, name) for name in names]
        for path in paths:
            shutil.copyfile(support.SET_FILE, path)
        return paths

    def test_desktop_entry_command_starts_it_with_set_files(self):
        entry = support.desktop_entry(os.path.join(prefix, "share/applications/tavrixset.desktop"))
        files = self.set_files("My set.txs", "second.txs")
        # %F: every file a word of its own.
        argv = []
        for word in shlex.split(entry["Exec"]):
            argv.extend(files if word == "%F" else [word])
        self.assertEqual(argv[1:], files)
        process = app_process.start(argv, self.env, self.home.name)
        why = app_process.wait_until_listening(process)
        if why:
            self.fail(f"the installed program did not get ready: {why}")
        code, err = app_process.finish(process, signal.SIGTERM)
        self.assertEqual(code, 0, err)

    def test_it_reads_its_resource_files_from_the_prefix(self):
        if os.path.isdir(support.CONFIGURED_DATA_DIR):
            self.skipTest(f"{support.CONFIGURED_DATA_DIR} exists: the program would find those")
        data = os.path.join(prefix, "share/tavrixset")
        aside = data + ".aside"
        os.rename(data, aside)
        try:
            process = app_process.start([os.path.join(prefix, "bin/tavrixset")], self.env,
                                        self.home.name)
            code, err = app_process.finish(process)
        finally:
            os.rename(aside, data)
        self.assertEqual(code, 1, err)
        self.assertIn("TavrixSet cannot start: its resource file tavrixset-framework.tvres is "
                      "missing", err)


@support.needs_build
class SetFileTypeTest(unittest.TestCase):
    """xdg-mime on a generic desktop (File::MimeInfo's mimetype) and on GNOME (GIO), over a
    database in a scratch data folder: the desktop's own types, then the installed set type."""

    BACKENDS = [("X-Generic", "mimetype", "libfile-mimeinfo-perl"),
                ("GNOME", "gio", "libglib2.0-bin")]

    # File name, content, and whether it is a set file.
    CASES = [
        ("set.txs", "set", True),
        ("renamed-set", "set", True),  # by the top chunk alone
        ("notes.txs", b"some text, not a chunk", True),  # by the name alone
        ("preferences", b"YTXS\x00\x00\x00\x04PREF", False),  # the family with another root
        ("other-family", b"YTVX\x00\x00\x00\x04DSGN", False),
        ("shifted", b"\x00YTXS\x00\x00\x00\x04DSGN", False),
    ]

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tavrix-mime-")
        cls.data = os.path.join(cls.folder.name, "data")
        cls.files = os.path.join(cls.folder.name, "files")
        os.makedirs(os.path.join(cls.data, "mime", "packages"))
        os.makedirs(cls.files)
        for name, content, _ in cls.CASES:
            if content == "set":
                shutil.copyfile(support.SET_FILE, os.path.join(cls.files, name))
            else:
                with open(os.path.join(cls.files, name), "wb") as f:
                    f.write(content)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        for tool, package in [("update-mime-database", "shared-mime-info"),
                              ("xdg-mime", "xdg-utils")]:
            support.require_tool(self, tool, package)

    def env(self, desktop):
        return dict(os.environ, XDG_CURRENT_DESKTOP=desktop, XDG_DATA_DIRS=self.data,
                    XDG_DATA_HOME=os.path.join(self.folder.name, "home-data"),
                    HOME=self.folder.name, GIO_USE_VFS="local")

    def update_database(self, package):
        shutil.copy(package, os.path.join(self.data, "mime", "packages"))
        done = support.run(["update-mime-database", os.path.join(self.data, "mime")],
                           env=self.env("X-Generic"))
        self.assertEqual((done.returncode, done.stderr), (0, ""), package)

    def query(self, desktop, name):
        done = support.run(["xdg-mime", "query", "filetype", os.path.join(self.files, name)],
                           env=self.env(desktop))
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.strip()

    def test_set_files_are_known_by_name_and_by_top_chunk(self):
        # The desktop's own types first, so a type of theirs cannot shadow the set's, and so
        # the set type is known only once its entry is in the scratch database.
        base = "/usr/share/mime/packages/freedesktop.org.xml"
        if os.path.isfile(base):
            self.update_database(base)
        backends = []
        for desktop, tool, package in self.BACKENDS:
            if shutil.which(tool):
                backends.append(desktop)
                self.assertNotEqual(self.query(desktop, "renamed-set"), SET_TYPE, desktop)
        if not backends:
            self.skipTest("neither mimetype (libfile-mimeinfo-perl) nor gio (libglib2.0-bin)")
        self.update_database(os.path.join(prefix, "share/mime/packages/tavrixset.xml"))
        for desktop in backends:
            for name, _, is_set in self.CASES:
                with self.subTest(desktop=desktop, file=name):
                    found = self.query(desktop, name)
                    self.assertEqual(found == SET_TYPE, is_set, f"{name} is typed {found}")


if __name__ == "__main__":
    unittest.main()
