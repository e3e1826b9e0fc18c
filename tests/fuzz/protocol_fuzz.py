#!/usr/bin/env python3
"""Feeds the engine random sessions that mix valid and broken commands, in xboard protocol 1,
protocol 2 and UCI, with either search, and fails on a crash, a hang, a non-zero exit or any
text on standard error (where the sanitizers report). Meant for the sanitizer build.

Usage: protocol_fuzz.py ENGINE --seeds S1,S2,... [--sessions N] [--workers W]
           N sessions (default 25) from each seed, W seeds at a time: the same input every run.
       protocol_fuzz.py ENGINE --seconds T [--workers W] [--seed S]
           W workers (default 1) for T seconds, from seed S or a random one that is printed.
A failing session is written to tarvik-fuzz-failure-SEED.in in the temporary directory, ready to
replay with ENGINE < that file.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

SESSION_TIMEOUT = 60  # seconds; every search in a session is kept far shorter than this

FILES = "abcdefgh"
PIECES = "PNBRQKpnbrqk"
# The tests' Syzygy tables, and endings they hold or reach by a capture.
TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "syzygy")
ENDINGS = ["3r3k/8/8/8/8/8/8/3Q2K1 w - - 0 1", "3k4/8/8/8/8/8/3P4/2K5 w - - 0 1",
           "8/8/8/8/8/8/1k6/Q3K3 b - - 0 1", "8/8/8/4k3/8/8/8/R3K3 w - - 90 100"]


def square(r):
    return r.choice(FILES) + str(r.randint(1, 8))


def move_text(r):
    text = square(r) + square(r)
    if r.random() < 0.2:
        text += r.choice("qrbnQRBNkx")
    return text


def queens_fen(r):
    """A legal-looking position with 7 to 9 queens a side, where every search explodes."""
    cells = [""] * 64
    for piece, count in (("K", 1), ("k", 1), ("Q", r.randint(7, 9)), ("q", r.randint(7, 9))):
        for _ in range(count):
            cells[r.choice([i for i in range(64) if not cells[i]])] = piece
    ranks = []
    for row in range(8):
        text, empty = "", 0
        for cell in cells[row * 8:row * 8 + 8]:
            if cell:
                text += (str(empty) if empty else "") + cell
                empty = 0
            else:
                empty += 1
        ranks.append(text + (str(empty) if empty else ""))
    return "/".join(ranks) + " " + r.choice("wb") + " - - 0 1"


CHESS960_FENS = [
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
    "r1kr4/8/8/8/8/8/8/R1KR4 w DAda - 0 1",
    "4r1kr/8/8/8/8/8/8/4R1KR w KQkq - 0 1",
    "1r3kr1/8/8/8/8/8/8/1R3KR1 w GBgb - 0 1",
    "4k3/8/8/8/8/8/8/rR3K2 w B - 0 1",
]


def chess960_fen(r):
    """A Chess960 record: one of the table's, or a random start whose castling field may name
    rooks that are not there."""
    if r.random() < 0.5:
        return r.choice(CHESS960_FENS)
    back = list("RNBQKBNR")
    r.shuffle(back)
    rank = "".join(back)
    rights = r.choice(["KQkq", "HAha", "-", "K", "Qk", "ABab", "HH", "Ee", "kq"])
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1" % (rank.lower(), rank, rights)


def fen(r):
    """A FEN record: usually well formed (not always playable), sometimes broken, sometimes full
    of queens, sometimes Chess960's."""
    if r.random() < 0.1:
        return queens_fen(r)
    if r.random() < 0.1:
        return chess960_fen(r)
    ranks = []
    for _ in range(8):
        cells, count = "", 0
        while count < 8:
            if r.random() < 0.5:
                step = r.randint(1, 8 - count)
                cells += str(step)
                count += step
            else:
                cells += r.choice(PIECES) if r.random() < 0.3 else r.choice("Pp")
                count += 1
        ranks.append(cells)
    if r.random() < 0.6:
        ranks[0] = "4k3"
        ranks[7] = "4K3"
    broken = r.random()
    if broken < 0.1:
        ranks = ranks[:7]                  # seven ranks
    elif broken < 0.2:
        ranks[3] += "1"                    # nine files
    elif broken < 0.25:
        ranks[2] = "x7"                    # no such piece
    fields = ["/".join(ranks), r.choice(["w", "b", "w", "b", "x"]),
              r.choice(["KQkq", "-", "Kq", "Z", "HAha", "Gb"]), r.choice(["-", square(r), "e3", "d6"]),
              str(r.choice([0, 5, 99, 100, -3, 2**40])), str(r.randint(1, 80))]
    return " ".join(fields[: r.randint(1, 6)])


def junk(r):
    alphabet = "abcxyz019 -:./\t\r" + "".join(chr(c) for c in range(0x80, 0x86))
    return "".join(r.choice(alphabet) for _ in range(r.randint(0, 30)))


