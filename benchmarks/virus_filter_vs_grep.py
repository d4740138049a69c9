#!/usr/bin/env python3
"""The virus filter beside GNU `grep -F -f` with the same patterns on the same bytes, measured
in the same run. virus_filter_bench.exe (under Wine) makes the signatures and the random data,
scans the data in memory and writes both out; grep then searches the data file (from the page
cache) for the same patterns, counting matching lines so that it reads every byte. Prints both
speeds and the filter's as a multiple of grep's (the goal is at least 4).

A tenth of the filter's signatures also carry a gap rule that grep has no equivalent for: grep
searches for their first part only, which is the easier work.

    benchmarks/virus_filter_vs_grep.py [--build build/x86_64] [--megabytes 256]
                                       [--patterns 10000] [--runs 3]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time


def run_filter(build, megabytes, patterns, folder):
    program = os.path.join(build, 'benchmarks', 'virus_filter_bench.exe')
    launcher = os.path.join(build, 'wine-run')
    windows_folder = 'Z:' + folder.replace('/', '\\')
    output = subprocess.run([launcher, program, str(megabytes), str(patterns), windows_folder], check=True,
                            stdout=subprocess.PIPE, text=True).stdout
    found = re.search(r'^virus filter, 64 KB\s+([0-9.]+) MB/s', output, re.MULTILINE)
    if not found:
        sys.exit('virus_filter_bench printed:\n' + output)
    return float(found.group(1)), output


def grep_seconds(folder, runs):
    command = ['grep', '-F', '-a', '-c', '-f', os.path.join(folder, 'patterns'), os.path.join(folder, 'data')]
    environment = dict(os.environ, LC_ALL='C')
    best = float('inf')
    for _ in range(runs):
        start = time.perf_counter()
        result = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
        # 1: no line matched, which random data may well give.
        if result.returncode not in (0, 1):
            sys.exit('%s failed with %d' % (' '.join(command), result.returncode))
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--build', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'x86_64'))
    parser.add_argument('--megabytes', type=int, default=256)
    parser.add_argument('--patterns', type=int, default=10000)
    parser.add_argument('--runs', type=int, default=3)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix='virus-filter-bench-') as folder:
        filter_rate, output = run_filter(os.path.abspath(args.build), args.megabytes, args.patterns, folder)
        sys.stdout.write(output)
        grep_rate = args.megabytes / grep_seconds(folder, args.runs)
    grep_name = 'grep -F -f, %d patterns' % args.patterns
    print('%-36s %12.1f MB/s  (baseline)' % (grep_name, grep_rate))
    print('%-36s %12.1f MB/s  %.4f of %s' % ('virus filter, 64 KB', filter_rate, filter_rate / grep_rate, grep_name))


if __name__ == '__main__':
    main()
