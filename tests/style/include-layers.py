#!/usr/bin/env python3
"""Checks the includes of src/ against the build's own account of the layers.

usage: include-layers.py SRC LINK_GRAPH [--edges]

LINK_GRAPH is written by tests/style/CMakeLists.txt at configure time: one
target of src/ a line with its type, folder, sources and the targets it links.
Every folder of src/ is a layer with a library of its own. The rules:

- A file includes a header of the project only from its own library or from
  one its library links, directly or through another: includes run down the
  link graph, never up or sideways. A file this build does not compile
  (another platform's) counts as its folder library's; an include between
  two such files is left to the build that compiles them.
- Platform headers (<X11/...>, <FL/x.H>, <windows.h>) and tests of _WIN32 are
  only in platform files, which CMake's platform branch picks: files named
  *X11.cpp or *Windows.cpp, and everything in src/x11, which is built on X11
  alone. A header of src/x11 is an X11 header like any other: on Windows that
  folder is not built. The exception is a library of src/x11 that links
  neither X11 nor the toolkit, as the rules of the transfers that the unit
  tests drive without a display: its files are no platform's, and include
  no platform header. Files named *Wayland.cpp and src/wayland are built
  where FLTK has a Wayland backend, which always comes with X11: they may
  include the X11 platform's headers, and theirs are Wayland's alone.
- No include runs in a circle; a header and its source count as one.

With --edges, prints the edges between libraries that the includes use."""
import os
import re
import sys

# Files that may break a rule for now, each with the reason.
EXCEPTIONS = {}

src = os.path.abspath(sys.argv[1])
graph_file = sys.argv[2]

