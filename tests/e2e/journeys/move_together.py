"""Moving several supports together: in the top view of the demonstration room, with the 10 mm
grid, the pump console and the instrumentation hanger are selected by a click and a Ctrl-click in
the list; Alt+Right moves both by one grid step, stored for both, and one Ctrl+Z takes both back.
Each step is checked in the supports table."""
import pyatspi

from _common import expect, open_demo_room, quit_cleanly, wait_db

PUMP = 'Console pompe'
HANGER = 'Suspente instrumentation'


def support_list(app):
    return app.find('Supports', role='list')


def row(app, label):
    return app.find(contains=label + ',', role='list item', within=support_list(app))


def selected_rows(app):
    return sorted(r.name.split(',')[0]
                  for r in app.all(role='list item', within=support_list(app))
                  if r.getState().contains(pyatspi.STATE_SELECTED))


def ctrl_click(app, acc):
    x, y, w, h = app.extents(acc)
    app.move_pointer(x + w / 2, y + h / 2)
    app._xdotool('keydown', 'ctrl')
    try:
        app._xdotool('click', '1')
    finally:
        app._xdotool('keyup', 'ctrl')
    app.settle()


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def run(app):
    with app.step('open the demo room, choose the top view and the 10 mm grid'):
        _, room_id = open_demo_room(app)
        ids = {label: app.db('select id from supports where room_id = ? and label = ?',
                             (room_id, label))[0][0] for label in (PUMP, HANGER)}
        query = 'select id, x_mm, y_mm, z_mm from supports where id in (?, ?) order by id'
        args = (ids[PUMP], ids[HANGER])
        before = app.db(query, args)
        app.press('Vue de dessus', role='radio button')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de dessus — '), 5, 'the top view')
        app.choose_from_menu(app.find('Précision 1 mm', role='push button'), 3)
        wait_db(app, 'select value from settings where key = ?',
                ('workspace_snap_mm_' + room_id,), check=lambda r: r == [('10.0',)],
                what='snap precision stored as 10 mm')

    with app.step('a click and a Ctrl-click in the list select the pump and the hanger'):
        app.click_at(row(app, PUMP))
        ctrl_click(app, row(app, HANGER))
        app.wait_for(lambda: selected_rows(app) == sorted([PUMP, HANGER]), 5,
                     'both rows selected (selected: %r)' % selected_rows(app))

    with app.step('Alt+Right moves both by one 10 mm step, stored for both'):
        app.key('alt+Right')
        moved = [(i, x + 10, y, z) for (i, x, y, z) in before]
        wait_db(app, query, args, check=lambda r: r == moved,
                what='both supports 10 mm further right')
        app.shot('moved-together')

    with app.step('one Ctrl+Z takes both back'):
        app.key('ctrl+z')
        wait_db(app, query, args, check=lambda r: r == before, what='both supports back')

    with app.step('close the window: the program ends cleanly, both where they started'):
        quit_cleanly(app)
        expect(app.db(query, args) == before, 'the supports end at %r' % (app.db(query, args),))
