"""The drawing's own view controls, read from the screen: in the perspective, an arrow key and a
drag of the real pointer turn the room and "0" brings back the first view; "+", "−" and the wheel
zoom and "Réinitialiser la vue" clicked brings back the first view; "Cadrer la sélection" (and
Shift+F) frames the selected support and "Cadrer le local" (and F) the room; in the side view the
observed wall is chosen from its popup with the keys and the drawing says which wall it shows.
None of these moves a support or stores anything: the database is the same at the end."""
import _common as common
from _common import expect

PUMP = 'Console pompe'
# The popup's order: x min, x max, y min, y max; the button is named after the wall it shows.
WALLS = ('Mur ouest · X = 0', 'Mur est · X = 8000', 'Mur sud · Y = 0', 'Mur nord · Y = 6000')


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')
             or (a.name or '').startswith('Vue de côté')]
    return found[0] if found else None


def picture(app):
    """The drawing's pixels once they stop changing (a view change may animate), inside the
    focus ring it draws around itself."""
    from PIL import Image
    x, y, w, h = app.extents(drawing(app))
    last = [None]

    def settled():
        image = Image.open(app.shot('drawing')).convert('RGB')
        now = image.crop((x + 6, y + 6, x + w - 6, y + h - 6))
        same = last[0] is not None and differing(now, last[0]) == 0
        last[0] = now
        return now if same else None
    return app.wait_for(settled, 10, 'the drawing to settle')


def differing(a, b):
    """The share of pixels that differ clearly between two pictures of the drawing."""
    from PIL import ImageChops
    diff = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v > 48 else 0)
    return diff.histogram()[255] / float(a.size[0] * a.size[1])


# A view change moves lines across the whole drawing; the same view drawn again differs at most
# by an edge pixel here and there (a turn brought back to its start in floating point).
CHANGED, SAME = 0.01, 0.002


def changed_from(app, before, what):
    return app.wait_for(lambda: (lambda p: p if differing(p, before) > CHANGED else None)(
        picture(app)), 5, what)


def back_to(app, first, what):
    app.wait_for(lambda: differing(picture(app), first) < SAME, 5, what)


def stored(app, room_id):
    return (sorted(app.db('select * from supports where room_id = ?', (room_id,))),
            sorted(app.db('select key, value from settings where key not in '
                          "('window_geometry', 'last_workspace_at')")))


def focus_drawing(app):
    """The drawing takes the keys from Tab only (a click on it leaves the focus where it was):
    Tab from the view buttons until it has the focus."""
    app.click_at(app.find('Perspective', role='radio button'))
    for _ in range(20):
        if app.focused_state(drawing(app)):
            return
        app.key('Tab')
    app.wait_for(lambda: app.focused_state(drawing(app)), 2, 'Tab to reach the drawing')


def run(app):
    with app.step('open the demo room: the perspective, the drawing reached with Tab'):
        _, room_id = common.open_demo_room(app)
        app.press('Perspective', role='radio button')
        app.wait_for(lambda: drawing(app) is not None and
                     drawing(app).name.startswith('Perspective'), 5, 'the perspective')
        focus_drawing(app)
        before = stored(app, room_id)
        first = picture(app)

    with app.step('Right turns the room, 0 brings the first view back'):
        app.key('Right')
        changed_from(app, first, 'the room to turn on Right')
        app.key('0')
        back_to(app, first, 'the first view back on 0')

    with app.step('a drag of the pointer turns the room; 0 again'):
        x, y, w, h = app.extents(drawing(app))
        sx, sy = x + w * 0.15, y + h * 0.85
        app.move_pointer(sx, sy)
        app._xdotool('mousedown', '1')
        try:
            for i in range(1, 9):
                app.move_pointer(sx + 15 * i, sy - 2 * i)
        finally:
            app._xdotool('mouseup', '1')
        changed_from(app, first, 'the room to turn under the drag')
        app.key('0')
        back_to(app, first, 'the first view back on 0 after the drag')

    with app.step('+ zooms in, − zooms out, the wheel zooms; "Réinitialiser la vue" clicked'):
        app.key('plus')
        zoomed = changed_from(app, first, 'the drawing to zoom in on +')
        app.key('minus')
        changed_from(app, zoomed, 'the drawing to zoom out on −')
        x, y, w, h = app.extents(drawing(app))
        app.move_pointer(x + w / 2, y + h / 2)
        app._xdotool('click', '--repeat', '3', '4')
        changed_from(app, first, 'the drawing to zoom on the wheel')
        app.press('Réinitialiser la vue', role='push button')
        back_to(app, first, 'the first view back after "Réinitialiser la vue"')

    with app.step('"Cadrer la sélection" frames the selected pump, "Cadrer le local" the room'):
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')
        room_view = picture(app)
        app.press('Cadrer la sélection', role='push button')
        framed = changed_from(app, room_view, 'the drawing to frame the pump')
        app.press('Cadrer le local', role='push button')
        room_framed = changed_from(app, framed, 'the drawing to frame the room again')

    with app.step('Shift+F and F do what those buttons do'):
        app.press(contains=PUMP + ',', role='list item')
        app.key('shift+f')
        back_to(app, framed, 'Shift+F to frame the pump as its button did')
        app.key('f')
        back_to(app, room_framed, 'F to frame the room as its button did')

    with app.step('the side view: each wall chosen from its popup with the keys'):
        app.press('Vue de côté', role='radio button')
        app.wait_for(lambda: drawing(app) is not None and
                     drawing(app).name.startswith('Vue de côté'), 5, 'the side view')
        for downs, wall in enumerate(WALLS, 1):
            app.choose_from_menu(app.find(contains='Mur ', role='push button'), downs)
            app.wait_for(lambda: (drawing(app).name or '').startswith('Vue de côté · %s — '
                                                                     % wall), 5,
                         'the drawing to show the %s (it reads %r)' % (wall, drawing(app).name))
            app.find(wall, role='push button', timeout=5)

    with app.step('close the window: the program ends cleanly, nothing moved or stored'):
        after = stored(app, room_id)
        expect(after[0] == before[0], 'the view controls changed the supports')
        expect(after[1] == before[1], 'the view controls stored settings: %r'
               % (set(after[1]) ^ set(before[1]),))
        common.quit_cleanly(app)
