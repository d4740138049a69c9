#!/usr/bin/env python3
"""The LZW engine beside the reference tool `compress` (Debian's ncompress, -b13 and -b16),
measured in the same run on one fixed corpus: text (the toolchain's C headers), an executable
(cmake) and random data. Prints the compression ratio and the speed each way, side by side,
and the engine's speed as a multiple of `compress -b13`'s (the goal is at least 1).

The engine runs memory to memory inside lzw_bench.exe under Wine; `compress` reads the file
from the page cache and writes to /dev/null. Each figure is the best of several runs.

    benchmarks/lzw_vs_compress.py [--build build/x86_64] [--runs 3]
"""

import argparse
import glob
import os
import random
import subprocess
import sys
import tempfile
import time

CORPUS_BYTES = 16 << 20


def make_corpus(folder):
    text = bytearray()
    for path in sorted(glob.glob('/usr/share/mingw-w64/include/**/*.h', recursive=True)):
        with open(path, 'rb') as f:
            text += f.read()
        if len(text) >= CORPUS_BYTES:
            break
    files = {'text': bytes(text[:CORPUS_BYTES]),
             'random': random.Random(19990412).randbytes(CORPUS_BYTES)}
    with open('/usr/bin/cmake', 'rb') as f:
        files['executable'] = f.read()
    paths = []
    for name in ('text', 'executable', 'random'):
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(files[name])
        paths.append((name, path))
    return paths


def best_time(command, source, target, runs):
    best = float('inf')
    for _ in range(runs):
        with open(source, 'rb') as stdin, open(target, 'wb') as stdout:
            start = time.perf_counter()
            result = subprocess.run(command, stdin=stdin, stdout=stdout)
            best = min(best, time.perf_counter() - start)
        # 2: the output is larger than the input (random data); still a whole stream.
        if result.returncode not in (0, 2):
            sys.exit('%s failed with %d' % (' '.join(command), result.returncode))
    return best


def measure_compress(path, bits, runs, folder):
    packed = os.path.join(folder, 'packed.Z')
    unpacked = os.path.join(folder, 'unpacked')
    command = ['compress', '-c', '-b%d' % bits]
    compress_time = best_time(command, path, os.devnull, runs)
    best_time(command, path, packed, 1)
    decompress_time = best_time(['compress', '-d', '-c'], packed, os.devnull, runs)
    best_time(['compress', '-d', '-c'], packed, unpacked, 1)
    with open(path, 'rb') as a, open(unpacked, 'rb') as b:
        ok = a.read() == b.read()
    return os.path.getsize(packed), compress_time, decompress_time, ok


def measure_engine(build, paths, runs):
    program = os.path.join(build, 'benchmarks', 'lzw_bench.exe')
    launcher = os.path.join(build, 'wine-run')
    windows_paths = ['Z:' + path.replace('/', '\\') for _, path in paths]
    output = subprocess.run([launcher, program, str(runs)] + windows_paths, check=True,
                            stdout=subprocess.PIPE, text=True).stdout
    results = []
    for line in output.splitlines():
        if line.startswith('file '):
            _, _, size, packed, compress_time, decompress_time, ok = line.split()
            results.append((int(packed), float(compress_time), float(decompress_time), ok == 'ok'))
    if len(results) != len(paths):
        sys.exit('lzw_bench printed:\n' + output)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--build', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'x86_64'))
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix='lzw-bench-') as folder:
        paths = make_corpus(folder)
        engine = measure_engine(os.path.abspath(args.build), paths, args.runs)
        mb = 1024.0 * 1024.0
        print('%-11s %9s  %-14s %7s %15s %17s  %s' % ('corpus', 'size', 'tool', 'ratio', 'compress MB/s',
                                                      'decompress MB/s', 'round trip'))
        for (name, path), mine in zip(paths, engine):
            size = os.path.getsize(path)
            rows = [('engine', mine)]
            for bits in (13, 16):
                rows.append(('compress -b%d' % bits, measure_compress(path, bits, args.runs, folder)))
            for index, (tool, (packed, compress_time, decompress_time, ok)) in enumerate(rows):
                print('%-11s %9s  %-14s %7.3f %15.1f %17.1f  %s' % (
                    name if index == 0 else '', '%.1f MB' % (size / mb) if index == 0 else '', tool,
                    size / packed, size / mb / compress_time, size / mb / decompress_time,
                    'ok' if ok else 'MISMATCH'))
            reference = rows[1][1]
            print('%-11s %9s  %-14s %7s %14.2fx %16.2fx' % (
                '', '', 'engine/-b13', '', reference[1] / mine[1], reference[2] / mine[2]))


if __name__ == '__main__':
    main()
