"""The Debian package made by CPack from the build: its control fields (the libraries found by
dpkg-shlibdeps among them), the same files as the install tree at /usr, dependencies apt can
satisfy here, and an install with dpkg into a scratch root whose program starts with a set
file and finds its resource files there, removed again without leftovers."""

import os
import signal
import unittest

import app_process
import install_support as support

package = None


def setUpModule():
    global package
    if support.BUILD_DIR:
        package = support.make_package(support.scratch_path("out"))


tearDownModule = support.remove_scratch


def dpkg_env():
    # dpkg looks for ldconfig and start-stop-daemon on the path, which may lack the sbin folders.
    path = os.environ.get("PATH", "") + ":/usr/sbin:/sbin"
    return dict(os.environ, PATH=path, LC_ALL="C")


@support.needs_build
class DebianPackageTest(unittest.TestCase):
    def setUp(self):
        support.require_tool(self, "dpkg-deb", "dpkg")

    def field(self, name):
        done = support.run(["dpkg-deb", "--field", package, name])
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.strip()

    def test_control_fields(self):
        arch = support.run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(self.field("Package"), "tavrixset")
        self.assertEqual(self.field("Version"), support.VERSION)
        self.assertEqual(self.field("Architecture"), arch)
        self.assertEqual(self.field("Section"), "sound")
        self.assertRegex(self.field("Maintainer"), r"^.+ <.+>$")
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        for library in ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"]:
            self.assertIn(library, depends)
        synopsis, *long_lines = self.field("Description").splitlines()
        self.assertTrue(synopsis and long_lines)
        for line in long_lines:
            self.assertTrue(line.startswith(" ") and not line.startswith("  "), line)
            self.assertLessEqual(len(line), 80, line)

    def test_contents_are_the_install_tree_at_usr_owned_by_root(self):
        listed = support.run(["dpkg-deb", "--contents", package])
        self.assertEqual(listed.returncode, 0, listed.stderr)
        files = set()
        for line in listed.stdout.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            self.assertTrue(path.startswith("./usr/"), path)
            if not mode.startswith("d"):
                files.add(os.path.relpath(path, "./usr"))
        tree = support.scratch_path("tree")
        support.install_tree(tree)
        self.assertEqual(files, support.files_below(tree))

    def test_apt_can_satisfy_its_dependencies_here(self):
        support.require_tool(self, "apt-get", "apt")
        done = support.run(["apt-get", "install", "--simulate", "--no-install-recommends",
                            package], env=dpkg_env())
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("Inst tavrixset ", done.stdout)

    def test_installs_into_a_scratch_root_runs_and_is_removed(self):
        root = support.scratch_path("root")
        admin = os.path.join(root, "var/lib/dpkg")
        for folder in ["info", "updates", "triggers"]:
            os.makedirs(os.path.join(admin, folder), exist_ok=True)
        open(os.path.join(admin, "status"), "a").close()
        dpkg = ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root"]
        # The scratch root has none of the libraries; the program uses the system's.
        done = support.run(dpkg + ["--force-depends", "--install", package], env=dpkg_env())
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        owned = support.run(dpkg + ["--listfiles", "tavrixset"], env=dpkg_env()).stdout.split()
        self.assertIn("/usr/bin/tavrixset", owned)
        self.assertIn("/usr/share/tavrixset/tavrixset.tvres", owned)

        home = support.scratch_path("home")
        os.makedirs(home, exist_ok=True)
        process = app_process.start([os.path.join(root, "usr/bin/tavrixset"), support.SET_FILE],
                                    app_process.private_env(home), home)
        why = app_process.wait_until_listening(process)
        if why:
            self.fail(f"the packaged program did not get ready: {why}")
        code, err = app_process.finish(process, signal.SIGTERM)
        self.assertEqual(code, 0, err)

        done = support.run(dpkg + ["--remove", "tavrixset"], env=dpkg_env())
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(support.files_below(os.path.join(root, "usr")), set())


if __name__ == "__main__":
    unittest.main()
