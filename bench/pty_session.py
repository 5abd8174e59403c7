"""A program on a pseudo-terminal of its own that nobody draws, for timing it
without a terminal emulator's work: what it sends is read as it comes and
looked through for a text, and keys are written to it as a terminal would."""

import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

ROWS, COLS = 25, 80
TIMEOUT_SECONDS = 10


def environment(term, **more):
    """The environment the programs run in: TERM and a UTF-8 locale, and
    nothing that would change the Esc delay or the size."""
    env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE", "ESCDELAY", "LINES", "COLUMNS")}
    env.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8", **more)
    return env


class Session:
    def __init__(self, command, env, cwd):
        self.command = command
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env, cwd=cwd,
                                        start_new_session=True)
        os.close(slave)
        self.master = master
        self.tail = b""  # the end of what came, as long as the text looked for

    def _read(self, timeout):
        """What comes within timeout seconds; b"" when nothing came, None once
        the program has ended."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            return os.read(self.master, 65536) or None
        except OSError:  # the program ended and its terminal with it
            return None

    def wait_for(self, text):
        """The time at which text has come out of the terminal, counted from
        what came since the last wait."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while text not in self.tail:
            chunk = self._read(max(0, deadline - time.monotonic()))
            if chunk is None or time.monotonic() > deadline:
                raise RuntimeError("%s showed no %r; it sent %r" % (self.command[0], text, self.tail))
            self.tail = self.tail[-len(text):] + chunk
        at = time.monotonic()
        self.tail = b""
        return at

    def wait_for_output(self):
        """The time at which the next bytes have come out of the terminal."""
        if not self._read(TIMEOUT_SECONDS):
            raise RuntimeError("%s sent nothing" % self.command[0])
        self.tail = b""
        return time.monotonic()

    def settle(self, quiet=0.05):
        """Reads until nothing has come for quiet seconds."""
        while self._read(quiet):
            pass
        self.tail = b""

    def send(self, data):
        """Writes data as typed; returns the time it was written."""
        at = time.monotonic()
        os.write(self.master, data)
        return at

    def close(self):
        """Asks the program to end, reads what it sends on its way out and
        waits for it."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        while self._read(TIMEOUT_SECONDS):
            pass
        self.process.wait()
        os.close(self.master)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
