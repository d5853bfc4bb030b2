#!/usr/bin/env python3
"""Prints one report of the editor benchmarks from their JSON outputs (make bench writes them).

Usage: editor_bench_report.py <folder with undo_snapshot_bench.json, editor_keystroke_bench.json, ...>
"""
import json
import os
import sys

SECTIONS = [
    ("Undo snapshots and memory", "undo_snapshot_bench"),
    ("Keystroke relayout by phase, and the idle frame", "editor_keystroke_bench"),
    ("Anchor overlay build", "anchor_overlay_bench"),
    ("Pointer moves", "pointer_move_bench"),
]
# The phases before the draw: what a keystroke costs the relayout.
RELAYOUT_PHASES = ["batch_ms", "layout_ms", "mesh_ms", "path_ms", "overlay_ms"]
GOAL_MS = 1.0


def load(folder, stem):
    path = os.path.join(folder, stem + ".json")
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file).get("benchmarks", [])
    except (OSError, ValueError):
        return None


def medians_only(runs):
    """The medians of a program run with repetitions (the peer programs' default), else the runs."""
    medians = [run for run in runs if run.get("aggregate_name") == "median"]
    return medians if medians else runs


def counters(run):
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label"}
    return {k: v for k, v in run.items() if k not in skip and isinstance(v, (int, float))}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1]
    print("== Editor benchmark report")
    verdict = None
    for title, stem in SECTIONS:
        runs = load(folder, stem)
        if runs is not None:
            runs = medians_only(runs)
        print(f"\n-- {title} ({stem})")
        if runs is None:
            print("   not run")
            continue
        for run in runs:
            if run.get("error_occurred"):
                print(f"   {run['name']:<48} skipped: {run.get('error_message', '')}")
                continue
            unit = run.get("time_unit", "ns")
            extra = "  ".join(f"{k}={v:.4g}" for k, v in sorted(counters(run).items()))
            print(f"   {run['name']:<48} cpu {run['cpu_time']:10.4g} {unit:<2}  real {run['real_time']:10.4g} {unit:<2}  {extra}")
            if run["name"] in ("BM_KeystrokePhases/200", "BM_KeystrokePhases/200_median"):
                values = counters(run)
                if all(p in values for p in RELAYOUT_PHASES):
                    verdict = sum(values[p] for p in RELAYOUT_PHASES)
    print()
    if verdict is None:
        print("Keystroke relayout at 200 structures: not measured")
    else:
        state = "within" if verdict < GOAL_MS else "over"
        print(f"Keystroke relayout at 200 structures ({' + '.join(RELAYOUT_PHASES)}): {verdict:.3f} ms, "
              f"{state} the goal of {GOAL_MS:g} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
