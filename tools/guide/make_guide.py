#!/usr/bin/env python3
"""Writes the level guide, docs/levels.md, and its pictures in docs/levels/.

For each level it runs kulibrix_guide, which plays the level's fastest sequence
through the play screen and saves its frames, then turns them with ImageMagick into
the first frame at twice the size (whole pixels), a thumbnail for the README and an
animation. Every output is a function of the game's code and tools/solver/fastest.txt
alone: the PNGs carry no dates, the GIFs no timestamps.

    tools/guide/make_guide.py GUIDE_TOOL [--jobs N]

Run it from the project's root; `make guide` builds the tool and runs it.
"""

import argparse
import concurrent.futures
import pathlib
import re
import shutil
import subprocess
import sys

FASTEST = pathlib.Path("tools/solver/fastest.txt")
GUIDE = pathlib.Path("docs/levels.md")
PICTURES = pathlib.Path("docs/levels")
WORK = pathlib.Path("build/guide")
# The level count as the game's level record gives it.
LEVELS = int(re.search(r"constexpr int LevelCount = (\d+);",
                       pathlib.Path("src/play/level_record.h").read_text()).group(1))
BUDGET_BYTES = 8_000_000  # all the guide's pictures together

SAMPLE_MS = 85          # game time between two frames of an animation (kulibrix_guide)
LAST_FRAME_CS = 100     # the completion banner stays a second longer before the loop
ARROWS = {"U": "↑", "L": "←", "R": "→", "D": "↓"}
PNG = ["-strip", "-define", "png:exclude-chunks=date,time"]


def fail(message):
    sys.exit(f"make_guide: {message}")


def read_fastest(path):
    if not path.exists():
        fail(f"{path} is missing: `make fastest` writes it "
             "(the solver's fastest search, tools/solver/README.md)")
    levels = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split()
        try:
            index, moves, time_ms, status, bound_ms = fields
            entry = {"moves": moves, "time_ms": int(time_ms), "status": status,
                     "bound_ms": int(bound_ms)}
            index = int(index)
        except ValueError:
            fail(f"{path}:{number}: expected 'INDEX MOVES TIME_MS proven|known BOUND_MS'")
        if status not in ("proven", "known") or set(moves) - set(ARROWS):
            fail(f"{path}:{number}: expected moves of U, L, R, D and 'proven' or 'known'")
        levels[index] = entry
    missing = [i for i in range(LEVELS) if i not in levels]
    if missing:
        fail(f"{path} has no sequence for level index {', '.join(map(str, missing))}")
    return levels


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(map(str, command[:3]))} ...: {result.stderr.strip()}")
    return result.stdout


