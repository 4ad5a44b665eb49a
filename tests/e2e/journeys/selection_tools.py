"""The inspector of several supports and the measure button, with the pointer: two supports
selected with a click and a Ctrl-click; "Dupliquer" of the inspector copies both, each copy where
its original stands; "Supprimer" asks once and deletes the two copies, the originals kept. The
"Mesurer" button, clicked, turns the tool on and off and stores nothing."""
import _common as common
from _common import expect, wait_db

PUMP = 'Console pompe'
HANGER = 'Suspente instrumentation'


def row(app, label):
    return app.find(contains=label + ',', role='list item')


def ctrl_click(app, acc):
    x, y, w, h = app.extents(acc)
    app.move_pointer(x + w / 2, y + h / 2)
    app._xdotool('keydown', 'ctrl')
    try:
        app._xdotool('click', '1')
    finally:
        app._xdotool('keyup', 'ctrl')
    app.settle()


def supports(app, room_id):
    return {r[0]: r[1:] for r in app.db('select id, label, surface, x_mm, y_mm, z_mm '
                                        'from supports where room_id = ?', (room_id,))}


def checked(acc):
    import pyatspi
    return acc.getState().contains(pyatspi.STATE_CHECKED)


def run(app):
    with app.step('open the demo room; a click and a Ctrl-click select two supports'):
        _, room_id = common.open_demo_room(app)
        originals = supports(app, room_id)
        app.click_at(row(app, PUMP))
        app.find(PUMP, role='label')
        ctrl_click(app, row(app, HANGER))
        app.find('2 supports sélectionnés', role='label')

    with app.step('"Dupliquer" of the inspector: both copied, each where its original is'):
        app.press('Dupliquer', role='push button')
        now = wait_db(app, 'select id from supports where room_id = ?', (room_id,),
                      check=lambda r: len(r) == len(originals) + 2, what='two copies stored')
        now = supports(app, room_id)
        copies = {k: v for k, v in now.items() if k not in originals}
        for label in (PUMP, HANGER):
            original = [v for v in originals.values() if v[0] == label][0]
            copy = [v for v in copies.values() if v[0] != label and v[0].startswith(label)]
            expect(len(copy) == 1 and copy[0][1:] == original[1:],
                   'the copy of %r is %r (the original %r)' % (label, copy, original))

    with app.step('"Supprimer" of the inspector asks once; the two copies deleted'):
        app.find('2 supports sélectionnés', role='label')
        app.press('Supprimer', role='push button')
        question = common.dialog(app, 'Supprimer ces 2 supports ?')
        common.press_in(app, question, 'Supprimer')
        wait_db(app, 'select id from supports where room_id = ?', (room_id,),
                check=lambda r: len(r) == len(originals), what='two supports deleted')
        expect(supports(app, room_id) == originals,
               'what is left is not the originals: %r' % supports(app, room_id))

    with app.step('"Mesurer" clicked turns the tool on, clicked again turns it off'):
        tool = app.find('Mesurer', role='check box')
        expect(not checked(tool), 'the measure tool starts on')
        app.click_at(tool)
        app.wait_for(lambda: checked(tool), 3, 'the measure tool on')
        app.click_at(tool)
        app.wait_for(lambda: not checked(tool), 3, 'the measure tool off')
        expect(supports(app, room_id) == originals, 'measuring changed the supports')

    with app.step('close the window: the program ends cleanly, the originals alone'):
        common.quit_cleanly(app)
        expect(supports(app, room_id) == originals,
               'supports at the end: %r' % supports(app, room_id))
