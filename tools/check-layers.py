#!/usr/bin/env python3
"""Fails when a file includes a folder its library does not build on.

Every library has src/ on its include path, so the compiler would let a platform header include
game code; the link lines are what say which way the dependencies run. This reads the
drivetown_library, add_library, add_executable and target_link_libraries calls of the CMake files
under src/, content/ and app/, gives each target its folder, and allows a file to include its own
folder and every folder its target links, transitively. Each offending #include is reported with
its file and line.   tools/check-layers.py
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CMAKE_DIRS = ["src", "content", "app"]
# Where a quoted include is looked for after the including file's own folder: src/ (every
# library), the top (content/), app/ (the app library).
INCLUDE_ROOTS = ["src", ".", "app"]
SOURCE_ENDINGS = (".h", ".cpp", ".cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def cmake_calls(text, command):
    """The argument words of each call of `command` in a CMake file."""
    text = re.sub(r"#[^\n]*", "", text)
    pattern = re.compile(r"\b" + command + r"\s*\(([^)]*)\)", re.IGNORECASE)
    return [m.group(1).split() for m in pattern.finditer(text)]


def read_targets():
    """Each of our targets' folder (relative to the top) and the targets it links."""
    folders, links = {}, {}
    for top in CMAKE_DIRS:
        for here, _, files in os.walk(os.path.join(ROOT, top)):
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(here, "CMakeLists.txt"), encoding="utf-8") as f:
                text = f.read()
            folder = os.path.relpath(here, ROOT)
            for words in cmake_calls(text, "drivetown_library"):
                folders[words[0]] = os.path.normpath(os.path.join(folder, words[1]))
            for command in ("add_library", "add_executable"):
                for words in cmake_calls(text, command):
                    folders.setdefault(words[0], folder)
            for words in cmake_calls(text, "target_link_libraries"):
                links.setdefault(words[0], set()).update(words[1:])
    return folders, links


def allowed_folders(folders, links):
    """For each folder of ours, the folders its files may include (itself among them)."""
    allowed = {}
    for target, folder in folders.items():
        reach, todo = set(), [target]
        while todo:
            t = todo.pop()
            if t in reach:
                continue
            reach.add(t)
            todo.extend(links.get(t, ()))
        allowed.setdefault(folder, set()).update(folders[t] for t in reach if t in folders)
    return allowed


def owner(path, folders):
    """The deepest of our folders that holds `path`, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + os.sep):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(include, including_dir):
    for base in [including_dir] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def main():
    folders, links = read_targets()
    allowed = allowed_folders(folders, links)
    ours = set(folders.values())
    faults = 0
    for folder in sorted(ours):
        for here, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(here, name), ROOT)
                mine = owner(path, ours)
                if mine != folder:
                    continue  # a subfolder that is a target of its own is checked as that one
                with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(m.group(1), os.path.dirname(path))
                        theirs = owner(target, ours) if target else None
                        if theirs and theirs not in allowed[mine]:
                            print(f"{path}:{number}: includes {m.group(1)} from {theirs}/, which "
                                  f"{mine}/ does not build on")
                            faults += 1
    if faults:
        print(f"{faults} include(s) against the link lines", file=sys.stderr)
        return 1
    print(f"layers: every include in {', '.join(sorted(ours))} follows the link lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
