#!/usr/bin/env python3
"""Interrupts a real binary while its script plays, and checks how it ends.

Usage: signal_mid_run.py BINARY SIGNAL EXPECTED_CODE [OPTION...]

Headless, nothing waits, so the run is held mid-way by its own trace: the trace goes into a
FIFO whose buffer is made as small as the system allows, and this reader stops reading after the
first line. The program then blocks in a write with the script half played. The signal is sent
while it is held; then the trace is drained, and the program must end at its next step of the
timeline, through its normal way out: the wanted exit code (not death by the signal) and a whole
trace whose last line is the Exit of that code.

Exit status: 0 as wanted; 1 a fault (printed); 2 the script ended before it could be held.
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import time


def read_some(fd, timeout):
    ready, _, _ = select.select([fd], [], [], timeout)
    if not ready:
        return None
    try:
        return os.read(fd, 65536)
    except BlockingIOError:
        return None


def main():
    binary, signame, expected = sys.argv[1], sys.argv[2], int(sys.argv[3])
    options = sys.argv[4:]
    sig = getattr(signal, signame)
    with tempfile.TemporaryDirectory() as work:
        fifo = os.path.join(work, "trace")
        os.mkfifo(fifo)
        # Open the reading end first (without waiting for a writer), then shrink the pipe.
        fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(fd, fcntl.F_SETPIPE_SZ, 4096)
        with open(os.path.join(work, "stderr"), "w+b") as err:
            proc = subprocess.Popen([binary, "--headless", "--trace", fifo] + options,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
            trace = b""
            deadline = time.monotonic() + 30
            while b"\n" not in trace and time.monotonic() < deadline:
                chunk = read_some(fd, 0.05)
                if chunk:
                    trace += chunk
                elif proc.poll() is not None:
                    break
            # Not reading any more: the program fills the pipe and is held in a write.
            time.sleep(0.5)
            if proc.poll() is not None:
                print(f"the script ended (code {proc.returncode}) before it could be held mid-run")
                return 2
            os.kill(proc.pid, sig)
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                chunk = read_some(fd, 0.1)
                if chunk:
                    trace += chunk
                elif chunk == b"":
                    break  # end of file: the program closed its trace
                elif proc.poll() is not None:
                    # Whatever the writer left before closing has been read (or there was none).
                    rest = read_some(fd, 0)
                    if not rest:
                        break
                    trace += rest
            os.close(fd)
            try:
                code = proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                print("the program did not end after the signal")
                return 1
            err.seek(0)
            stderr = err.read().decode(errors="replace")
        if code < 0:
            print(f"the program died of signal {-code} instead of ending through its way out; stderr: {stderr!r}")
            return 1
        if code != expected:
            print(f"exit code {code}, wanted {expected}; stderr: {stderr!r}")
            return 1
        lines = trace.decode(errors="replace").splitlines()
        if not lines or not lines[-1].endswith(f'"op": "Exit", "args": [{expected}]}}'):
            print(f"the trace does not end with the Exit of {expected}: {lines[-1:]!r}")
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
