#!/usr/bin/env python3
"""Runs one command and prints what it cost: wall seconds, CPU seconds (user and system, its
threads and children included) and peak resident memory in KB.

    python3 bench/run_cost.py COMMAND [ARG...]     # prints: WALL_S CPU_S PEAK_KB EXIT_CODE
"""
import os
import subprocess
import sys
import time

start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.monotonic() - start
print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f} {usage.ru_maxrss} {os.waitstatus_to_exitcode(status)}")
