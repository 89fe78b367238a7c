"""Shared by the tools that generate files under Assets/: each tool collects the
files it owns, then either writes them or, with --check, compares them with what is
on disk (the test suite runs every tool with --check, so a hand edit of a generated
file, or a tool change whose output was not committed, fails the build)."""
import argparse, json, os, sys

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets"))


class Output:
    def __init__(self, description):
        p = argparse.ArgumentParser(description=description)
        p.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
        p.add_argument("--assets", default=ASSETS, help="the data folder (default: this checkout's Assets/)")
        self.args = p.parse_args()
        self.files = {}

    def add(self, rel, data: bytes):
        self.files[rel] = data

    def add_json(self, rel, value):
        self.add(rel, (json.dumps(value, separators=(",", ":"), ensure_ascii=False) + "\n").encode())

    def finish(self):
        root = self.args.assets
        if self.args.check:
            stale = []
            for rel, data in sorted(self.files.items()):
                path = os.path.join(root, rel)
                try:
                    with open(path, "rb") as f:
                        same = f.read() == data
                except OSError:
                    same = False
                if not same:
                    stale.append(rel)
            tool = os.path.basename(sys.argv[0])
            for rel in stale:
                print("%s: Assets/%s differs from what %s makes; run tools/%s to rewrite it "
                      "(generated files are not edited by hand)" % (tool, rel, tool, tool), file=sys.stderr)
            sys.exit(1 if stale else 0)
        for rel, data in self.files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        print("wrote %d files under %s" % (len(self.files), root))
