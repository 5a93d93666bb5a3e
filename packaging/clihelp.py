#!/usr/bin/env python3
"""The manual page of sorel-cli and the README's command list, both made from `sorel-cli --help`.

  clihelp.py man SOREL_CLI SORTIE.1.gz   writes the manual page (French, gzip)
  clihelp.py readme SOREL_CLI README.md  fails, showing the difference, when the README's list
                                         is not the help; with --write, rewrites it

The help has this form: "NAME : summary", a blank line, "Usage : ..." and its continuation lines,
then sections ("Title :") of entries, each a line indented by two spaces (going on indented by
four) followed by its description lines indented by six.
"""
import difflib
import gzip
import os
import re
import subprocess
import sys

README_BEGIN = "<!-- Début de la sortie de `sorel-cli --help` : packaging/clihelp.py readme --write -->"
README_END = "<!-- Fin de la sortie de `sorel-cli --help` -->"


def run(program, *arguments):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    return subprocess.run([program, *arguments], check=True, capture_output=True, text=True,
                          encoding="utf-8", env=environment).stdout


def parse(text):
    """(name, summary, usage lines, [(section, [(term, [description lines])])])."""
    lines = text.rstrip("\n").split("\n")
    head = re.fullmatch(r"(\S+) : (.+)", lines[0])
    if not head or lines[1] != "" or not lines[2].startswith("Usage : "):
        sys.exit("clihelp: the help does not start with 'NAME : summary', a blank line, 'Usage : '")
    usage = [lines[2][len("Usage : "):]]
    index = 3
    while index < len(lines) and lines[index].startswith("        "):
        usage.append(lines[index].strip())
        index += 1
    sections = []
    for number, line in enumerate(lines[index:], start=index + 1):
        if line == "":
            continue
        if re.fullmatch(r"\S.* :", line):
            sections.append((line[:-2], []))
        elif line.startswith("      ") and sections and sections[-1][1]:
            sections[-1][1][-1][1].append(line.strip())
        elif re.match(r"    \S", line) and sections and sections[-1][1]:
            term, description = sections[-1][1][-1]
            sections[-1][1][-1] = (term + " " + line.strip(), description)
        elif line.startswith("  ") and not line.startswith("   ") and sections:
            sections[-1][1].append((line.strip(), []))
        else:
            sys.exit(f"clihelp: line {number} of the help has no place: {line!r}")
    return head.group(1), head.group(2), usage, sections


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-").replace('"', "\\(dq")
    return "\\&" + text if text.startswith((".", "'")) else text


def manual(help_text, version):
    name, summary, usage, sections = parse(help_text)
    out = ["'\\\" -*- coding: utf-8 -*-",
           f'.TH {name.upper()} 1 "" "{roff(version)}" "Sorel Déclaration d\'Employeur"',
           ".SH NOM", f"{roff(name)} \\- {roff(summary)}",
           ".SH SYNOPSIS", ".nf", *(roff(line) for line in usage), ".fi"]
    for title, entries in sections:
        out.append(f".SH {roff(title.upper())}")
        for term, description in entries:
            out += [".TP", f".B {roff(term)}", *(roff(line) for line in description)]
    return "\n".join(out) + "\n"


def readme(help_text, path, write):
    parse(help_text)  # the same form the manual page needs
    with open(path, encoding="utf-8") as file:
        text = file.read()
    block = re.compile(re.escape(README_BEGIN) + r"\n```text\n(.*?)```\n" + re.escape(README_END),
                       re.S)
    found = block.search(text)
    if not found:
        sys.exit(f"clihelp: {path} has no block between\n  {README_BEGIN}\n  {README_END}")
    if found.group(1) == help_text:
        return 0
    if write:
        with open(path, "w", encoding="utf-8") as file:
            file.write(text[:found.start(1)] + help_text + text[found.end(1):])
        return 0
    sys.stdout.writelines(difflib.unified_diff(
        found.group(1).splitlines(True), help_text.splitlines(True), f"{path} (liste)",
        "sorel-cli --help"))
    print(f"\nLa liste des commandes de {path} n'est pas la sortie de sorel-cli --help : "
          "packaging/clihelp.py readme SOREL_CLI README.md --write la remet à jour.")
    return 1


def main(arguments):
    if len(arguments) >= 3 and arguments[0] == "man":
        page = manual(run(arguments[1], "--help"), run(arguments[1], "--version").strip())
        with open(arguments[2], "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as file:
            file.write(page.encode("utf-8"))
        return 0
    if len(arguments) >= 3 and arguments[0] == "readme":
        return readme(run(arguments[1], "--help"), arguments[2], "--write" in arguments[3:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
