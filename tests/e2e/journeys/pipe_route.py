"""The pipe route of a room with three pipe saddles, opened by starting the program on its project
file (the data already there). The route button, clicked with the pointer, hides the route and
shows it again; the elbow angle chosen from its popup with the keys is stored for the room and
shapes the route of the plan exported as DXF: with 45° elbows the pipe layer has diagonal runs,
with 90° elbows it has none. The choice is still in force after a restart."""
import json
import math
import os

import _common as common
import _report_menu as rm
from _common import expect, wait_db

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, '..', '..', 'fixtures', 'project_files',
                                        'current.tavolune'))
PROJECT = 'Réseau eau glacée'
ROOM = 'Local tuyauterie'
# Three saddles on the floor, in route order, never in line: each run needs elbows.
SADDLES = (('T1', 1000.0, 1000.0, 1), ('T2', 4000.0, 2500.0, 2), ('T3', 5500.0, 5000.0, 3))
ANGLE = 'Choisir l’angle du tracé de tuyauterie'
SHOW = 'Générer le tracé de tuyauterie à 45° / 90°'
HIDE = 'Masquer le tracé de tuyauterie'
SAVED = 'Plan enregistr\u00e9 :'
DXF_NAME = 'Plan_TavolunePlus_Local_tuyauterie.dxf'
# The angle popup: "Tracé avec coudes à 45°", then "… à 90°".
FORTY_FIVE, NINETY = 1, 2


def project_file(path):
    with open(FIXTURE, encoding='utf-8') as f:
        data = json.load(f)
    data['project']['name'] = PROJECT
    room = data['rooms'][0]
    saddle = [s for s in room['supports'] if s['kind'] == 'pipeSaddle'][0]
    room.update(name=ROOM, originCorner='bottomLeft', swapXY=False)
    room['supports'] = [dict(saddle, label=label, surface='floor', xMm=x, yMm=y, zMm=0.0,
                             routeOrder=order) for label, x, y, order in SADDLES]
    data['rooms'] = [room]
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False, indent=2)


def route_button(app):
    found = app.all(SHOW) + app.all(HIDE)
    return found[0] if found else None


def pipe_runs(path):
    """The segments of the pipe layer's polylines in the DXF file, as ((x0, y0), (x1, y1))."""
    with open(path, 'rb') as f:
        raw = f.read()
    text = raw.decode('cp1252' if b'ANSI_1252' in raw else 'utf-8')
    lines = [line.strip() for line in text.splitlines()]
    pairs = list(zip(lines[0::2], lines[1::2]))
    runs, entity, layer, points = [], None, None, []

    def close():
        if entity == 'LWPOLYLINE' and layer == 'TUYAUTERIE':
            runs.extend(zip(points, points[1:]))
    x = None
    for code, value in pairs:
        if code == '0':
            close()
            entity, layer, points = value, None, []
        elif code == '8':
            layer = value
        elif code == '10':
            x = float(value)
        elif code == '20' and x is not None:
            points.append((x, float(value)))
            x = None
    close()
    return runs


def diagonal(run):
    (x0, y0), (x1, y1) = run
    return abs(x1 - x0) > 1e-6 and abs(y1 - y0) > 1e-6


def export_plan(app, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rm.menu_entry(app, rm.PLAN_DXF)
    dialog = rm.chooser(app, rm.PLAN_DXF)
    field = rm.file_name_field(app, dialog)
    app.wait_for(lambda: app.text_of(field) == DXF_NAME, 10,
                 'the chooser to suggest %s (it reads %r)' % (DXF_NAME, app.text_of(field)))
    app.set_text(field, path)
    app.key('Return')
    app.find('%s %s' % (SAVED, path), role='alert', timeout=20)
    app.wait_file(path)
    return pipe_runs(path)


def choose_angle(app, entry, label):
    app.choose_from_menu(app.find(contains='Tracé ', role='push button'), entry)
    app.find(label, role='push button', timeout=10)


def run(app):
    with app.step('started on a project file of three pipe saddles: imported, its room opened'):
        app.find('Atelier A', role='list item', timeout=30)
        path = app.path('reseau.tavolune')
        project_file(path)
        app.args = [path]
        common.restart(app)
        rows = wait_db(app, 'select r.id from rooms r join projects p on r.project_id = p.id '
                       'where p.name = ? and r.name = ?', (PROJECT, ROOM), timeout=30,
                       what='the project of the file given at the start')
        room_id = rows[0][0]
        app.args = []
        rm.report_button(app) or app.wait_for(lambda: rm.report_button(app), 30,
                                              'the workspace of ' + ROOM)
        app.wait_for(lambda: rm.report_ready(app), 30, 'the report button to be enabled')
        key = 'pipe_route_mode_' + room_id

    with app.step('the route button hides the route and shows it again'):
        button = app.wait_for(lambda: route_button(app), 10, 'the route button')
        expect(button.name == HIDE, 'with three saddles the route button reads %r' % button.name)
        app.click_at(button)
        app.wait_for(lambda: route_button(app) is not None and route_button(app).name == SHOW,
                     5, 'the route button to offer to show the route')
        app.click_at(route_button(app))
        app.wait_for(lambda: route_button(app) is not None and route_button(app).name == HIDE,
                     5, 'the route button to offer to hide the route')

    with app.step('45° elbows chosen from the popup with the keys: stored for the room'):
        choose_angle(app, FORTY_FIVE, 'Tracé 45°')
        wait_db(app, 'select value from settings where key = ?', (key,),
                check=lambda r: r == [('fortyFive',)], what='the 45° route stored')

    with app.step('the plan exported as DXF routes the pipe with diagonal runs'):
        runs = export_plan(app, app.path('Plans', 'route45.dxf'))
        expect(runs, 'the plan has no pipe route')
        expect(any(diagonal(r) for r in runs), 'a 45° route without a diagonal run: %r' % runs)
        expect(all(math.isclose(abs(x1 - x0), abs(y1 - y0), rel_tol=1e-3)
                   for (x0, y0), (x1, y1) in filter(diagonal, runs)),
               'a diagonal run that is not at 45°: %r' % runs)

    with app.step('90° elbows: stored, and the exported plan has no diagonal run'):
        choose_angle(app, NINETY, 'Tracé 90°')
        wait_db(app, 'select value from settings where key = ?', (key,),
                check=lambda r: r == [('ninety',)], what='the 90° route stored')
        runs = export_plan(app, app.path('Plans', 'route90.dxf'))
        expect(runs and not any(diagonal(r) for r in runs),
               'a 90° route with a diagonal run, or none: %r' % runs)

    with app.step('45° again, then started again: the room keeps it'):
        choose_angle(app, FORTY_FIVE, 'Tracé 45°')
        wait_db(app, 'select value from settings where key = ?', (key,),
                check=lambda r: r == [('fortyFive',)], what='the 45° route stored')
        common.restart(app)
        app.press(PROJECT, role='list item', timeout=30)
        app.find('Tracé 45°', role='push button', timeout=30)

    with app.step('close the window: the program ends cleanly, the route kept'):
        common.quit_cleanly(app)
        expect(app.setting(key) == 'fortyFive', 'the route mode at the end: %r'
               % app.setting(key))
