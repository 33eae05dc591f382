#!/usr/bin/env python3
"""Compares `sim --seeds` documents: scripts/sim-compare.py BASE.json OTHER.json...

For BASE and each OTHER: the median return (benefit / insert), the median of
the most bodies on the table and the median wall time of a run; for each
OTHER the change of both medians against BASE, with a bootstrap 95 % interval
and a permutation p-value for the difference of the medians.
"""
import json, sys, random, statistics as st
def load(p):
    d = json.load(open(p))
    rs = [s['report'] for s in d['seeds']]
    ret = [r['benefit'] / r['insert'] if r['insert'] else 0 for r in rs]
    bod = [r['bodiesMax'] for r in rs]
    wall = [r.get('wallSeconds', 0) for r in rs]
    return ret, bod, wall
def ci(a, b, n=2000):
    rnd = random.Random(1); out = []
    for _ in range(n):
        x = [rnd.choice(a) for _ in a]; y = [rnd.choice(b) for _ in b]
        out.append(st.median(y) / st.median(x) - 1)
    out.sort(); return out[int(.025 * n)], out[int(.975 * n)]
def perm(a, b, n=2000):
    rnd = random.Random(2); obs = abs(st.median(b) - st.median(a)); pool = a + b; k = 0
    for _ in range(n):
        rnd.shuffle(pool)
        if abs(st.median(pool[len(a):]) - st.median(pool[:len(a)])) >= obs: k += 1
    return k / n
base = load(sys.argv[1])
print(f"{sys.argv[1]}: return {st.median(base[0]):.3f}  bodies {st.median(base[1])}  wall {st.median(base[2]):.2f}")
for p in sys.argv[2:]:
    o = load(p)
    parts = []
    for i, name in ((0, 'return'), (1, 'bodies')):
        lo, hi = ci(base[i], o[i]); ch = st.median(o[i]) / st.median(base[i]) - 1
        parts.append(f"{name} {st.median(o[i]):.3f} {ch*100:+.1f}% ({lo*100:+.1f}..{hi*100:+.1f}) p {perm(base[i], o[i]):.3f}")
    print(f"{p}: " + "  ".join(parts) + f"  wall {st.median(o[2]):.2f}")
