"""The web build against the native one, in one run: a busy tick and paint
(kestrove-web-bench, natively and in headless Chromium, interleaved), the
page's download size and its time to the title.
  measure.py SITE-DIR BENCH-PAGE-DIR NATIVE-BENCH [ROUNDS]
Debian's python3 with python3-websocket; bench/web_measure.sh builds
everything first."""

import gzip
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
import cdp  # noqa: E402

ARGS = "100 31"
MEDIAN = re.compile(r"median ([0-9.]+) us per tick and paint")


def median_of(text, where):
    m = MEDIAN.search(text)
    if not m:
        raise cdp.Failure("%s printed no median: %r" % (where, text[-300:]))
    return float(m.group(1))


def main():
    if len(sys.argv) not in (4, 5):
        print("usage: measure.py SITE-DIR BENCH-PAGE-DIR NATIVE-BENCH [ROUNDS]", file=sys.stderr)
        return 2
    site, bench_dir, native = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) == 5 else 5

    total = 0
    print("download, gzip -9:")
    for name in ("index.html", "kestrove.js", "kestrove.wasm"):
        raw = open(os.path.join(site, name), "rb").read()
        packed = len(gzip.compress(raw, 9))
        total += packed
        print("  %-14s %9d bytes, %8d gzipped" % (name, len(raw), packed))
    print("  total          %8d bytes gzipped (%.0f KiB)" % (total, total / 1024))

    work = tempfile.mkdtemp(prefix="kestrove-web-measure-")
    title_cold, title_warm, native_us, wasm_us = [], [], [], []
    for r in range(rounds):
        # A new browser each round: its first load is a cold one.
        site_browser = cdp.Browser(site, work, 1300, 1200)
        try:
            for attempt in range(2):
                site_browser.navigate("index.html?round=%d&load=%d" % (r, attempt))
                first = site_browser.wait_for(
                    "location.search.endsWith('load=%d') && window.kestrove && "
                    "kestrove.firstFrame" % attempt, "the title", timeout=30)
                (title_cold if attempt == 0 else title_warm).append(first)
        finally:
            site_browser.close()

        out = subprocess.run([native] + ARGS.split(), capture_output=True, text=True, check=True)
        native_us.append(median_of(out.stdout, "the native benchmark"))

        # Twice in one browser: the first run meets the browser still starting
        # its own processes on the same cores; the second is the one counted.
        bench_browser = cdp.Browser(bench_dir, work, 800, 600)
        try:
            for attempt in range(2):
                bench_browser.navigate("bench.html?load=%d&args=%s" %
                                       (attempt, ARGS.replace(" ", "%20")))
                text = bench_browser.wait_for(
                    "location.search.includes('load=%d') && document.getElementById('out') &&"
                    " /median/.test(document.getElementById('out').textContent) &&"
                    " document.getElementById('out').textContent" % attempt,
                    "the benchmark in the browser", timeout=120)
        finally:
            bench_browser.close()
        wasm_us.append(median_of(text, "the browser benchmark"))
        print("round %d: native %.1f us, browser %.1f us per tick and paint; title %.0f ms cold, "
              "%.0f ms warm" % (r + 1, native_us[-1], wasm_us[-1], title_cold[-1], title_warm[-1]),
              flush=True)

    n, w = statistics.median(native_us), statistics.median(wasm_us)
    print("busy tick + paint, medians of %d rounds (each the median of 31 runs of 100 ticks):" % rounds)
    print("  native  %.1f us" % n)
    print("  browser %.1f us" % w)
    print("  ratio   %.2f x native" % (w / n))
    print("time to the title from the page's navigation start, medians: %.0f ms cold (new "
          "browser profile), %.0f ms reloaded" % (statistics.median(title_cold),
                                                  statistics.median(title_warm)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