def gif_delays(count):
    """Centiseconds per frame, rounded so that the running total keeps game time."""
    at = [(SAMPLE_MS * k + 5) // 10 for k in range(count + 1)]
    delays = [b - a for a, b in zip(at, at[1:])]
    delays[-1] = LAST_FRAME_CS
    return delays


def animation_palette(frames, work, frequent=160, count=255):
    """A palette for the whole animation, most used colours first: the `frequent`
    colours that cover the most pixels of the frames together (the floor, the walls,
    the repeated balls), then ImageMagick's own choice for all the others (the sprites
    seen once, such as the clock). One entry stays free for the transparency that
    optimising the frames adds."""
    histogram = run(["convert", *frames, "-append", "-format", "%c", "histogram:info:-"])
    counted = []
    for line in histogram.splitlines():
        match = re.match(r"\s*(\d+):.*#([0-9A-Fa-f]{6})", line)
        if match:
            counted.append((-int(match.group(1)), match.group(2).upper()))
    ranked = [tuple(int(v[i:i + 2], 16) for i in (0, 2, 4)) for _, v in sorted(counted)]
    palette, rest = ranked[:frequent], ranked[frequent:]
    if rest:
        others = work / "others.ppm"
        write_palette(others, rest)
        chosen = run(["convert", others, "+dither", "-colors", str(count - frequent), "-unique-colors", "txt:-"])
        palette += [tuple(int(v[i:i + 2], 16) for i in (0, 2, 4))
                    for v in re.findall(r"#([0-9A-Fa-f]{6})", chosen)]
    return palette[:count]


def write_palette(path, colours):
    """A one-row binary PPM of the colours, for ImageMagick's -remap."""
    path.write_bytes(f"P6 {len(colours)} 1 255\n".encode() + bytes(c for colour in colours for c in colour))


def make_level(tool, index, entry):
    work = WORK / f"level_{index + 1:02d}"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    fields = run([tool, str(index), entry["moves"], str(work)]).split()
    measured = {fields[i]: int(fields[i + 1]) for i in range(0, len(fields), 2)}

    name = PICTURES / f"level_{index + 1:02d}"
    first = work / "first.bmp"
    run(["convert", first, "-filter", "point", "-resize", "200%", *PNG, f"{name}.png"])
    # Half size: each 16-pixel cell becomes 8 whole pixels, so the wall grid stays even.
    run(["convert", first, "-scale", "50%", *PNG, f"{name}_small.png"])
    frames = []
    count = measured["samples"]
    for k, delay in enumerate(gif_delays(count)):
        frames += ["-delay", str(delay), work / f"frame_{k:04d}.bmp"]
    # One palette for the whole animation and no dithering, so that frames differ only
    # where something moved and the optimised frames stay small. It is made from the
    # first and the last frame so that the floor's gradient keeps every one of its
    # colours instead of posterising.
    palette = work / "palette.ppm"
    write_palette(palette, animation_palette([first, work / f"frame_{count - 1:04d}.bmp"], work))
    run(["convert", *frames, "+dither", "-remap", palette, "-layers", "Optimize", "-loop", "0", f"{name}.gif"])
    shutil.rmtree(work)
    return measured


def seconds(ms):
    return f"{ms / 1000:.3f} s"


def arrows(moves):
    letters = [ARROWS[m] for m in moves]
    return " ".join("".join(letters[i:i + 5]) for i in range(0, len(letters), 5))


def par_text(entry):
    if entry["status"] == "proven":
        return f"{seconds(entry['time_ms'])}, proven: no sequence clears the level faster"
    return (f"{seconds(entry['time_ms'])}, the fastest known; no sequence can be faster "
            f"than {seconds(entry['bound_ms'])}")


def write_guide(levels, measured):
    proven = sum(1 for e in levels.values() if e["status"] == "proven")
    lines = [
        f"# The {LEVELS} levels",
        "",
        "For every level: its first frame, its time limit, its par time (the time of the",
        "fastest sequence of moves the solver found) and that sequence, played out below it.",
        f"{proven} of the {LEVELS} par times are proven the fastest possible; for the others the",
        "guide gives the fastest time known and a lower bound that no sequence can beat.",
        "",
        "Par times follow the solver's timing: 301 ms plus one frame of 17 ms for each",
        "step, and 201 ms plus one frame for each marking (balls of one colour touching and",
        "vanishing) before the next move. The animations are the play screen's own frames,",
        "played with a clock that advances 17 ms a frame and the arrow keys held, one frame",
        f"in {SAMPLE_MS // 17} kept ({SAMPLE_MS} ms apart); where that replay clears the board at",
        "another time than the par time, the guide gives its time too.",
        "",
        "The arrows read left to right, in groups of five. Written by `make guide`",
        "(`tools/guide/`) from `tools/solver/fastest.txt`.",
        "",
        "| Level | Limit | Par time | Steps | Markings |",
        "|---:|---:|---|---:|---:|",
    ]
    for index in range(LEVELS):
        entry, got = levels[index], measured[index]
        status = ("proven" if entry["status"] == "proven"
                  else f"fastest known; none below {seconds(entry['bound_ms'])}")
        lines.append(f"| [{index + 1}](#level-{index + 1}) | {got['limit']} s | "
                     f"{seconds(entry['time_ms'])} ({status}) | {got['steps']} | {got['markings']} |")
    for index in range(LEVELS):
        entry, got = levels[index], measured[index]
        name = f"levels/level_{index + 1:02d}"
        lines += [
            "",
            f"## Level {index + 1}",
            "",
            f"![Level {index + 1}, its first frame]({name}.png)",
            "",
            f"- Time limit: {got['limit']} s",
            f"- Par time: {par_text(entry)}",
        ]
        if got["cleared_ms"] != entry["time_ms"]:
            lines.append(f"- Through the play screen's frames: clear after {seconds(got['cleared_ms'])}")
        lines += [
            f"- {got['steps']} steps, {got['markings']} markings",
            f"- Sequence: {arrows(entry['moves'])}",
            "",
            f"![Level {index + 1}, played]({name}.gif)",
        ]
    GUIDE.write_text("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Writes docs/levels.md and its pictures.")
    parser.add_argument("tool", help="the kulibrix_guide executable")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--fastest", type=pathlib.Path, default=FASTEST,
                        help=f"the sequences to show (default {FASTEST})")
    args = parser.parse_args()
    levels = read_fastest(args.fastest)
    tool = str(pathlib.Path(args.tool).resolve())

    shutil.rmtree(PICTURES, ignore_errors=True)
    PICTURES.mkdir(parents=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        jobs = {i: pool.submit(make_level, tool, i, levels[i]) for i in range(LEVELS)}
        measured = {i: job.result() for i, job in jobs.items()}
    write_guide(levels, measured)

    size = sum(p.stat().st_size for p in PICTURES.iterdir())
    print(f"make_guide: {GUIDE} and {LEVELS * 3} pictures in {PICTURES}/, {size / 1e6:.2f} MB")
    if size > BUDGET_BYTES:
        fail(f"the pictures take more than {BUDGET_BYTES / 1e6:.0f} MB: sample fewer frames "
             "or fewer colours")


if __name__ == "__main__":
    main()
