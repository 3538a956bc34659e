#!/usr/bin/env python3
"""Production functions named only by tests.

A function defined under src/ counts when its name appears nowhere else under src/
(its own declarations and definitions aside, comments left out) but does appear under
tests/. Overrides of Qt's virtuals are left out: Qt calls them. The name is the key, so
a name two classes share counts once in the first figure and once a definition in the
second; a name used elsewhere for something else hides the function.

Usage: test_only_functions.py [checkout]   (needs universal-ctags)
Prints the functions, then the two figures (names, definitions) on stderr."""
import json, os, re, subprocess, sys, collections
root = sys.argv[1] if len(sys.argv) > 1 else '.'
os.chdir(root)
out = subprocess.run(['ctags', '-R', '--languages=C++', '--kinds-C++=+p-v-m-l-e-g-s-c-n-u-t-d-x-z-L-A-N-U-M-h-D',
                      '--fields=+nKS', '--output-format=json', '-f', '-', 'src'],
                     capture_output=True, text=True).stdout
defs = collections.defaultdict(list)
protos = collections.Counter()
for line in out.splitlines():
    try:
        t = json.loads(line)
    except Exception:
        continue
    k = t.get('kind')
    n = t['name']
    if k == 'function':
        defs[n].append((t['path'], t.get('line'), t.get('scope', '')))
    elif k == 'prototype':
        protos[n] += 1
def tokens(d):
    c = collections.Counter()
    for dp, _, fs in os.walk(d):
        for f in fs:
            if f.endswith(('.cpp', '.h')):
                txt = open(os.path.join(dp, f), encoding='utf-8', errors='replace').read()
                txt = re.sub(r'//[^\n]*', '', txt)
                for m in re.finditer(r'[A-Za-z_]\w*', txt):
                    c[m.group(0)] += 1
    return c
src = tokens('src'); tst = tokens('tests')
skip = {'main'}
def overrides(path, name):
    for p in {path, re.sub(r'\.cpp$', '.h', path)}:
        try:
            txt = open(p, encoding='utf-8', errors='replace').read()
        except OSError:
            continue
        if re.search(r'\b' + re.escape(name) + r'\s*\([^;{]*\)[^;{]*\boverride\b', txt):
            return True
    return False
res = []
for n, ds in defs.items():
    if n in skip or n.startswith('operator') or n.startswith('~'):
        continue
    scopes = {s.split('::')[-1] for _, _, s in ds}
    if n in scopes:  # constructor
        continue
    # definitions name the function once each (plus the scope-qualified form), declarations once each
    own = len(ds) + protos[n]
    if src[n] - own <= 0 and tst[n] > 0:
        if any(overrides(p, n) for p, _, _ in ds):
            continue  # Qt calls it
        res.append((n, ds[0][2], ds[0][0], len(ds) + protos[n]))
for n, s, p, k in sorted(res, key=lambda r: (r[2], r[0])):
    print(f'{p}\t{s}::{n}')
print(len(res), sum(len(defs[r[0]]) for r in res), file=sys.stderr)
