"""The photo viewer on an 800 × 600 screen: opened from the support's details, it lies within the
screen with every button on it, and its Fermer button, clicked with the pointer, closes it."""
import subprocess

import _report_menu as rm
from _common import expect, open_demo_room, quit_cleanly, wait_db

APP_OPTIONS = {'width': 800, 'height': 600}
PUMP = 'Console pompe'


def on_screen(app, acc, slack=0):
    """slack: the window manager's border, which may stand a pixel past the edge."""
    x, y, w, h = app.extents(acc)
    return (x >= -slack and y >= -slack and x + w <= 800 + slack and y + h <= 600 + slack
            and w > 0 and h > 0)


def bring_into_sight(app, acc):
    """Wheel over the middle of the screen, as a user does, until the control is in sight."""
    for _ in range(30):
        if on_screen(app, acc):
            return
        app.move_pointer(400, 300)
        app._xdotool('click', '5')
        app.settle(0.2)
    expect(on_screen(app, acc), '%r never came into sight' % acc.name)


def run(app):
    picture = app.path('photo.jpg')
    with app.step('a 1600 × 1200 JPEG made with ImageMagick'):
        subprocess.run(['convert', '-size', '1600x1200', 'plasma:', picture], check=True,
                       timeout=60)

    with app.step('open the demo room on the small screen and pick a photo for the pump'):
        open_demo_room(app)
        row = app.find(contains=PUMP + ',', role='list item')
        bring_into_sight(app, row)
        app.click_at(row)
        app.settle(1)
        app.shot('small-after-tap')
        add = app.find('Ajouter des photos', role='push button', timeout=20)
        bring_into_sight(app, add)
        app.click_at(add)
        chooser = app.window('Choisir des photos', timeout=20)
        app.set_text(rm.file_name_field(app, chooser), picture)
        app.key('Return')
        app.wait_for(lambda: not app.showing(chooser), 20, 'the chooser to close')
        wait_db(app, 'select count(*) from support_photos sp join supports s '
                     'on s.id = sp.support_id where s.label = ?', (PUMP,),
                check=lambda r: r == [(1,)], timeout=30, what='the photo stored')

    with app.step('the viewer opens within the screen, every button on it'):
        thumbnail = app.find('Photo 1 sur 1', role='list item', timeout=20)
        app.click_at(thumbnail)
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        app.settle(1)
        app.shot('small-viewer')
        expect(on_screen(app, viewer, slack=2), 'the viewer lies at %r' % (app.extents(viewer),))
        for name in ('Précédente', 'Suivante', 'Placer avant (Alt+←)', 'Placer après (Alt+→)',
                     'Supprimer la photo', 'Fermer'):
            button = app.find(name, role='push button', within=viewer)
            expect(on_screen(app, button), '%r lies at %r' % (name, app.extents(button)))

    with app.step('Fermer clicked with the pointer closes the viewer, the photo kept'):
        app.click_at(app.find('Fermer', role='push button', within=viewer))
        app.wait_for(lambda: not app.showing(viewer), 10, 'the viewer to close')
        wait_db(app, 'select count(*) from support_photos', (),
                check=lambda r: r == [(1,)], timeout=10, what='the photo still stored')

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
