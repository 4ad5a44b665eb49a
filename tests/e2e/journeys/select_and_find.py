"""Find and select several in the demonstration room: a filter typed into the field over the
support list (clicked into with the real pointer) leaves the matching rows and says "1 / 3",
Escape empties it; two rows Ctrl-clicked are deleted together after one question, and one Ctrl+Z
brings both back as they were; a Shift rubber band in the top view selects the supports it
encloses, Ctrl+A all of them. Each step is checked in the supports table or read through the
accessibility interface."""
import pyatspi

from _common import dialog, expect, open_demo_room, press_in, quit_cleanly, wait_db

FILTER = 'Filtrer les supports'
PUMP = 'Console pompe'
TRAY = 'Support chemin de câbles'
HANGER = 'Suspente instrumentation'


def support_list(app):
    return app.find('Supports', role='list')


def rows(app):
    return app.all(role='list item', within=support_list(app))


def row(app, label):
    return app.find(contains=label + ',', role='list item', within=support_list(app))


def selected_rows(app):
    return sorted(r.name.split(',')[0] for r in rows(app)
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


def room_rows(app, room_id):
    """Every stored column of the room's supports, by id."""
    return {r[0]: r for r in app.db('select * from supports where room_id = ?', (room_id,))}


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def run(app):
    with app.step('open the demo room: three rows, no filter'):
        _, room_id = open_demo_room(app)
        before = room_rows(app, room_id)
        expect(len(before) == 3, 'the demo room holds %d supports' % len(before))
        app.wait_for(lambda: len(rows(app)) == 3, 5, 'three rows in the list')

    with app.step('a filter typed without its accent leaves one row and says 1 / 3'):
        box = app.find(FILTER, role='text')
        app.click_into(box)
        app.type('cable')
        app.wait_for(lambda: len(rows(app)) == 1, 5,
                     'one row left (the list has %d)' % len(rows(app)))
        expect(rows(app)[0].name.startswith(TRAY), 'the row left is %r' % rows(app)[0].name)
        count = app.find('1 / 3', role='label')
        expect(count.description == 'Supports affichés : 1 sur 3',
               'the count describes itself as %r' % count.description)
        expect(box.description == 'Supports affichés : 1 sur 3',
               'the field describes itself as %r' % box.description)

    with app.step('the top view fades the supports the filter leaves out'):
        app.press('Vue de dessus', role='radio button')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de dessus'), 5, 'the top view')
        app.settle(0.5)
        app.shot('filter-dims-the-drawing')

    with app.step('Escape in the field empties it: three rows again'):
        app.click_into(box, at_end=False)  # the field's end holds its clear button
        expect(app.text_of(box) == 'cable', 'the field reads %r' % app.text_of(box))
        app.key('Escape')
        app.wait_for(lambda: app.text_of(box) == '' and len(rows(app)) == 3, 5,
                     'the field emptied and three rows back')
        expect(not app.has('1 / 3', role='label'), 'the count stayed')

    with app.step('a click and a Ctrl-click select two rows; the inspector counts them'):
        app.click_at(row(app, PUMP))
        app.find(PUMP, role='label')  # the inspector shows the one support
        ctrl_click(app, row(app, HANGER))
        app.wait_for(lambda: selected_rows(app) == [PUMP, HANGER], 5,
                     'both rows selected (selected: %r)' % selected_rows(app))
        app.find('2 supports sélectionnés', role='label')

    with app.step('Delete asks once for both and deletes exactly those two'):
        app.key('Delete')
        confirm = dialog(app, 'Supprimer ces 2 supports ?')
        press_in(app, confirm, 'Supprimer')
        left = wait_db(app, 'select id from supports where room_id = ?', (room_id,),
                       check=lambda r: len(r) == 1, what='one support left')
        expect(left[0][0] == 'demo-support-2', 'the one left is %r' % (left,))
        app.wait_for(lambda: len(rows(app)) == 1, 5, 'one row left in the list')

    with app.step('one Ctrl+Z brings both back, every column as it was'):
        app.key('ctrl+z')
        wait_db(app, 'select * from supports where room_id = ?', (room_id,),
                check=lambda r: {x[0]: x for x in r} == before,
                what='the two supports restored whole')
        app.wait_for(lambda: len(rows(app)) == 3, 5, 'three rows back in the list')

    with app.step('a Shift rubber band over the lower left of the top view selects the pump'):
        view = drawing(app)
        x, y, w, h = app.extents(view)
        start = (x + 8, y + h * 0.55)
        end = (x + w * 0.5, y + h - 8)
        app.move_pointer(*start)
        app._xdotool('keydown', 'shift')
        try:
            app._xdotool('mousedown', '1')
            for f in (0.25, 0.5, 0.75, 1.0):
                app.move_pointer(start[0] + (end[0] - start[0]) * f,
                                 start[1] + (end[1] - start[1]) * f)
            app.settle(0.4)
            app.shot('rubber-band')
            app._xdotool('mouseup', '1')
        finally:
            app._xdotool('keyup', 'shift')
        app.settle()
        app.wait_for(lambda: selected_rows(app) == [PUMP], 5,
                     'the band to select the pump alone (selected: %r)' % selected_rows(app))
        app.find(PUMP, role='label')

    with app.step('Ctrl+A selects all three; the inspector shows what they share'):
        app.click_at(row(app, TRAY))
        app.wait_for(lambda: selected_rows(app) == [TRAY], 5, 'one row selected')
        app.key('ctrl+a')
        app.wait_for(lambda: len(selected_rows(app)) == 3, 5, 'every row selected')
        app.find('3 supports sélectionnés', role='label')
        expect(support_list(app).description == '3 supports sélectionnés',
               'the list describes its selection as %r' % support_list(app).description)
        app.shot('three-selected')

    with app.step('close the window: the program ends cleanly, the room whole'):
        quit_cleanly(app)
        expect(room_rows(app, room_id) == before, 'the room changed')
