"""The perspective goes to the support chosen in the list, and the framing controls bring the whole
room back while that support stays selected: "Cadrer le local" clicked and F, "Réinitialiser la
vue" clicked and "0". Read from the screen: a framed room looks like the room as it was first
shown (only the selected plate's marks differ), a view centred on the pump near the origin corner
pushes a large part of the room out of the drawing. Nothing is stored: the database is the same at
the end."""
import _common as common
from _common import expect
from drawing_view import differing, drawing, focus_drawing, picture, stored

PUMP = 'Console pompe'
HANGER = 'Suspente instrumentation'
# The drawing is mostly background: the selection's own marks change well under 0.1 % of it, a
# view centred on a support near a corner about 2 % (every line of the room box moves).
FRAMED, MOVED = 0.003, 0.01


def choose_in_list(app, label):
    app.press(contains=label + ',', role='list item')
    app.find(label, role='label')


def _until(app, first, holds, what):
    """Wait until the share of the drawing that differs from the first view satisfies `holds`;
    on failure say how much differed last."""
    last = [None]

    def check():
        last[0] = differing(picture(app), first)
        return holds(last[0])
    try:
        app.wait_for(check, 5, what)
        print('    %s: %.4f of the drawing differs from the first view' % (what, last[0]))
    except Exception as error:
        shown = 'nothing' if last[0] is None else '%.4f' % last[0]
        raise common.JourneyError('%s: %s of the drawing differs from the first view'
                                  % (what, shown)) from error


def room_framed(app, first, what):
    """The whole room as it was first shown; only the selected plate's marks differ."""
    _until(app, first, lambda share: share < FRAMED, what)


def moved_away(app, first, what):
    _until(app, first, lambda share: share > MOVED, what)


def run(app):
    with app.step('open the demo room in the perspective: the whole room is shown'):
        _, room_id = common.open_demo_room(app)
        app.press('Perspective', role='radio button')
        app.wait_for(lambda: drawing(app) is not None and
                     drawing(app).name.startswith('Perspective'), 5, 'the perspective')
        before = stored(app, room_id)
        first = picture(app)

    with app.step('the pump clicked in the list: the perspective centres on it'):
        choose_in_list(app, PUMP)
        moved_away(app, first, 'the perspective to centre on the pump')

    with app.step('F typed with the list in focus frames the room; the pump stays selected'):
        app.key('f')
        room_framed(app, first, 'F to show the whole room')
        app.find(PUMP, role='label')

    with app.step('the hanger clicked: centred on it; "Réinitialiser la vue" frames the room'):
        choose_in_list(app, HANGER)
        moved_away(app, first, 'the perspective to centre on the hanger')
        app.press('Réinitialiser la vue', role='push button')
        room_framed(app, first, '"Réinitialiser la vue" to show the whole room')
        app.find(HANGER, role='label')

    with app.step('the pump clicked, zoomed in with +: "Cadrer le local" clicked frames the room'):
        choose_in_list(app, PUMP)
        moved_away(app, first, 'the perspective to centre on the pump again')
        focus_drawing(app)
        app.key('plus')
        app.key('plus')
        moved_away(app, first, 'the drawing to zoom in on +')
        app.press('Cadrer le local', role='push button')
        room_framed(app, first, '"Cadrer le local" to show the whole room')

    with app.step('the hanger clicked, then 0 frames the room; Shift+F centres on the hanger'):
        choose_in_list(app, HANGER)
        moved_away(app, first, 'the perspective to centre on the hanger again')
        focus_drawing(app)
        app.key('0')
        room_framed(app, first, '0 to show the whole room')
        app.key('shift+f')
        moved_away(app, first, 'Shift+F to centre on the hanger and enlarge it')

    with app.step('close the window: the program ends cleanly, nothing moved or stored'):
        after = stored(app, room_id)
        expect(after[0] == before[0], 'framing the view changed the supports')
        expect(after[1] == before[1], 'framing the view stored settings: %r'
               % (set(after[1]) ^ set(before[1]),))
        common.quit_cleanly(app)
