#!/usr/bin/env python3
"""Stops a real binary with one signal and sends a second while it finishes its files.

Usage: signal_while_finishing.py BINARY FIRST SECOND EXPECTED_CODE

The run records at the largest scale, headless, so finishing the recording takes a while; FIRST
is sent once the run is under way and SECOND a moment later, while the files are being finished.
The second must change nothing: the run ends through its normal way out with the first signal's
code (not death by a signal), the trace ends with the Exit of that code, the recording decodes
(GIF_CHECK from the environment) with delays that add up to the trace's timeline, and no
temporary file is left.

Exit status: 0 as wanted; 1 a fault (printed); 2 the run ended before it could be stopped.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time


def main():
    binary, first, second, expected = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    with tempfile.TemporaryDirectory() as work:
        trace, gif = os.path.join(work, "t.jsonl"), os.path.join(work, "r.gif")
        with open(os.path.join(work, "stderr"), "w+b") as err:
            proc = subprocess.Popen([binary, "--headless", "--record-scale", "4", "--record", gif, "--trace", trace],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
            time.sleep(0.5)
            if proc.poll() is not None:
                print(f"the run ended (code {proc.returncode}) before it could be stopped")
                return 2
            os.kill(proc.pid, getattr(signal, first))
            time.sleep(0.03)
            if proc.poll() is None:
                os.kill(proc.pid, getattr(signal, second))
            try:
                code = proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                proc.kill()
                print("the program did not end after the signals")
                return 1
            err.seek(0)
            stderr = err.read().decode(errors="replace")
        if code < 0:
            print(f"the program died of signal {-code}; stderr: {stderr!r}")
            return 1
        if code != expected:
            print(f"exit code {code}, wanted {expected}; stderr: {stderr!r}")
            return 1
        with open(trace) as f:
            last = f.read().splitlines()[-1]
        m = re.fullmatch(r'\{"t": (\d+), "op": "Exit", "args": \[(\d+)\]\}', last)
        if not m or int(m.group(2)) != expected:
            print(f"the trace ends with {last!r}")
            return 1
        left = [n for n in os.listdir(work) if ".partial-" in n]
        if left:
            print(f"left behind: {left}")
            return 1
        check = subprocess.run([os.environ["GIF_CHECK"], gif, "--timeline", m.group(1)], capture_output=True, text=True)
        if check.returncode != 0:
            print(f"the recording: {check.stderr.strip()}")
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