# The targets of src/, as CMake has them.
targets = {}
raw_links = {}
for line in open(graph_file, encoding="utf-8"):
    line = line.rstrip("\n")
    if not line:
        continue
    name, kind, folder, sources, links = line.split("\t")
    links = {re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", item) for item in links.split(";") if item}
    raw_links[name] = set(links)
    targets[name] = {
        "kind": kind,
        "folder": os.path.relpath(os.path.abspath(folder), src),
        "sources": [os.path.normpath(os.path.join(folder, s)) for s in sources.split(";") if s],
        "links": links,
    }
for t in targets.values():
    t["links"] &= set(targets)

def closure(name):
    seen, todo = set(), [name]
    while todo:
        for other in targets[todo.pop()]["links"]:
            if other not in seen:
                seen.add(other)
                todo.append(other)
    return seen

reach = {name: closure(name) | {name} for name in targets}

# Each file of src/ and the target it belongs to: the one that compiles it;
# for a header, the one that compiles its source; otherwise its folder's
# library, as for a file only the other platform's build compiles.
files = []
for folder, _, names in os.walk(src):
    for n in names:
        if n.endswith((".h", ".cpp")):
            files.append(os.path.relpath(os.path.join(folder, n), src))
files.sort()
compiled_by = {}
for name, t in targets.items():
    for s in t["sources"]:
        compiled_by.setdefault(os.path.relpath(s, src), name)
folder_library = {}
for name, t in sorted(targets.items()):
    if t["kind"].endswith("_LIBRARY"):
        folder_library.setdefault(t["folder"], name)

faults = []
target_of = {}
# The files this build compiles none of (another platform's, or a Wayland
# file where FLTK has no Wayland backend): their folder's library stands in.
uncompiled = set()
for path in files:
    stem = os.path.splitext(path)[0]
    owner = compiled_by.get(path) or compiled_by.get(stem + ".cpp")
    owner = owner or folder_library.get(os.path.dirname(path) or ".")
    if not owner:
        faults.append(f"{path}: no target of the build owns its folder")
        continue
    target_of[path] = owner
    if not (compiled_by.get(path) or compiled_by.get(stem + ".cpp")):
        uncompiled.add(path)
# Includes name a header without its folder, so each name is one header.
header_at = {}
for path in files:
    if path.endswith(".h"):
        other = header_at.setdefault(os.path.basename(path), path)
        if other != path:
            faults.append(f"{path}: {other} has the same name")

# The libraries that link X11 or the toolkit, directly or through another.
def links_platform(name):
    return any(l.startswith("X11::") or l.startswith("fltk")
               for t in reach[name] for l in raw_links[t])

def in_platform_folder(path, folder):
    return path.startswith(folder + os.sep) and (
        path not in target_of or path in uncompiled or links_platform(target_of[path]))

def platform_of(path):
    base = os.path.splitext(os.path.basename(path))[0]
    if in_platform_folder(path, "x11") or base.endswith("X11"):
        return "X11"
    if in_platform_folder(path, "wayland") or base.endswith("Wayland"):
        return "Wayland"
    if base.endswith("Windows"):
        return "Windows"
    return None

quoted = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Each platform header, and the platforms whose files may include it.
PLATFORM_HEADERS = [
    (re.compile(r"^\s*#\s*include\s+<X11/"), {"X11", "Wayland"}),
    (re.compile(r"^\s*#\s*include\s+<FL/x\.H>"), {"X11", "Windows", "Wayland"}),
    (re.compile(r"^\s*#\s*include\s+<FL/platform\.H>"), {"Wayland"}),
    (re.compile(r"^\s*#\s*include\s+<wayland-"), {"Wayland"}),
    (re.compile(r"^\s*#\s*include\s+<windows\.h>", re.IGNORECASE), {"Windows"}),
    (re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b_?WIN32\b"), {"Windows"}),
]
PLATFORM_FILES = {"X11": "*X11.cpp or a library of src/x11 that links X11", "Windows": "*Windows.cpp",
                  "Wayland": "*Wayland.cpp or a library of src/wayland that links the toolkit"}
# The platforms whose headers each platform's files may include.
MAY_INCLUDE = {"X11": {"X11"}, "Windows": {"Windows"}, "Wayland": {"Wayland", "X11"}}
used = set()

def fault(path, rule, text):
    if (path, rule) in EXCEPTIONS:
        used.add((path, rule))
    else:
        faults.append(text)

edges = {}
for path in files:
    if path not in target_of:
        continue
    owner = target_of[path]
    platform = platform_of(path)
    with open(os.path.join(src, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = f"{path}:{number}"
            for pattern, platforms in PLATFORM_HEADERS:
                if pattern.match(line) and platform not in platforms:
                    fault(path, "platform",
                          f"{where}: {line.strip()} belongs in a platform file "
                          f"({' or '.join(PLATFORM_FILES[p] for p in sorted(platforms))})")
            m = quoted.match(line)
            if not m or m.group(1) not in header_at:
                continue
            target = header_at[m.group(1)]
            edges.setdefault(path, []).append(target)
            other = target_of.get(target)
            # Between two files this build does not compile, its links say
            # nothing: the build that compiles them judges that include.
            judged = other and not (path in uncompiled and target in uncompiled)
            if judged and other not in reach[owner]:
                fault(path, "layer",
                      f"{where}: includes {target}, but {owner} does not link {other}")
            if platform_of(target) and platform_of(target) not in MAY_INCLUDE.get(platform, set()):
                fault(path, "platform",
                      f"{where}: includes {target}, a header of {platform_of(target)} alone")

# A header and its source are one node, so that a.cpp -> b.h -> a.h is a cycle.
def node(path):
    return os.path.splitext(path)[0]
graph = {}
for path, ts in edges.items():
    graph.setdefault(node(path), set()).update(node(t) for t in ts if node(t) != node(path))
state = {}
def visit(n, trail):
    state[n] = 1
    for m in sorted(graph.get(n, ())):
        if state.get(m) == 1:
            faults.append("cycle: " + " -> ".join(trail[trail.index(m):] + [m]))
        elif m not in state:
            visit(m, trail + [m])
    state[n] = 2
for n in sorted(graph):
    if n not in state:
        visit(n, [n])

if "--edges" in sys.argv:
    pairs = sorted({(target_of[p], target_of[t]) for p, ts in edges.items() for t in ts
                    if target_of[p] != target_of[t]})
    for a, b in pairs:
        print(f"{a} -> {b}")
for key in sorted(EXCEPTIONS):
    state_word = "used" if key in used else "no longer needed, remove it"
    print(f"exception ({state_word}): {key[0]}, {key[1]} rule: {EXCEPTIONS[key]}")
for key in sorted(set(EXCEPTIONS) - used):
    faults.append(f"exception for {key[0]} ({key[1]}) matches nothing")
for text in faults:
    print(text)
sys.exit(1 if faults else 0)
