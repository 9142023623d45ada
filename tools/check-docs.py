#!/usr/bin/python3
"""Checks the Markdown files against the tree and the build.

    tools/check-docs.py [--web DIR]

Every relative link and picture in the tracked Markdown files must name a file or
folder that exists, and a #fragment a heading of its target. The level count and the
version the docs quote must be the ones the code gives (LevelCount in
src/play/level_record.h, project() in CMakeLists.txt). With --web, the page's download
figures the docs quote must be the one `make web` prints for the page built in DIR: its
files, each compressed by gzip -9, together in KiB, rounded down. Prints one line for each mismatch and
exits 1 when there is any.
"""

import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                "eighteen", "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
problems = []


def problem(path, line, message):
    problems.append(f"{path.relative_to(ROOT)}:{line}: {message}")


def as_number(word):
    """A count written in digits or in English words below a hundred, else None."""
    if word.isdigit():
        return int(word)
    word = word.lower()
    if word in NUMBER_WORDS:
        return NUMBER_WORDS.index(word)
    tens, _, ones = word.partition("-")
    if tens in TENS[2:] and (not ones or ones in NUMBER_WORDS[1:10]):
        return TENS.index(tens) * 10 + (NUMBER_WORDS.index(ones) if ones else 0)
    return None


def markdown_files():
    names = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard", "*.md"],
                           cwd=ROOT, check=True, capture_output=True, text=True).stdout.split("\0")
    return [ROOT / name for name in names if name and (ROOT / name).is_file()]


def prose_lines(path):
    """(line number, text) outside fenced code, with inline code spans blanked."""
    fenced = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield number, re.sub(r"`[^`]*`", lambda m: " " * len(m.group(0)), line)


def anchors(path):
    """The fragments GitHub gives the headings of a Markdown file."""
    found = set()
    for _, line in prose_lines(path):
        heading = re.match(r"#+\s+(.*?)\s*#*$", line)
        if heading:
            text = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower())
            found.add(text.replace(" ", "-"))
    return found


def check_links(path):
    for number, line in prose_lines(path):
        for target in re.findall(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)", line):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # http:, https:, mailto:
            file_part, _, fragment = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                problem(path, number, f"the link {target} names nothing: no {linked.relative_to(ROOT)}"
                        if linked.is_relative_to(ROOT) else f"the link {target} leaves the tree")
            elif fragment and linked.suffix == ".md" and fragment not in anchors(linked):
                problem(path, number, f"the link {target}: {linked.name} has no heading #{fragment}")


def check_facts(path, level_count, version):
    for number, line in prose_lines(path):
        for word in re.findall(r"(?<![\d,])\b([A-Za-z]+(?:-[a-z]+)?|\d+)\s+(?:built-in\s+)?levels\b", line):
            count = as_number(word)
            if count is not None and count != level_count:
                problem(path, number, f"counts {word} levels; LevelCount is {level_count}")
        for quoted in re.findall(r"\bkulibrix_(\d+(?:\.\d+)+)[_.]", line):
            if quoted != version:
                problem(path, number, f"names version {quoted}; project() is at {version}")


def check_sizes(paths, web):
    """The download the docs quote, against the figure build-page.sh prints: the page's
    files, each compressed by gzip -9, together in KiB rounded down."""
    files = sorted(p for p in web.iterdir() if p.is_file())
    if not files:
        sys.exit(f"check-docs: no page in {web} (make web builds it)")
    total = sum(len(subprocess.run(["gzip", "-9c", str(f)], check=True, capture_output=True).stdout)
                for f in files) // 1024
    patterns = [r"(\d+) KiB to download", r"as a server sends them: (\d+) KiB",
                r"\| Size, compressed \|[^|]*\| (\d+) KiB \|"]
    for path in paths:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for pattern in patterns:
                for match in re.finditer(pattern, line.replace("`", "")):
                    if int(match.group(1)) != total:
                        problem(path, number, f"says {match.group(0)!r}; make web prints {total} KiB gzipped")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", type=pathlib.Path, help="the page as make web builds it (build/web)")
    args = parser.parse_args()
    record = (ROOT / "src/play/level_record.h").read_text()
    level_count = int(re.search(r"constexpr int LevelCount = (\d+);", record).group(1))
    version = re.search(r"^project\(Kulibrix VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M).group(1)
    paths = markdown_files()
    for path in paths:
        check_links(path)
        check_facts(path, level_count, version)
    if args.web:
        check_sizes(paths, args.web.resolve())
    for line in problems:
        print(line)
    what = "links, level counts and versions" + (", page sizes" if args.web else "")
    print(f"check-docs: {len(problems)} problem(s) in the {what} of {len(paths)} Markdown files")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
