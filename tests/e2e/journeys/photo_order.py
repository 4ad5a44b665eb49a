"""A support's photos put in order, each move checked in the photos table. Three pictures of
different widths, made by ImageMagick, are picked in the real chooser one after the other. In the
viewer the arrows and the "Précédente" / "Suivante" buttons go from photo to photo and store
nothing; Alt+Right and the "Placer après" / "Placer avant" buttons move the shown photo. On the
strip of thumbnails Alt+Left moves the current one, and the Delete key deletes it after the
question."""
import io
import subprocess

import _common as common
import _report_menu as rm
from _common import expect, wait_db

PUMP = 'Console pompe'
WIDTHS = (320, 400, 480)  # what tells the pictures apart once stored
LATER = 'Placer après (Alt+→)'
EARLIER = 'Placer avant (Alt+←)'


def stored_order(app, pump):
    """The widths of the pump's stored photos, in their stored order."""
    from PIL import Image
    rows = app.db('select jpeg from support_photos where support_id = ? order by position',
                  (pump,))
    return [Image.open(io.BytesIO(jpeg)).size[0] for (jpeg,) in rows]


def positions(app, pump):
    return [p for (p,) in app.db('select position from support_photos where support_id = ? '
                                 'order by position', (pump,))]


def add_through_chooser(app, picture, count, pump):
    app.click_at(app.find('Ajouter des photos', role='push button'))
    chooser = app.window('Choisir des photos', timeout=20)
    app.set_text(rm.file_name_field(app, chooser), picture)
    app.key('Return')
    app.wait_for(lambda: not app.showing(chooser), 20, 'the chooser to close')
    wait_db(app, 'select count(*) from support_photos where support_id = ?', (pump,),
            check=lambda r: r == [(count,)], timeout=30, what='%d photos stored' % count)


def wait_order(app, pump, order, what):
    app.wait_for(lambda: stored_order(app, pump) == list(order), 10,
                 '%s: the order stored %r (it is %r)' % (what, list(order),
                                                          stored_order(app, pump)))


def shown(app, viewer, number):
    app.find('Photo %d sur 3' % number, role='label', within=viewer, timeout=5)


def run(app):
    a, b, c = WIDTHS
    pictures = []
    with app.step('three JPEGs of different widths, made with ImageMagick'):
        for width in WIDTHS:
            path = app.path('photo-%d.jpg' % width)
            subprocess.run(['convert', '-size', '%dx240' % width, 'plasma:', path], check=True,
                           timeout=60)
            pictures.append(path)

    with app.step('open the demo room, select the pump and pick the three, one after the other'):
        _, room_id = common.open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')
        for count, picture in enumerate(pictures, 1):
            add_through_chooser(app, picture, count, pump)
        wait_order(app, pump, (a, b, c), 'as picked')

    with app.step('the viewer: arrows and buttons go from photo to photo, storing nothing'):
        app.click_at(app.find('Photo 1 sur 3', role='list item', timeout=20))
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        shown(app, viewer, 1)
        app.key('Right')
        shown(app, viewer, 2)
        app.key('Left')
        shown(app, viewer, 1)
        app.press('Suivante', role='push button', within=viewer)
        shown(app, viewer, 2)
        app.press('Précédente', role='push button', within=viewer)
        shown(app, viewer, 1)
        expect(stored_order(app, pump) == [a, b, c], 'looking moved a photo: %r'
               % stored_order(app, pump))

    with app.step('Alt+Right moves the shown photo after the next one'):
        app.key('alt+Right')
        wait_order(app, pump, (b, a, c), 'after Alt+Right')
        shown(app, viewer, 2)

    with app.step('"Placer après", then "Placer avant", clicked: stored each time'):
        app.press(LATER, role='push button', within=viewer)
        wait_order(app, pump, (b, c, a), 'after "Placer après"')
        shown(app, viewer, 3)
        app.press(EARLIER, role='push button', within=viewer)
        wait_order(app, pump, (b, a, c), 'after "Placer avant"')
        shown(app, viewer, 2)
        expect(positions(app, pump) == [0, 1, 2], 'positions stored %r' % positions(app, pump))
        app.press('Fermer', role='push button', within=viewer)
        app.wait_for(lambda: not app.showing(viewer), 10, 'the viewer to close')

    with app.step('on the strip, Alt+Left moves the current thumbnail before the one ahead'):
        app.click_at(app.find('Photo 2 sur 3', role='list item', timeout=10))
        app.key('alt+Left')
        wait_order(app, pump, (a, b, c), 'after Alt+Left on the strip')

    with app.step('on the strip, Delete asks; confirmed, that photo alone is deleted'):
        app.click_at(app.find('Photo 3 sur 3', role='list item', timeout=10))
        app.key('Delete')
        question = common.dialog(app, 'Supprimer cette photo ?')
        common.press_in(app, question, 'Supprimer')
        wait_order(app, pump, (a, b), 'after the delete')
        expect(positions(app, pump) == [0, 1], 'positions stored %r' % positions(app, pump))
        expect(app.db('select count(*) from supports where id = ?', (pump,))[0][0] == 1,
               'the Delete key on a thumbnail deleted the support')

    with app.step('close the window: the program ends cleanly, the order kept'):
        common.quit_cleanly(app)
        expect(stored_order(app, pump) == [a, b], 'photos at the end: %r'
               % stored_order(app, pump))
