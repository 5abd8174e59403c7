#!/usr/bin/env python3
"""Runs a program as its own foreground job, the way an interactive shell
would: in a new process group that owns the terminal, so that the keyboard's
interrupt key reaches the program alone and not the shell that waits for it.

Usage: foreground_job.py PROGRAM [ARG...]  (execs PROGRAM; the process id stays)
"""

import os
import signal
import sys

os.setpgid(0, 0)
# Taking the terminal from the shell's group is a write to its settings.
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
os.tcsetpgrp(sys.stdin.fileno(), os.getpgrp())
for ignored_by_python in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
    signal.signal(ignored_by_python, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])
