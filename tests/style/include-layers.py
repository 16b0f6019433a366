#!/usr/bin/env python3
"""Checks the includes of src/: each folder is a layer, and a file includes
only headers of its own layer or of a layer below it, with no cycle among the
files. Prints the graph's edges between layers with --edges."""
import os
import re
import sys

# Each layer and the layers it may include from.
BELOW = {
    "core": set(),
    "editor": {"core"},
    "x11": {"core"},
    "app": {"core", "editor", "x11"},
    ".": {"core", "editor", "x11", "app"},
}

src = sys.argv[1]
layer_of = {}
for layer in BELOW:
    folder = os.path.join(src, layer)
    for name in os.listdir(folder):
        if name.endswith((".h", ".cpp")):
            layer_of[os.path.join(layer, name)] = layer
header_at = {os.path.basename(path): path for path in layer_of if path.endswith(".h")}

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
edges = {}
faults = []
for path, layer in sorted(layer_of.items()):
    with open(os.path.join(src, path), encoding="utf-8") as f:
        for line in f:
            m = include.match(line)
            if not m or m.group(1) not in header_at:
                continue
            target = header_at[m.group(1)]
            edges.setdefault(path, []).append(target)
            other = layer_of[target]
            if other != layer and other not in BELOW[layer]:
                faults.append(f"{path} includes {target}: {layer} may not reach {other}")

# A header and its source are one node, so that a.cpp -> b.h -> a.h is a cycle.
def node(path):
    return os.path.splitext(path)[0]
graph = {}
for path, targets in edges.items():
    graph.setdefault(node(path), set()).update(node(t) for t in targets if node(t) != node(path))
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
    pairs = sorted({(layer_of[p], layer_of[t]) for p, ts in edges.items() for t in ts
                    if layer_of[p] != layer_of[t]})
    for a, b in pairs:
        print(f"{a} -> {b}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
