"""The workspace's own actions on a support, each checked in the supports table: the plate turned
with the rotation slider's arrow keys and by a typed angle, duplicated with Ctrl+D, deleted with
the Delete key after confirming, the deletion undone with Ctrl+Z and redone with Ctrl+Y; then the
three views switched (the drawing says which one it shows) and the snap precision chosen from its
popup with the keys, stored for the room."""
from _common import dialog, expect, field, open_demo_room, press_in, quit_cleanly, wait_db

PUMP = 'Console pompe'
ROTATION = 'Rotation de la platine'
VIEWS = (('Vue de dessus', 'Vue de dessus — '), ('Vue de côté', 'Vue de côté · '),
         ('Perspective', 'Perspective — '))


def select(app, label):
    item = app.press(contains=label + ',', role='list item')
    app.find(label, role='label')
    return item


def rotation(app, support_id):
    rows = app.db('select rotation_deg from supports where id = ?', (support_id,))
    return rows[0][0] if rows else None


def room_supports(app, room_id):
    return {r[0]: r[1:] for r in app.db('select id, label, x_mm, y_mm, rotation_deg '
                                        'from supports where room_id = ?', (room_id,))}


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def run(app):
    with app.step('open the demo room and select the pump console in the list'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        expect(rotation(app, pump) == 0.0, 'the pump starts turned %r' % rotation(app, pump))
        select(app, PUMP)

    with app.step('the rotation slider, clicked on its handle, turns by 5° per arrow key'):
        slider = app.find(ROTATION, role='slider')
        app.click_at(slider)  # at 0° the handle sits in the middle of -180…180
        app.wait_for(lambda: app.focused_state(slider), 3, 'the slider to take the focus')
        app.key('Right')
        app.key('Right')
        wait_db(app, 'select rotation_deg from supports where id = ?', (pump,),
                check=lambda r: r == [(10.0,)], what='rotation stored as 10° after two arrows')
        app.find('10°', role='label')

    with app.step('an angle typed into the rotation field and Return is stored'):
        box = field(app, ROTATION + ' (°)')
        app.set_text(box, '45')
        app.key('Return')
        wait_db(app, 'select rotation_deg from supports where id = ?', (pump,),
                check=lambda r: r == [(45.0,)], what='rotation stored as 45° after Return')
        app.find('45°', role='label')

    with app.step('Ctrl+D duplicates the selected support: a new row'):
        before = room_supports(app, room_id)
        select(app, PUMP)
        app.key('ctrl+d')
        rows = wait_db(app, 'select id, label, rotation_deg from supports where room_id = ?',
                       (room_id,), check=lambda r: len(r) == len(before) + 1,
                       what='a copy stored')
        copy = [r for r in rows if r[0] not in before]
        expect(len(copy) == 1 and copy[0][2] == 45.0,
               'the copy is %r (the original turned 45°)' % copy)
        copy_id = copy[0][0]
        copy_row = room_supports(app, room_id)[copy_id]

    with app.step('the Delete key deletes the selected copy after confirming'):
        app.wait_for(lambda: app.has(contains=copy_row[0] + ',', role='list item'), 5,
                     'the copy in the list')
        # The copy is the one selected: the inspector shows it.
        app.key('Delete')
        confirm = dialog(app, 'Supprimer ce support ?')
        press_in(app, confirm, 'Supprimer')
        wait_db(app, 'select id from supports where id = ?', (copy_id,),
                check=lambda r: r == [], what='the copy deleted')
        expect(pump in room_supports(app, room_id), 'the original went with the copy')

    with app.step('Ctrl+Z brings the copy back, Ctrl+Y deletes it again'):
        select(app, PUMP)
        app.key('ctrl+z')
        wait_db(app, 'select id, label, x_mm, y_mm, rotation_deg from supports where id = ?',
                (copy_id,), check=lambda r: r and r[0][1:] == copy_row,
                what='the copy back after Ctrl+Z')
        app.key('ctrl+y')
        wait_db(app, 'select id from supports where id = ?', (copy_id,),
                check=lambda r: r == [], what='the copy deleted again after Ctrl+Y')
        expect(rotation(app, pump) == 45.0, 'the pump turned %r after undo and redo'
               % rotation(app, pump))

    with app.step('the three views: the drawing says which one it shows'):
        for button, start in VIEWS:
            app.press(button, role='radio button')
            app.wait_for(lambda: (drawing(app) is not None
                                  and drawing(app).name.startswith(start)), 5,
                         'the drawing to read %r (reads %r)'
                         % (start, drawing(app) and drawing(app).name))

    with app.step('the snap precision chosen from its popup with the keys is stored'):
        key = 'workspace_snap_mm_' + room_id
        # The menu opens with no entry active: the first Down reaches "Précision 1 mm".
        app.choose_from_menu(app.find('Précision 1 mm', role='push button'), 3)
        wait_db(app, 'select value from settings where key = ?', (key,),
                check=lambda r: r == [('10.0',)], what='snap precision stored as 10 mm')
        app.find('Précision 10 mm', role='push button')

    with app.step('close the window: the program ends cleanly, the rotation kept'):
        quit_cleanly(app)
        expect(rotation(app, pump) == 45.0, 'the pump ends turned %r' % rotation(app, pump))
        expect(app.setting('workspace_snap_mm_' + room_id) == '10.0', 'snap precision lost')
