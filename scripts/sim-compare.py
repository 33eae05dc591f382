#!/usr/bin/env python3
"""Compares `sim --seeds` documents: scripts/sim-compare.py BASE.json OTHER.json...

For BASE and each OTHER: the median return (benefit / insert), the median of
the most bodies on the table and the median wall time of a run; for each
OTHER the change of both medians against BASE, with a bootstrap 95 % interval
and a permutation p-value for the difference of the medians.
"""
import json
import random
import statistics as st
import sys

ROUNDS = 2000


def load(path):
    """(returns, most bodies, wall seconds), one entry a seed."""
    with open(path) as f:
        reports = [s["report"] for s in json.load(f)["seeds"]]
    returns = [r["benefit"] / r["insert"] if r["insert"] else 0 for r in reports]
    bodies = [r["bodiesMax"] for r in reports]
    wall = [r.get("wallSeconds", 0) for r in reports]
    return returns, bodies, wall


def change_interval(base, other):
    """Bootstrap 95 % interval of median(other) / median(base) - 1."""
    rnd = random.Random(1)
    changes = []
    for _ in range(ROUNDS):
        a = [rnd.choice(base) for _ in base]
        b = [rnd.choice(other) for _ in other]
        changes.append(st.median(b) / st.median(a) - 1)
    changes.sort()
    return changes[int(0.025 * ROUNDS)], changes[int(0.975 * ROUNDS)]


def permutation_p(base, other):
    """Share of relabelled splits whose medians differ at least as much."""
    rnd = random.Random(2)
    observed = abs(st.median(other) - st.median(base))
    pool = base + other
    hits = 0
    for _ in range(ROUNDS):
        rnd.shuffle(pool)
        if abs(st.median(pool[len(base):]) - st.median(pool[:len(base)])) >= observed:
            hits += 1
    return hits / ROUNDS


def main(paths):
    base = load(paths[0])
    print(f"{paths[0]}: return {st.median(base[0]):.3f}  bodies {st.median(base[1])}  wall {st.median(base[2]):.2f}")
    for path in paths[1:]:
        other = load(path)
        parts = []
        for i, name in ((0, "return"), (1, "bodies")):
            lo, hi = change_interval(base[i], other[i])
            change = st.median(other[i]) / st.median(base[i]) - 1
            parts.append(f"{name} {st.median(other[i]):.3f} {change * 100:+.1f}% "
                         f"({lo * 100:+.1f}..{hi * 100:+.1f}) p {permutation_p(base[i], other[i]):.3f}")
        print(f"{path}: " + "  ".join(parts) + f"  wall {st.median(other[2]):.2f}")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: scripts/sim-compare.py BASE.json OTHER.json...")
    main(sys.argv[1:])
