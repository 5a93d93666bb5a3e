#!/usr/bin/env python3
"""Runs clang-tidy on every source file of src, tests, bench and packaging that the dev build
compiles.

The build compiles most files in batches (unity builds) with precompiled headers; each file is
analysed on its own, with its batch's compile command less what only the batch needs: the
precompiled header (GCC's format, which clang cannot read; so each file must include what it
uses) and the warning a batch turns off.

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
BATCH = re.compile(r"\.batches/batch_\d+\.cpp$")
BATCH_MEMBER = re.compile(r'^#include "(.*)"$', re.MULTILINE)
BUILD_ONLY = re.compile(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx| -Wno-subobject-linkage")
CACHE = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "sorel" / "clang-tidy"
TIDY = "clang-tidy"


def separate(entry):
    """The entries of each file a batch compiles, or the entry itself; the output keeps the
    batch's object, whose recorded includes cover the file's."""
    command = BUILD_ONLY.sub("", entry["command"])
    if not BATCH.search(entry["file"]):
        return [dict(entry, command=command)]
    folder = os.path.dirname(entry["file"])
    members = [os.path.normpath(os.path.join(folder, member))
               for member in BATCH_MEMBER.findall(Path(entry["file"]).read_text())]
    return [dict(entry, file=member, command=command.replace(entry["file"], member))
            for member in members]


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


def own_includes(entry, includes, deps):
    """What the file itself reads: a batch's other members and the batch file (whose content names
    the checkout) left out, a precompiled header replaced by the headers it was made from."""
    own = []
    for path in includes:
        if path.endswith(".gch"):
            own += deps.get(os.path.relpath(path, entry["directory"]), [])
        elif not (path.endswith(".cpp") and path != entry["file"]):
            own.append(path)
    return own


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


def analyse(commands, path):
    run = subprocess.run([TIDY, "-quiet", "--use-color=false", "-p", str(commands), path],
                         capture_output=True, text=True)
    report = [line for line in run.stdout.splitlines() if line.strip()]
    return run.returncode == 0 and not report, "\n".join(report) or run.stderr.strip()


def main():
    build = Path(sys.argv[1]).resolve()
    entries = [e for batch in json.loads((build / "compile_commands.json").read_text())
               for e in separate(batch) if SOURCES.match(e["file"])]
    commands = build / "tidy"
    commands.mkdir(exist_ok=True)
    (commands / "compile_commands.json").write_text(json.dumps(entries, indent=1))
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
    common = (version + (ROOT / ".clang-tidy").read_text()).encode()
    deps, hasher = recorded_includes(build), Hasher()
    CACHE.mkdir(parents=True, exist_ok=True)

    todo = []
    for entry in entries:
        includes = deps.get(output_of(entry))
        includes = own_includes(entry, includes, deps) if includes else None
        key = cache_key(entry, includes, hasher, common) if includes else None
        if not key or not (CACHE / key).exists():
            todo.append((entry["file"], key))
    print(f"clang-tidy : {len(entries)} fichiers, {len(todo)} à analyser", flush=True)

    failed = False
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        runs = {pool.submit(analyse, commands, path): (path, key) for path, key in todo}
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
