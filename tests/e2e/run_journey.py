#!/usr/bin/python3
"""Runs one journey against the real program and says whether all went well.

    /usr/bin/python3 run_journey.py --program build/host/TavolunePlus --journey smoke

Imports journeys/NAME.py and calls its run(app) on a fresh App. On a failure it prints the step the
journey stopped at, a screenshot, the error and the end of the program's output. At the end it
closes the window as a window manager does and fails if the program crashed at any point (a signal,
a sanitizer report, a non-zero exit status) or did not end. Exit status 0 only when all is well.
"""
import argparse
import contextlib
import importlib.util
import os
import shutil
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from driver import App  # noqa: E402


def load(name):
    path = os.path.join(HERE, 'journeys', name + '.py')
    if not os.path.isfile(path):
        raise SystemExit('run_journey: no journey %s (%s)' % (name, path))
    sys.path.insert(0, os.path.dirname(path))  # a journey may import its neighbours' helpers
    found = importlib.util.spec_from_file_location('journey_' + name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--program', required=True)
    ap.add_argument('--journey', required=True)
    ap.add_argument('--out', help='folder for the log and screenshots (default: a new temporary '
                                  'folder)')
    ap.add_argument('--keep', action='store_true', help='keep the temporary home after success')
    a = ap.parse_args()

    journey = load(a.journey)
    out = a.out or tempfile.mkdtemp(prefix='e2e-%s-' % a.journey)
    os.makedirs(out, exist_ok=True)
    # A screenshot or log left by the previous run must not mislead.
    shutil.rmtree(os.path.join(out, 'shots'), ignore_errors=True)
    with contextlib.suppress(FileNotFoundError):
        os.remove(os.path.join(out, 'app.log'))
    options = getattr(journey, 'APP_OPTIONS', {})

    began = time.time()
    problems = []
    app = App(a.program, out_dir=out, **options)
    print('journey %s: %s (output in %s)' % (a.journey, a.program, out), flush=True)
    try:
        with app:
            print('  started in %.1f s' % (time.time() - began), flush=True)
            try:
                journey.run(app)
            except BaseException as e:  # noqa: B902 - a KeyboardInterrupt is reported too
                shot = None
                try:
                    shot = app.shot('failure')
                except Exception:
                    pass
                problems.append('FAILED at step: %s\nscreenshot: %s\n%s'
                                % (app.failed_step or '(outside any step)', shot,
                                   ''.join(traceback.format_exception(e)).rstrip()))
            # The end every session has: the window closed as a window manager closes it.
            if app.exit_status is None:
                try:
                    status = app.close_window()
                except Exception as e:
                    status = None
                    problems.append('closing the window failed: %s' % e)
                if status is None:
                    problems.append('the program did not end within %.0f s of its window being '
                                    'closed (shown: %r)\n%s' % (20 * app.scale, app.windows(),
                                                                app.backtrace()))
            if app.crashed():
                problems.append('the program crashed: ' + app.describe_end())
                if app.exit_status is not None and app.exit_status < 0:
                    problems.append(app.crash_backtrace())
    except Exception as e:
        problems.append('FAILED at step: %s\n%s' % (
            app.failed_step or 'starting the program',
            ''.join(traceback.format_exception(e)).rstrip()))

    took = time.time() - began
    if problems:
        for p in problems:
            print(p, flush=True)
        print('--- the program\'s output (last 60 lines of %s) ---' % app.log_path, flush=True)
        print(app.log_tail(60), flush=True)
        print('journey %s FAILED after %.1f s' % (a.journey, took), flush=True)
        return 1
    if not a.keep:
        app.cleanup()
    print('journey %s passed in %.1f s' % (a.journey, took), flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
