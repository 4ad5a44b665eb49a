#!/usr/bin/python3
"""Screenshots of the real program on every screen a user meets, at several screen sizes, in both
languages and both themes, for a person to look at.

    /usr/bin/python3 tests/e2e/screen_matrix.py --program build/host/TavolunePlus --out DIR \
        [--sizes 800x600,1280x800,1920x1080] [--languages fr,en] [--themes anthracite,beige]
        [--unit mm|inch] [--jobs N]

Not a test: it checks nothing beyond reaching each screen. Every combination gets a desktop of its
own (tests/e2e/driver.py) on a data folder seeded before the start: a 12 m hall with 150 supports
on its six surfaces and two more projects, imported with tavolune-tool, and the language and theme
written to the settings table. Pictures are written as DIR/SIZE-LANGUAGE-THEME/NN-screen.png (with
the program's output, app.log, and the run's log beside it); a screen that could not be reached
is pictured as NN-FAILED-screen.png, named in the summary at the end, and the run goes on.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, 'journeys'))
from driver import App  # noqa: E402
import _common as common  # noqa: E402

HALL = 'Halle 150 supports'
HALL_ROOM = 'Hall principal'
SUPPORT_COUNT = 150
TEMPLATE = 'Platine standard 300 × 180'
FIXTURES = ('current.tavolune', 'bom.tavolune')
SURFACES = ('floor', 'ceiling', 'xMin', 'xMax', 'yMin', 'yMax')


def interface_texts(language):
    with open(os.path.join(ROOT, 'assets', 'l10n', language + '.json'), encoding='utf-8') as f:
        return json.load(f)


# ---- the data ---------------------------------------------------------------------------------
def crowded_project(count=SUPPORT_COUNT, seed=20261217):
    """A project file with one 12 x 9 x 4 m room holding `count` supports over the six surfaces,
    one in ten a pipe saddle, labelled S-1 … S-150 (the labels whose order tells natural sorting
    from text sorting), the same every run."""
    rnd = random.Random(seed)
    length, width, height = 12000.0, 9000.0, 4000.0
    supports = []
    saddles = 0
    for i in range(count):
        surface = SURFACES[i % 6]
        x = round(rnd.uniform(0.02, 0.98) * length, 1)
        y = round(rnd.uniform(0.02, 0.98) * width, 1)
        z = round(rnd.uniform(0.02, 0.98) * height, 1)
        saddle = i % 10 == 0
        if saddle:
            # A saddle on a wall stands out with its pipe: kept clear of the ceiling, as the
            # program's own checks want.
            z = min(z, round(0.7 * height, 1))
        x, y, z = {'floor': (x, y, 0.0), 'ceiling': (x, y, height), 'xMin': (0.0, y, z),
                   'xMax': (length, y, z), 'yMin': (x, 0.0, z), 'yMax': (x, width, z)}[surface]
        saddles += saddle
        supports.append({
            'label': 'S-%d' % (i + 1), 'surface': surface, 'xMm': x, 'yMm': y, 'zMm': z,
            'plateLengthMm': 200.0 + 20 * (i % 5), 'plateWidthMm': 120.0 + 10 * (i % 4),
            'plateThicknessMm': 12.0, 'holeCount': 4, 'holeDiameterMm': 14.0,
            'spacingXmm': 150.0, 'spacingYmm': 80.0, 'rotationDeg': float((i % 4) * 15),
            'kind': 'pipeSaddle' if saddle else 'plate',
            'supportHeightMm': 600.0 if saddle else 0.0,
            'pipeDiameterMm': 114.3 if saddle else 0.0, 'routeOrder': saddles if saddle else 0,
            'model': 'Support tuyauterie DN100' if saddle else 'Platine standard',
            'notes': ''})
    return {'format': 'Tavolune+', 'version': 2,
            'project': {'name': HALL, 'reference': 'HL-2026-150', 'site': 'Site Est',
                        'author': 'C. Martin', 'revision': 'A', 'unit': 'mm',
                        'status': 'in_progress'},
            'rooms': [{'name': HALL_ROOM, 'lengthMm': length, 'widthMm': width,
                       'heightMm': height, 'originCorner': 'bottomLeft', 'swapXY': False,
                       'supports': supports}]}


def seed_data(tool, folder):
    """A data folder whose database holds the demonstration project, two fixture projects and the
    crowded hall (imported last, so it is the newest)."""
    env = dict(os.environ, XDG_DATA_HOME=folder, HOME=folder, QT_QPA_PLATFORM='offscreen')
    hall = os.path.join(folder, 'hall.tavolune')
    with open(hall, 'w', encoding='utf-8') as f:
        json.dump(crowded_project(), f, ensure_ascii=False, indent=1)
    files = [os.path.join(ROOT, 'tests', 'fixtures', 'project_files', name) for name in FIXTURES]
    for path in files + [hall]:
        subprocess.run([tool, 'import', path], env=env, check=True, capture_output=True,
                       timeout=120)
    os.remove(hall)
    for root, _, names in os.walk(folder):
        if 'tavolune_plus.db' in names:
            return os.path.join(root, 'tavolune_plus.db')
    raise SystemExit('screen_matrix: tavolune-tool wrote no database under %s' % folder)


def set_settings(db, values):
    con = sqlite3.connect(db)
    try:
        con.executemany('insert or replace into settings (key, value) values (?, ?)',
                        values.items())
        con.commit()
    finally:
        con.close()


# ---- one combination --------------------------------------------------------------------------
class Session:
    """The screens of one size, language and theme; each shot is taken once its screen shows."""

    def __init__(self, app, folder, texts):
        self.app = app
        self.folder = folder
        self.t = texts
        self.missed = []
        self.count = 0
        self.wide = app.size[0] >= 1050

    def shot(self, name):
        self.app.settle(0.8)  # the last repaint, the focus ring's fade
        path = os.path.join(self.folder, '%02d-%s.png' % (self.count + 1, name))
        self.count += 1
        subprocess.run(['import', '-window', 'root', path], env=self.app.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    def screen(self, name, action):
        """Runs `action` (which ends by taking its shots); a failure is noted with a picture of
        where it stopped, then the run goes back to a known place."""
        try:
            action()
        except Exception as e:  # noqa: B902 - any failure is a finding, the matrix goes on
            self.missed.append('%s: %s' % (name, str(e).splitlines()[0] if str(e) else
                                           type(e).__name__))
            traceback.print_exc()
            if self.app.exit_status is not None:
                raise
            try:
                self.shot('FAILED-' + name)
                # Back to the screen behind: a popup, then a dialog, closed; never the screen.
                for _ in range(3):
                    if self.app.popup_shown() or any(role == 'dialog'
                                                     for role, _ in self.app.windows()):
                        self.app.key('Escape')
            except Exception:
                pass

    def on_screen(self, acc):
        try:
            x, y, w, h = self.app.extents(acc)
        except Exception:
            return False
        return x >= 0 and y >= 0 and x + w <= self.app.size[0] and y + h <= self.app.size[1]

    def seen(self, acc):
        return self.on_screen(acc) and common.shown_on_screen(self.app, acc)

    def reveal(self, look, down, what, timeout=10):
        """Waits for look() to give a control the user sees whole; on the narrow layout, whose
        page scrolls, turns the wheel over the page's scroll bar meanwhile."""
        def step():
            found = look()
            if found is None and not self.wide:
                self.app.move_pointer(self.app.size[0] - 6, self.app.size[1] // 2)
                self.app._xdotool('click', '5' if down else '4')
                time.sleep(0.15)
            return found
        return self.app.wait_for(step, timeout, what)

    def press_text(self, key, role=None, within=None, timeout=10, down=False):
        """Clicks the control captioned with the interface text `key`: the one of that name the
        user sees, when another (a page left behind, a heading) shares it."""
        name = self.t[key]
        acc = self.reveal(lambda: next((a for a in self.app.all(name, role, within=within)
                                        if self.seen(a)), None), down,
                          'a control %r (%s) on the screen' % (name, role or 'any role'), timeout)
        self.app.click_at(acc)
        return acc

    def go_projects(self):
        self.press_text('projects')
        self.app.find(HALL, role='list item', timeout=15)

    # The screens, in the order a user meets them.
    def shell(self):
        self.app.find(HALL, role='list item', timeout=30)
        self.app.wait_text(self.t['myProjects'])
        self.shot('shell')

    def new_project(self):
        self.press_text('newProject', role='push button')
        common.dialog(self.app, self.t['newProject'])
        self.shot('new-project')
        self.app.key('Escape')
        self.app.wait_gone(self.t['newProject'], role='dialog')

    def settings(self):
        self.press_text('settings')
        self.app.wait_text(self.t['language'])
        self.shot('settings')

    def library(self):
        self.press_text('library')
        self.app.find(TEMPLATE, role='list item')
        self.shot('library')

    def template_editor(self):
        card = self.app.find(TEMPLATE, role='list item')
        self.app.click_at(card, dx=0.3, dy=0.04)
        self.app.wait_for(lambda: self.app.focused_state(card) or
                          self.app.focused_state(card.parent), 3, 'the card to take the focus')
        self.app.key('Return')
        self.app.wait_text(self.t['editTemplate'])
        self.shot('template-editor')
        self.press_text('cancel', role='push button')
        self.app.wait_gone(self.t['editTemplate'])

    def open_hall(self):
        self.go_projects()
        self.app.click_at(self.app.find(HALL, role='list item'))
        self.app.find(self.t['addSupport'], role='push button', timeout=30)
        self.app.wait_text(HALL_ROOM)
        self.shot('workspace')

    def drawing(self):
        view = self.t['topView'] + ' — '
        found = [a for a in self.app.all(role='filler') if (a.name or '').startswith(view)]
        if not found:
            found = [a for a in self.app.all(role='filler') if HALL_ROOM in (a.name or '')]
        if not found:
            raise common.JourneyError('no drawing in the accessibility tree')
        return found[0]

    def visible_support(self):
        """A row of the support list that the user sees whole, from the middle of what shows."""
        def look():
            rows = [a for a in self.app.all(role='list item', contains='S-') if self.seen(a)]
            return rows[len(rows) // 2] if rows else None
        return self.reveal(look, True, 'a support row on the screen', 20)

    def details_shown(self):
        """The selection's details: the inspector beside the drawing, or on the narrow layout
        the sheet a tap on a row opens (no Enter: it would store the shown coordinates again)."""
        self.app.wait_for(lambda: self.app.has(self.t['edit'], role='push button'), 5,
                          'the details of the selected support')

    def top_view_zoomed(self):
        self.press_text('topView')
        drawing = self.drawing()
        # The drawing takes the focus from the keyboard only (a click there selects or pans).
        for _ in range(60):
            if self.app.focused_state(drawing):
                break
            self.app._xdotool('key', 'Tab')
            time.sleep(0.05)
        else:
            raise common.JourneyError('Tab never reached the drawing')
        for _ in range(2):
            self.app.key('KP_Add')
        self.shot('top-zoomed')
        row = self.visible_support()
        label = row.name.split(',')[0]
        self.app.click_at(row)
        self.app.find(label, role='label', timeout=5)
        self.details_shown()
        self.shot('top-zoomed-selected')
        if not self.wide:
            self.app.key('Escape')

    def other_views(self):
        for key, name in (('sideView', 'side-view'), ('perspectiveView', 'perspective')):
            self.press_text(key)
            self.app.wait_for(lambda: any((a.name or '').startswith(self.t[key])
                                          for a in self.app.all(role='filler')), 5,
                              'the drawing to show the %s' % name)
            self.shot(name)
        self.press_text('topView')

    def support_editor(self):
        self.press_text('addSupport', role='push button')
        editor = common.dialog(self.app, self.t['addSupport'])
        self.shot('support-editor')
        self.press_text('chooseFromLibrary', role='check box', within=editor)
        box = common.combo(self.app, self.t['supportLibrary'], within=editor)
        self.app.click_at(box)
        self.app.wait_for(self.app.popup_shown, 10, 'the template list to open')
        self.shot('support-editor-templates')
        self.app.key('Escape')
        box = common.combo(self.app, self.t['surface'], within=editor)
        self.app.click_at(box)
        self.app.wait_for(self.app.popup_shown, 10, 'the surface list to open')
        self.shot('support-editor-surfaces')
        self.app.key('Escape')
        self.app.key('Escape')
        self.app.wait_gone(self.t['addSupport'], role='dialog')

    def edit_selected(self):
        if not self.wide:
            self.app.click_at(self.visible_support())
            self.details_shown()
        self.press_text('edit', role='push button', down=True)
        common.dialog(self.app, self.t['editSupport'])
        self.shot('support-editor-edit')
        self.app.key('Escape')
        self.app.wait_gone(self.t['editSupport'], role='dialog')
        self.app.settle(0.5)
        if not self.wide and self.app.has(self.t['edit'], role='push button'):
            self.app.key('Escape')  # the sheet, still open behind the editor

    def room_editor(self):
        self.press_text('projectAndRoom', role='push button')
        common.dialog(self.app, self.t['projectAndRoom'])
        self.shot('room-editor')
        self.app.key('Escape')
        self.app.wait_gone(self.t['projectAndRoom'], role='dialog')

    def report_menu(self):
        """The report menu open, no entry taken: Escape closes it again."""
        self.press_text('report', role='push button')
        self.app.wait_for(self.app.popup_shown, 10, 'the report menu to pop up')
        self.shot('report-menu')
        self.app.key('Escape')

    def run(self):
        steps = [('shell', self.shell), ('new-project', self.new_project),
                 ('settings', self.settings), ('library', self.library),
                 ('template-editor', self.template_editor), ('workspace', self.open_hall),
                 ('top-view', self.top_view_zoomed), ('views', self.other_views),
                 ('support-editor', self.support_editor), ('edit-support', self.edit_selected),
                 ('room-editor', self.room_editor), ('report-menu', self.report_menu)]
        for name, action in steps:
            self.screen(name, action)


def one(program, seed_db, combination, out, unit):
    """One combination on a desktop of its own, in this process (the accessibility library
    binds to the first desktop's bus for the life of a process). Writes its pictures and a
    result.json {"count": N, "missed": [...]} into its folder."""
    size, language, theme = combination.split(',')
    width, height = (int(v) for v in size.split('x'))
    folder = os.path.join(out, combination.replace(',', '-'))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    home = tempfile.mkdtemp(prefix='tav-matrix-')
    data = os.path.join(home, 'data')
    target = os.path.join(data, seed_db['relative'])
    os.makedirs(os.path.dirname(target), mode=0o700)
    shutil.copy2(seed_db['path'], target)
    set_settings(target, {'language': language, 'desktop_theme': theme, 'measure_unit': unit})
    # Stopped from outside (a timeout, Ctrl+C in the parent): the desktop still goes away.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    app = App(program, width=width, height=height, data_dir=data, out_dir=folder)
    session = None
    missed = []
    try:
        with app:
            session = Session(app, folder, interface_texts(language))
            session.run()
            missed = session.missed
            crash = app.sanitizer_report() or (app.exit_status not in (None, 0)
                                               and app.describe_end())
            if crash:
                missed.append('the program ended: %s' % crash)
    except Exception as e:  # noqa: B902 - reported as the combination's result
        missed.append('the session failed: %s' % e)
    finally:
        app.cleanup()
        shutil.rmtree(home, ignore_errors=True)
    count = len([f for f in os.listdir(folder) if f.endswith('.png')])
    with open(os.path.join(folder, 'result.json'), 'w') as f:
        json.dump({'count': count, 'missed': missed}, f, indent=1)
    return 0


def run_all(program, tool, combinations, out, jobs, unit):
    """Each combination in a child process, `jobs` at a time."""
    seed_root = tempfile.mkdtemp(prefix='tav-matrix-seed-')
    results = {}
    try:
        db = seed_data(tool, seed_root)
        seed = json.dumps({'path': db, 'relative': os.path.relpath(db, seed_root)})
        waiting = list(combinations)
        running = {}
        while waiting or running:
            while waiting and len(running) < jobs:
                combination = waiting.pop(0)
                print('%s …' % combination, flush=True)
                log = open(os.path.join(out, combination.replace(',', '-') + '.log'), 'w')
                child = subprocess.Popen([sys.executable, os.path.abspath(__file__),
                                          '--program', program, '--out', out, '--one',
                                          combination, '--seed', seed, '--unit', unit],
                                         stdout=log, stderr=subprocess.STDOUT)
                running[combination] = (child, log, time.time())
            time.sleep(0.5)
            for combination, (child, log, began) in list(running.items()):
                if child.poll() is None and time.time() - began < 900:
                    continue
                if child.poll() is None:
                    child.terminate()
                    child.wait(60)
                log.close()
                del running[combination]
                try:
                    with open(os.path.join(out, combination.replace(',', '-'),
                                           'result.json')) as f:
                        results[combination] = json.load(f)
                except (OSError, ValueError):
                    results[combination] = {'count': 0, 'missed': ['no result (status %s)'
                                                                   % child.returncode]}
                r = results[combination]
                print('%s: %d pictures in %.0f s%s' % (
                    combination, r['count'], time.time() - began,
                    ''.join('\n  missed: ' + m for m in r['missed'])), flush=True)
    finally:
        shutil.rmtree(seed_root, ignore_errors=True)
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--program', required=True)
    ap.add_argument('--tool', help='tavolune-tool (default: build/tools/tavolune-tool beside '
                                   'the program\'s build)')
    ap.add_argument('--out', required=True)
    ap.add_argument('--sizes', default='800x600,1280x800,1920x1080')
    ap.add_argument('--languages', default='fr,en')
    ap.add_argument('--themes', default='anthracite,beige')
    ap.add_argument('--unit', default='mm', choices=('mm', 'inch'),
                    help='the measure unit of every combination')
    ap.add_argument('--jobs', type=int, default=1, help='combinations run at the same time')
    ap.add_argument('--one', help=argparse.SUPPRESS)  # SIZE,LANGUAGE,THEME, in a child process
    ap.add_argument('--seed', help=argparse.SUPPRESS)
    a = ap.parse_args()

    program = os.path.abspath(a.program)
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    if a.one:
        return one(program, json.loads(a.seed), a.one, out, a.unit)
    tool = a.tool or os.path.join(os.path.dirname(os.path.dirname(program)), 'tools',
                                  'tavolune-tool')
    combinations = ['%s,%s,%s' % (size, language, theme) for size in a.sizes.split(',')
                    for language in a.languages.split(',') for theme in a.themes.split(',')]
    results = run_all(program, tool, combinations, out, max(1, a.jobs), a.unit)
    total = sum(r['count'] for r in results.values())
    print('\n%d pictures in %s' % (total, out))
    failed = {c: r['missed'] for c, r in results.items() if r['missed']}
    for combination, missed in failed.items():
        print('%s did not reach: %s' % (combination, '; '.join(missed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