def xboard_line(r, protocol2):
    small = [
        "new", "force", "go", "white", "black", "post", "nopost", "random", "hard", "easy",
        "?", "xboard", "whisper", "resign", "result 1-0 {White mates}", "result *",
        "result 1/2-1/2 {Draw}", "time %d" % r.randint(-500, 30000), "otim %d" % r.randint(0, 30000),
        "level %d %d %s" % (r.randint(0, 60), r.randint(0, 5), r.choice(["0", "0.5", "2", "1.25"])),
        "level 40 0:30 0", "sd %d" % r.randint(1, 4), "st 0.%d" % r.randint(1, 3),
        "setboard " + fen(r), "edit", "perft %d" % r.randint(0, 2), "divide 1", "eval",
        move_text(r), move_text(r), "e2e4", "e7e5", "g1f3", "b8c6", "", junk(r),
        "x" * r.randint(400, 700),
    ]
    newer = [
        "protover 2", "ping %d" % r.randint(0, 99), "ping", "ping x", "usermove " + move_text(r),
        "usermove", "undo", "remove", "analyze", "exit", ".", "accepted ping", "rejected nps",
        "computer", "name Someone", "rating 2000 1800", "ics -", "draw", "hint", "bk",
        "nps 1000", "memory 64", "cores 2", "cores 0", "cores 4", "option Foo=1", "variant normal", "variant suicide",
        "setboard", "option Search=modern", "option Search=classic", "option Search=Modern",
        "exclude " + move_text(r), "exclude all", "include " + move_text(r), "include all",
        "exclude", "option MultiPV=%d" % r.randint(0, 4), "option BookFile=/nonexistent.bin",
        "option BookFile=", "egtpath syzygy " + TABLES, "egtpath syzygy /nonexistent",
        "egtpath syzygy", "egtpath nalimov /x", "egtpath syzygy " + TABLES + ":" + TABLES,
        "option SyzygyProbeDepth=%d" % r.randint(0, 101), "option Syzygy50MoveRule=%d" % r.randint(0, 2),
        "setboard " + r.choice(ENDINGS),
        "option BookFile=",
        "variant fischerandom", "variant fischerandom", "O-O", "O-O-O", "usermove O-O",
        "usermove O-O-O", "e1h1", "e1a1",
    ]
    broken = ["level x y z", "level", "time", "time abc", "otim", "protover", "protover x"]
    if protocol2:
        # Protocol 2 refuses malformed limits; protocol 1 would read them as "no limit".
        broken += ["sd -1", "sd x", "st x", "st -2"]
    pool = small + newer + broken
    line = r.choice(pool)
    if line == "edit":
        body = [r.choice(["#", "c", r.choice(PIECES) + square(r), junk(r), "Kz9"])
                for _ in range(r.randint(0, 8))]
        return "\n".join(["edit"] + body + ["."])
    return line


def uci_line(r):
    moves = " ".join(r.choice([move_text(r), "e2e4", "e7e5", "g1f3", "0000"])
                     for _ in range(r.randint(0, 6)))
    clocks = "wtime %d btime %d winc %d binc %d" % (
        r.randint(0, 3000), r.randint(0, 3000), r.randint(0, 100), r.randint(0, 100))
    pool = [
        "isready", "ucinewgame", "uci", "stop", "ponderhit", "debug on",
        "position startpos", "position startpos moves " + moves,
        "position fen " + fen(r), "position fen " + fen(r) + " moves " + moves,
        "position", "position fen", "position sideways", "position startpos e2e4",
        "go depth %d" % r.randint(1, 4), "go movetime %d" % r.randint(0, 150), "go " + clocks,
        "go %s movestogo %d" % (clocks, r.randint(1, 40)), "go infinite", "go",
        "go wtime -5", "go depth", "go depth 0", "go movetime x", "go nodes 100",
        "setoption name OwnBook value false", "setoption name OwnBook value true",
        "setoption name Hash value 1", "setoption name hash value 2", "setoption",
        "setoption name Threads value 3", "setoption name threads value 0",
        "setoption name Search value modern", "setoption name Search value classic",
        "setoption name search value MODERN", "", junk(r), "y" * r.randint(400, 700),
        "go ponder " + clocks, "go mate %d" % r.randint(0, 3), "go nodes %d" % r.randint(0, 3000),
        "go searchmoves %s %s depth 3" % (move_text(r), move_text(r)), "go searchmoves",
        "setoption name MultiPV value %d" % r.randint(0, 5), "setoption name Ponder value true",
        "setoption name UCI_ShowWDL value true", "setoption name BookFile value /nonexistent.bin",
        "setoption name BookFile value <empty>", "setoption name SyzygyPath value " + TABLES,
        "setoption name SyzygyPath value /nonexistent", "setoption name SyzygyPath value <empty>",
        "setoption name SyzygyPath value", "setoption name SyzygyProbeDepth value %d" % r.randint(0, 101),
        "setoption name Syzygy50MoveRule value %s" % r.choice(["true", "false", "maybe"]),
        "position fen " + r.choice(ENDINGS), "position fen " + r.choice(ENDINGS) + " moves " + moves,
        "setoption name BookFile value <empty>",
        "setoption name UCI_Chess960 value true", "setoption name UCI_Chess960 value true",
        "setoption name UCI_Chess960 value false", "position startpos moves e1h1 e8a8",
        "position fen %s moves %s" % (chess960_fen(r), moves),
    ]
    return r.choice(pool)


