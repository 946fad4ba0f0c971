#!/usr/bin/env python3
"""Runs a command in a free Wine slot: scripts/wine-slot.py BITS COMMAND [ARGS...]

scripts/wine-start.sh prepares several slots of a width, each a Wine prefix with its own
wineserver and X display, so that window tests run side by side without meeting each other's
windows, focus or files. This takes the first free slot (a lock file per slot), runs the command
with OVRA_WINE_SLOT naming it (scripts/wine-env.sh then picks that slot's prefix and display),
and frees the slot when the command ends. Where no slots were prepared, the commands take turns
in the base prefix. OVRA_WINE_SLOTTED says that the question was asked, so that the command's own
helpers (a script that runs several programs) do not ask it again.

The lock is held here, never by the command: Wine's background processes inherit the open files
of the programs they start and would otherwise keep a slot taken after its test ended.
"""
import fcntl
import os
import signal
import subprocess
import sys
import time


def main():
    bits, command = sys.argv[1], sys.argv[2:]
    root = os.environ.get('OVRA_WINE_ROOT') or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'build', 'wine')
    try:
        with open(os.path.join(root, f'slots{bits}')) as f:
            count = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        count = 0
    if os.environ.get('OVRA_WINE_SLOTTED'):
        os.execvp(command[0], command)
    # Without slots, the programs of a width take turns in the base prefix: windows of two tests
    # on one display would meet.
    names = [f'slot{bits}.{slot}.lock' for slot in range(count)] or [f'base{bits}.lock']
    os.makedirs(root, exist_ok=True)

    held = None
    while held is None:
        for slot, name in enumerate(names):
            fd = os.open(os.path.join(root, name), os.O_RDWR | os.O_CREAT, 0o644)
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                os.close(fd)
                continue
            held = slot
            break
        else:
            time.sleep(0.05)

    env = dict(os.environ, OVRA_WINE_SLOTTED='1')
    if count:
        env['OVRA_WINE_SLOT'] = str(held)
    child = subprocess.Popen(command, env=env)  # the lock's descriptor is not inherited

    # A test runner that times a test out stops this process: the command goes with it.
    def forward(signum, _frame):
        child.send_signal(signum)
    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, forward)
    while True:
        try:
            code = child.wait()
            break
        except InterruptedError:
            continue
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == '__main__':
    main()
