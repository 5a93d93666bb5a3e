#!/usr/bin/env python3
"""Runs clang-tidy on every source file of src, tests, bench and packaging that the dev build
compiles.

A file found clean is remembered under a key made of everything its result depends on: the tool's
version, .clang-tidy, the compile command (paths taken relative to the checkout) and the content of
the file and of every header it includes (as the last build recorded them). An unchanged file is not
analysed again, in this checkout or a fresh clone of it; a file with findings always is.

Usage: scripts/tidy.py BUILD_DIR   (exit status 1 when there is a finding)
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCES = re.compile(r"^" + re.escape(str(ROOT)) + r"/(src|tests|bench|packaging)/.*\.cpp$")
CACHE = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "sorel" / "clang-tidy"
TIDY = "clang-tidy"


def recorded_includes(build):
    """Object file -> files its last compilation read, from ninja's dependency log."""
    out = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], capture_output=True, text=True,
                         check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            target, _, state = line.partition(": #deps")
            current = target if "(VALID)" in state else None
            if current:
                deps[current] = []
        elif line.strip() and current:
            # The compiler cache hands the compiler paths relative to the build folder.
            deps[current].append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


class Hasher:
    def __init__(self):
        self.known = {}

    def file(self, path):
        if path not in self.known:
            try:
                self.known[path] = hashlib.sha256(Path(path).read_bytes()).hexdigest()
            except OSError:  # gone since the build: the recorded includes no longer hold
                self.known[path] = None
        return self.known[path]


def relative(text):
    return text.replace(str(ROOT), ".")


def cache_key(entry, includes, hasher, common):
    digest = hashlib.sha256(common)
    digest.update(relative(entry["command"]).encode())
    for path in includes:
        content = hasher.file(path)
        if content is None:
            return None
        digest.update(relative(path).encode() + content.encode())
    return digest.hexdigest()


def output_of(entry):
    args = shlex.split(entry["command"])
    return args[args.index("-o") + 1] if "-o" in args else None


def analyse(build, path):
    run = subprocess.run([TIDY, "-quiet", "--use-color=false", "-p", str(build), path],
                         capture_output=True, text=True)
    report = [line for line in run.stdout.splitlines() if line.strip()]
    return run.returncode == 0 and not report, "\n".join(report) or run.stderr.strip()


def main():
    build = Path(sys.argv[1]).resolve()
    entries = [e for e in json.loads((build / "compile_commands.json").read_text())
               if SOURCES.match(e["file"])]
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
    common = (version + (ROOT / ".clang-tidy").read_text()).encode()
    deps, hasher = recorded_includes(build), Hasher()
    CACHE.mkdir(parents=True, exist_ok=True)

    todo = []
    for entry in entries:
        includes = deps.get(output_of(entry))
        key = cache_key(entry, includes, hasher, common) if includes else None
        if not key or not (CACHE / key).exists():
            todo.append((entry["file"], key))
    print(f"clang-tidy : {len(entries)} fichiers, {len(todo)} à analyser", flush=True)

    failed = False
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        runs = {pool.submit(analyse, build, path): (path, key) for path, key in todo}
        for done in concurrent.futures.as_completed(runs):
            path, key = runs[done]
            clean, report = done.result()
            if clean:
                if key:
                    (CACHE / key).touch()
            else:
                failed = True
                print(f"{relative(path)}\n{report}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
