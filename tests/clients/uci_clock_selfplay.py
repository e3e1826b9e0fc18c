#!/usr/bin/env python3
"""Measures how Tarvik keeps its time in UCI: two engine processes play each other while this
script keeps both clocks as a GUI would (wall time from "go" to "bestmove", increment added
after each move). Prints the lowest clock each side reached; fails if one runs out or if an
engine reports an error (a move it played that the other does not accept as legal).

With --ponder each engine ponders as a GUI lets it: after "bestmove X ponder Y" it searches the
position after Y with "go ponder" while the other thinks, then gets "ponderhit" when Y is played
(its clock runs from then) or "stop" (its answer is dropped) and the real position.

Usage: uci_clock_selfplay.py [--search classic|modern] [--threads N] [--option NAME=VALUE]...
       [--ponder] ENGINE [PLIES] [BASE_MS] [INC_MS]
       (default 200 plies, 10 s + 0.1 s; each --option is set in both engines)
"""
import os
import subprocess
import sys
import tempfile
import time


def start(engine, directory, options):
    process = subprocess.Popen(engine, cwd=directory, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True, bufsize=1)
    process.stdin.write("uci\n")
    while process.stdout.readline().strip() != "uciok":
        pass
    for option in options:
        name, value = option.split("=", 1)
        process.stdin.write("setoption name %s value %s\n" % (name, value))
    return process


def read_bestmove(process, ply):
    """The engine's next "bestmove" line, or None (reported) when it ends or reports an error."""
    while True:
        line = process.stdout.readline()
        if not line:
            print("the engine ended at ply %d" % ply)
            return None
        line = line.strip()
        if line.startswith("info string Error"):
            print("ply %d: %s" % (ply, line))
            return None
        if line.startswith("bestmove"):
            return line


def position(moves):
    return "position startpos%s\n" % (" moves " + " ".join(moves) if moves else "")


def go_words(clock, inc):
    return "wtime %d btime %d winc %d binc %d" % (clock[0] * 1000, clock[1] * 1000, inc * 1000,
                                                  inc * 1000)


def main():
    args = sys.argv[1:]
    search, options, ponder = [], [], False
    while args and args[0] in ("--search", "--threads", "--option", "--ponder"):
        if args[0] == "--ponder":
            ponder, args = True, args[1:]
            continue
        if len(args) < 2:
            sys.exit(__doc__)
        if args[0] == "--option":
            options.append(args[1])
        else:
            search += args[:2]
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    engine = [os.path.abspath(args[0])] + search
    plies = int(args[1]) if len(args) > 1 else 200
    base = (int(args[2]) if len(args) > 2 else 10000) / 1000
    inc = (int(args[3]) if len(args) > 3 else 100) / 1000
    with tempfile.TemporaryDirectory() as directory:
        engines = [start(engine, directory, options), start(engine, directory, options)]
        clock, lowest, moves = [base, base], [base, base], []
        pondered = [None, None]  # the reply each engine ponders on
        hits = misses = 0
        for ply in range(plies):
            side = ply % 2
            process = engines[side]
            if pondered[side] is not None and moves[-1] == pondered[side]:
                hits += 1
                process.stdin.write("ponderhit\n")
            else:
                if pondered[side] is not None:
                    misses += 1
                    process.stdin.write("stop\n")
                    if read_bestmove(process, ply) is None:
                        return 1
                process.stdin.write(position(moves))
                process.stdin.write("go %s\n" % go_words(clock, inc))
            pondered[side] = None
            began = time.monotonic()
            line = read_bestmove(process, ply)
            if line is None:
                return 1
            clock[side] -= time.monotonic() - began
            if clock[side] < 0:
                print("lost on time at ply %d" % ply)
                return 1
            lowest[side] = min(lowest[side], clock[side])
            clock[side] += inc
            words = line.split()
            if words[1] == "0000":
                break
            moves.append(words[1])
            if ponder and len(words) == 4 and words[2] == "ponder":
                pondered[side] = words[3]
                process.stdin.write(position(moves + [words[3]]))
                process.stdin.write("go ponder %s\n" % go_words(clock, inc))
        for process in engines:
            process.stdin.write("quit\n")
            process.stdin.flush()
            if process.wait() != 0:
                print("an engine ended with status %d" % process.returncode)
                return 1
    print("%d plies; lowest clocks %.3f s and %.3f s" % (len(moves), lowest[0], lowest[1]))
    if ponder:
        print("ponder hits %d, misses %d" % (hits, misses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
