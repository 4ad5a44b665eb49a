"""The workspace in a window too narrow for its three columns (a 900 × 700 screen): the drawing's
view chosen by its own buttons, the observed wall from its popup with the keys; a support tapped
in the list opens its details sheet, where a coordinate clicked into and typed moves it and
"Dupliquer" copies it, each stored; Escape closes the sheet."""
import _common as common
from _common import expect, wait_db

APP_OPTIONS = {'width': 900, 'height': 700}
PUMP = 'Console pompe'
SHEET = 'Détails du support'
NORTH = 'Mur nord · Y = 6000'  # the fourth wall of the popup: x min, x max, y min, y max


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def sheet(app):
    found = app.all(SHEET)
    return found[0] if found else None


def bring_into_sight(app, acc):
    """Wheel over the workspace, as a user does, until the control lies inside the screen."""
    for _ in range(30):
        x, y, w, h = app.extents(acc)
        if y >= 0 and y + h <= 700:
            return
        app.move_pointer(450, 400)
        app._xdotool('click', '5' if y + h > 700 else '4')
        app.settle(0.2)
    raise AssertionError('%r never came into sight' % acc.name)


def run(app):
    with app.step('open the demo room: one column, the view chosen by its own buttons'):
        _, room_id = common.open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        count = app.db('select count(*) from supports where room_id = ?', (room_id,))[0][0]
        expect(not app.has('Sélectionnez un support pour afficher ses caractéristiques.'),
               'the inspector column is shown in a narrow window')
        app.press('Vue de côté', role='check box')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de côté · '), 5, 'the side view')

    with app.step('the observed wall chosen from its popup with the keys'):
        app.choose_from_menu(app.find(contains='Mur ', role='push button'), 4)
        app.wait_for(lambda: drawing(app).name.startswith('Vue de côté · %s — ' % NORTH), 5,
                     'the drawing to show the north wall (it reads %r)' % drawing(app).name)
        app.press('Vue de dessus', role='check box')
        app.wait_for(lambda: drawing(app).name.startswith('Vue de dessus — '), 5,
                     'the top view')

    with app.step('the pump tapped in the list: its details sheet opens'):
        row = app.find(contains=PUMP + ',', role='list item')
        bring_into_sight(app, row)
        app.click_at(row)
        app.wait_for(lambda: sheet(app) is not None, 10, 'the details sheet')
        app.find(PUMP, role='label', within=sheet(app))

    with app.step('X clicked into in the sheet, typed, Enter: the pump moved'):
        x_field = app.find('X (mm)', role='text', within=sheet(app))
        app.set_text(x_field, '2000')
        app.key('Return')
        wait_db(app, 'select x_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(2000.0,)], what='the pump moved to X 2000')

    with app.step('"Dupliquer" in the sheet: a copy stored'):
        button = app.find('Dupliquer', role='push button', within=sheet(app))
        bring_into_sight(app, button)
        app.click_at(button)
        rows = wait_db(app, 'select label, x_mm from supports where room_id = ?', (room_id,),
                       check=lambda r: len(r) == count + 1, what='a copy stored')
        expect([r for r in rows if r[0] != PUMP and r[0].startswith(PUMP) and r[1] == 2000.0],
               'no copy of the moved pump: %r' % rows)

    with app.step('Escape closes the sheet'):
        app.key('Escape')
        app.wait_for(lambda: sheet(app) is None, 10, 'the sheet to close on Escape')

    with app.step('close the window: the program ends cleanly, the move and the copy kept'):
        common.quit_cleanly(app)
        expect(app.db('select x_mm from supports where id = ?', (pump,)) == [(2000.0,)],
               'the pump at the end: %r' % app.db('select x_mm from supports where id = ?',
                                                   (pump,)))
        expect(app.db('select count(*) from supports where room_id = ?', (room_id,))[0][0]
               == count + 1, 'the copy did not outlive the program')
