#!/usr/bin/env python3
"""The include graph between the folders of src/, platform/ and host/.

Prints a Markdown page: one row per arrow (folder -> folder it includes, with
the number of includes and one example), then the cycles. Exit status 1 when
a cycle exists, so a developer (or a check) sees it at once.

    scripts/folders.py > docs/folders.md
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ("src", "platform", "host")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(tree, path):
    rel = os.path.relpath(path, os.path.join(ROOT, tree))
    parts = rel.split(os.sep)
    return f"{tree}/{parts[0]}" if len(parts) > 1 else tree


def index_headers():
    """Maps an include as written ("trace/CTraceItem.h") to the folder that holds it."""
    where = {}
    for tree in TREES:
        base = os.path.join(ROOT, tree)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if name.endswith(".h"):
                    full = os.path.join(dirpath, name)
                    where[os.path.relpath(full, base)] = folder_of(tree, full)
    return where


def arrows(where):
    edges = {}
    for tree in TREES:
        for dirpath, _, files in os.walk(os.path.join(ROOT, tree)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                source = folder_of(tree, full)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = where.get(m.group(1))
                        if target is None:  # same folder, written without it
                            local = os.path.join(dirpath, m.group(1))
                            if os.path.exists(local):
                                target = source
                        if target and target != source:
                            key = (source, target)
                            count, example = edges.get(key, (0, None))
                            example = example or os.path.relpath(full, ROOT)
                            edges[key] = (count + 1, example)
    return edges


def cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    edges = arrows(index_headers())
    print("# Folder graph\n")
    print("Made by `scripts/folders.py`; an arrow is a folder including a header")
    print("of another folder.\n")
    print("| folder | includes | times | e.g. |")
    print("|---|---|---|---|")
    for (a, b), (n, example) in sorted(edges.items()):
        print(f"| {a} | {b} | {n} | {example} |")
    found = cycles(edges)
    print("\n## Cycles\n")
    if not found:
        print("None: every arrow points down.")
    for comp in found:
        members = set(comp)
        inner = [f"{a} -> {b}" for (a, b) in sorted(edges) if a in members and b in members]
        print(f"- {', '.join(comp)}: {'; '.join(inner)}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
