#!/usr/bin/python3
"""Generates the placeholder asset pack from manifest.py.

    generate.py --out PACK_DIR [--contact-sheet PNG] [--tray-sheet PNG] [--jobs N]
                [--only NAME ...] [--force]
    generate.py --list-outputs

Every file is written to a temporary name and renamed, so a pack never holds a half-written
file. The run is skipped when the pack's stamp matches the generator's sources and the tools'
versions and every file is present (the files are then only touched, so that make-style
builds see them as up to date). Files the manifest no longer names are removed. Besides the
assets, the pack holds "manifest.txt" (one file name a line, for the tests that follow what
the engine asks for) and "manifest.tsv" (name, kind, width, height, seconds).
"""

import argparse
import hashlib
import multiprocessing
import os
import shutil
import subprocess
import sys
import time
import traceback

# The source tree stays free of generated files (no __pycache__ beside the sources).
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import manifest  # noqa: E402
from kilnart import recipes, registry  # noqa: E402,F401
from kilnart.output import encode, write_atomic  # noqa: E402

STAMP = ".kiln_pack_stamp"
SIDE_FILES = ("manifest.txt", "manifest.tsv")


def source_files():
    files = [os.path.join(HERE, "generate.py"), os.path.join(HERE, "manifest.py")]
    pkg = os.path.join(HERE, "kilnart")
    files += sorted(os.path.join(pkg, f) for f in os.listdir(pkg) if f.endswith(".py"))
    return files


def tool_versions():
    import PIL
    lines = [f"python {sys.version.split()[0]}", f"pillow {PIL.__version__}"]
    for cmd in (["ffmpeg", "-version"], ["espeak-ng", "--version"]):
        try:
            out = subprocess.run(cmd, capture_output=True, text=True, check=False).stdout
            lines.append(out.splitlines()[0] if out else f"{cmd[0]} ?")
        except OSError:
            lines.append(f"{cmd[0]} missing")
    return lines


def stamp_text():
    h = hashlib.sha256()
    for path in source_files():
        h.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            h.update(f.read())
    for line in tool_versions():
        h.update(line.encode() + b"\n")
    return h.hexdigest() + "\n"


def side_texts():
    names = "".join(a.name + "\n" for a in manifest.ASSETS)
    rows = ["name\tkind\twidth\theight\tseconds"]
    for a in manifest.ASSETS:
        w, h = a.size if a.size else ("", "")
        rows.append(f"{a.name}\t{a.kind}\t{w}\t{h}\t{a.seconds if a.seconds else ''}")
    return {"manifest.txt": names, "manifest.tsv": "\n".join(rows) + "\n"}


def _init_worker():
    registry.set_manifest(manifest.BY_NAME)


def _make(job):
    name, out_dir = job
    try:
        a = manifest.BY_NAME[name]
        data = encode(a, os.path.join(out_dir, ".tmp"))
        write_atomic(os.path.join(out_dir, name), data)
        return name, None
    except Exception:  # reported by the parent with the asset's name
        return name, traceback.format_exc()


# Rough cost, so the slow files start first and the pool finishes together.
def _cost(a):
    if a.kind in ("mp3", "m4a"):
        return 50 + (a.seconds or 1) * 10
    if a.size:
        return a.size[0] * a.size[1] / 20000
    return 1


def generate(out_dir, names, jobs):
    tmp = os.path.join(out_dir, ".tmp")
    os.makedirs(tmp, exist_ok=True)
    todo = sorted((manifest.BY_NAME[n] for n in names), key=_cost, reverse=True)
    failed = []
    with multiprocessing.Pool(jobs, initializer=_init_worker) as pool:
        for name, err in pool.imap_unordered(_make, [(a.name, out_dir) for a in todo]):
            if err:
                failed.append((name, err))
    shutil.rmtree(tmp, ignore_errors=True)
    for name, err in failed:
        sys.stderr.write(f"generate.py: cannot make {name}:\n{err}\n")
    return not failed


def remove_stale(out_dir):
    keep = set(manifest.BY_NAME) | set(SIDE_FILES) | {STAMP}
    for f in os.listdir(out_dir):
        path = os.path.join(out_dir, f)
        if f not in keep and os.path.isfile(path):
            os.remove(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="pack directory")
    ap.add_argument("--contact-sheet", help="write the contact sheet of every image here")
    ap.add_argument("--tray-sheet", help="write every scene's tray at its real size here")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--only", nargs="+", help="make only these assets (no stamp, no cleanup)")
    ap.add_argument("--force", action="store_true", help="ignore the stamp")
    ap.add_argument("--list-outputs", action="store_true",
                    help="print every file the pack will hold, one a line")
    args = ap.parse_args()

    if args.list_outputs:
        for name in [a.name for a in manifest.ASSETS] + list(SIDE_FILES) + [STAMP]:
            print(name)
        return 0
    if not args.out:
        ap.error("--out is required")
    out_dir = os.path.abspath(args.out)
    os.makedirs(out_dir, exist_ok=True)

    if args.only:
        unknown = [n for n in args.only if n not in manifest.BY_NAME]
        if unknown:
            ap.error("not in the manifest: " + ", ".join(unknown))
        return 0 if generate(out_dir, args.only, args.jobs) else 1

    started = time.monotonic()
    stamp_path = os.path.join(out_dir, STAMP)
    stamp = stamp_text()
    names = [a.name for a in manifest.ASSETS]
    expected = names + list(SIDE_FILES)
    sheets = [p for p in (args.contact_sheet, args.tray_sheet) if p]
    sheet_ok = all(os.path.exists(p) for p in sheets)
    if not args.force and sheet_ok and os.path.exists(stamp_path):
        with open(stamp_path) as f:
            current = f.read() == stamp
        if current and all(os.path.exists(os.path.join(out_dir, n)) for n in expected):
            now = time.time()
            for n in expected + [STAMP]:
                os.utime(os.path.join(out_dir, n), (now, now))
            for p in sheets:
                os.utime(p, (now, now))
            print(f"asset pack up to date: {out_dir}")
            return 0

    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    if not generate(out_dir, names, args.jobs):
        return 1
    remove_stale(out_dir)
    for fname, text in side_texts().items():
        write_atomic(os.path.join(out_dir, fname), text.encode())
    if args.contact_sheet:
        from kilnart.sheets import contact_sheet
        write_atomic(args.contact_sheet, contact_sheet(manifest.ASSETS, out_dir))
    if args.tray_sheet:
        from kilnart.sheets import tray_sheet
        registry.set_manifest(manifest.BY_NAME)
        write_atomic(args.tray_sheet, tray_sheet(manifest.ASSETS, out_dir))
    write_atomic(stamp_path, stamp.encode())
    print(f"asset pack: {len(names)} files in {out_dir} ({time.monotonic() - started:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
