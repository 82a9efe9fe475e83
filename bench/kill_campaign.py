#!/usr/bin/env python3
"""kill -9 at random moments while the real program captures copies and compacts its history.

Each trial starts the program on a private X server (Xvfb, started here) in a home of its own
(ten trials share one, so the history grows and compactions come), copies texts with xclip --
short ones and ones of about a megabyte, which fill the journal past its 4 MiB mark -- and ends
the program with SIGKILL at a random moment. Then history.plist must load with Python's
plistlib, and the history the program's own loader makes of the files (stashwell-history-dump)
must hold every copy made more than 1.2 s before the kill.

  bench/kill_campaign.py [--trials 100] [--build build/RelWithDebInfo] [--seed 1]

Prints each trial that did not hold, then the count of those that did.
"""
import argparse
import json
import os
import plistlib
import random
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRUSTED_AGE = 1.2


class Home:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="stashwell-kill-")
        for folder in ("data", "config", "cache", "runtime"):
            os.makedirs(os.path.join(self.dir.name, folder), mode=0o700)

    def path(self, folder):
        return os.path.join(self.dir.name, folder)

    def environment(self, display):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(DISPLAY=display, HOME=self.dir.name, XDG_DATA_HOME=self.path("data"),
                   XDG_CONFIG_HOME=self.path("config"), XDG_CACHE_HOME=self.path("cache"),
                   XDG_RUNTIME_DIR=self.path("runtime"))
        return env

    def store_file(self, name):
        return os.path.join(self.path("data"), "Pastehold", name)


def start_x_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb named no display")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def run(arguments, env, timeout=10, stdin=None):
    return subprocess.run(arguments, env=env, input=stdin, capture_output=True, timeout=timeout)


def wait_for_window(pid, env, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env).stdout.strip():
            return True
        time.sleep(0.1)
    return False


class Copier:
    """Owns the clipboard through xclip, one copy at a time."""

    def __init__(self, env):
        self.env = env
        self.owner = None

    def copy(self, text):
        data = text.encode()
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                 env=self.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(data)
        owner.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                if run(["xclip", "-o", "-selection", "clipboard"], self.env).stdout == data:
                    break
            except subprocess.TimeoutExpired:
                pass
            time.sleep(0.01)
        self.end(keep=owner)
        self.owner = owner
        return time.monotonic()

    def end(self, keep=None):
        # The previous owner exits once it has lost the selection; make sure of it.
        if self.owner is not None and self.owner is not keep:
            self.owner.kill()
            self.owner.wait()
            self.owner = None


def trial(number, home, display, program, dump, rng):
    env = home.environment(display)
    problems = []
    history_path = home.store_file("history.plist")
    inode_before = os.stat(history_path).st_ino if os.path.exists(history_path) else None
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    copier = Copier(env)
    copies = []
    try:
        if not wait_for_window(process.pid, env):
            return ["the panel did not show"], False
        time.sleep(1.0)
        count = rng.randint(4, 12)
        kill_at = time.monotonic() + rng.uniform(0.2, count * 0.5 + 1.5)
        for index in range(count):
            if time.monotonic() >= kill_at:
                break
            size = rng.randint(600_000, 1_300_000) if rng.random() < 0.35 else rng.randint(5, 200)
            text = "copy %d-%d %08x " % (number, index, rng.getrandbits(32)) + "x" * size
            copies.append((text[:64], copier.copy(text)))
            pause_until = time.monotonic() + rng.uniform(0.05, 0.7)
            while time.monotonic() < min(pause_until, kill_at):
                time.sleep(0.01)
        while time.monotonic() < kill_at:
            time.sleep(0.01)
        killed_at = time.monotonic()
        process.send_signal(signal.SIGKILL)
        process.wait()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        copier.end()

    if os.path.exists(history_path):
        try:
            with open(history_path, "rb") as file:
                if not isinstance(plistlib.load(file), list):
                    problems.append("history.plist does not hold a list")
        except Exception as error:  # any failure to read it is the finding
            problems.append("plistlib cannot read history.plist: %s" % error)
    loaded = run([dump, home.path("data")], env, timeout=60)
    if loaded.returncode != 0:
        problems.append("the history did not load: %s" % loaded.stderr.decode())
    texts = {json.loads(line)["text"] for line in loaded.stdout.decode().splitlines()}
    for head, copied_at in copies:
        if killed_at - copied_at > TRUSTED_AGE and head not in texts:
            problems.append("lost a copy made %.2f s before the kill: %s" %
                            (killed_at - copied_at, head))
    compacted = os.path.exists(history_path) and os.stat(history_path).st_ino != inode_before
    return problems, compacted


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "RelWithDebInfo"))
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    program = os.path.join(arguments.build, "src", "app", "stashwell")
    dump = os.path.join(arguments.build, "bench", "stashwell-history-dump")
    for needed in (program, dump):
        if not os.access(needed, os.X_OK):
            sys.exit("not built: %s" % needed)
    rng = random.Random(arguments.seed)
    server, display = start_x_server()
    held = 0
    compactions = 0
    set_aside = 0
    home = None
    try:
        for number in range(arguments.trials):
            if number % 10 == 0:
                if home is not None:
                    set_aside += count_set_aside(home)
                home = Home()
            problems, compacted = trial(number, home, display, program, dump, rng)
            compactions += compacted
            if problems:
                print("trial %d: %s" % (number, "; ".join(problems)), flush=True)
            else:
                held += 1
        set_aside += count_set_aside(home)
    finally:
        server.terminate()
        server.wait()
    print("kill -9 campaign: %d of %d trials held (history.plist read by plistlib, nothing "
          "older than %.1f s lost after load); %d trials rewrote history.plist; %d journals "
          "set aside" % (held, arguments.trials, TRUSTED_AGE, compactions, set_aside))
    return 0 if held == arguments.trials else 1


def count_set_aside(home):
    folder = os.path.join(home.path("data"), "Pastehold")
    if not os.path.isdir(folder):
        return 0
    return sum(1 for name in os.listdir(folder) if ".unreadable-" in name)


if __name__ == "__main__":
    sys.exit(main())