def session(r):
    kind = r.choice(["xboard1", "xboard2", "uci"])
    if kind == "uci":
        lines = ["uci"] + [uci_line(r) for _ in range(r.randint(1, 40))]
        lines.append(r.choice(["stop", "quit", ""]))
    else:
        lines = ["xboard"] + (["protover 2"] if kind == "xboard2" else [])
        lines += ["sd 3", "st 0.1"]
        lines += [xboard_line(r, kind == "xboard2") for _ in range(r.randint(1, 40))]
        lines.append(r.choice(["exit", "quit", ""]))
    text = "\n".join(lines) + "\n"
    # Cut the input into pieces so that some lines arrive while the engine searches.
    cuts = sorted(r.sample(range(len(text)), min(len(text), r.randint(0, 6))))
    pieces, last = [], 0
    for cut in cuts + [len(text)]:
        pieces.append(text[last:cut])
        last = cut
    return text, pieces


def run(engine, pieces, pause):
    with tempfile.TemporaryDirectory() as scratch:
        process = subprocess.Popen([engine], cwd=scratch, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

        def feed():
            try:
                for piece in pieces:
                    process.stdin.write(piece.encode("latin-1"))
                    process.stdin.flush()
                    time.sleep(pause)
                process.stdin.close()
            except (BrokenPipeError, OSError, ValueError):
                pass

        errors = []
        reader = threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)
        writer = threading.Thread(target=feed, daemon=True)
        reader.start()
        writer.start()
        try:
            process.wait(timeout=SESSION_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return "hang: no exit within %d seconds" % SESSION_TIMEOUT
        writer.join()
        reader.join()
        errors = errors[0] if errors else b""
        if process.returncode != 0:
            return "exit status %d\n%s" % (process.returncode, errors.decode("latin-1"))
        if errors:
            return "standard error:\n" + errors.decode("latin-1")
        return None


def fuzz(engine, seed, sessions=None, deadline=None):
    """Runs sessions from `seed` until `sessions` are done or `deadline` (monotonic) passes;
    returns (sessions run, failure message or None)."""
    r = random.Random(seed)
    done = 0
    while (sessions is None or done < sessions) and (deadline is None or time.monotonic() < deadline):
        text, pieces = session(r)
        failure = run(engine, pieces, pause=r.choice([0, 0.01, 0.05]))
        done += 1
        if failure:
            path = os.path.join(tempfile.gettempdir(), "tarvik-fuzz-failure-%d.in" % seed)
            with open(path, "w", encoding="latin-1") as out:
                out.write(text)
            return done, "seed %d, session %d: %s\ninput written to %s" % (seed, done, failure, path)
    return done, None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("engine")
    parser.add_argument("--seeds", help="comma-separated seeds, each run for --sessions sessions")
    parser.add_argument("--sessions", type=int, default=25)
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--workers", type=int, default=1)
    parser.add_argument("--seed", type=int)
    args = parser.parse_args()
    if (args.seeds is None) == (args.seconds is None):
        parser.error("give either --seeds or --seconds")
    engine = os.path.abspath(args.engine)
    if args.seeds is not None:
        jobs = [(int(seed), args.sessions, None) for seed in args.seeds.split(",")]
    else:
        first = args.seed if args.seed is not None else random.SystemRandom().randrange(2**31)
        print("protocol fuzz: seed %d, %d workers, %g seconds" % (first, args.workers, args.seconds),
              flush=True)
        deadline = time.monotonic() + args.seconds
        jobs = [(first + worker, None, deadline) for worker in range(args.workers)]
    results = [None] * len(jobs)

    def work(index):
        seed, sessions, deadline = jobs[index]
        results[index] = fuzz(engine, seed, sessions, deadline)

    workers = max(1, args.workers)
    for start in range(0, len(jobs), workers):
        threads = [threading.Thread(target=work, args=(i,))
                   for i in range(start, min(start + workers, len(jobs)))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    total = sum(done for done, _ in results)
    failures = [failure for _, failure in results if failure]
    for failure in failures:
        print("protocol fuzz: " + failure)
    print("protocol fuzz: %d sessions from seeds %s, %s" % (
        total, ",".join(str(seed) for seed, _, _ in jobs),
        "%d failed" % len(failures) if failures else "no failure"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
