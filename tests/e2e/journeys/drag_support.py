"""Moving a support by hand in the top view, each move checked in the supports table: the pump
console dragged with the real pointer (button held, moved, released) lands on the 10 mm grid by
the distance the pointer went; a drag let go after Escape stores nothing; Alt+Right nudges it by
one grid step; Ctrl+Z takes back the nudge and then the drag. The measure tool (M) picks two
points and Escape ends it; screenshots of the drag guides and of a measure are kept."""
import time

from _common import expect, open_demo_room, quit_cleanly, wait_db

PUMP = 'Console pompe'
ROOM = (8000.0, 6000.0)  # the demonstration room, origin at the bottom left, axes not swapped


def checked(acc):
    import pyatspi
    try:
        state = acc.getState()
        return state.contains(pyatspi.STATE_CHECKED) or state.contains(pyatspi.STATE_PRESSED)
    except Exception:
        return False


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def top_view_point(app, x_mm, y_mm):
    """Where the top view draws a plan point on the screen, and its pixels per millimetre: the
    room fitted in the drawing with margins of 54, 24, 48 and 58 px, at zoom 1."""
    x, y, w, h = app.extents(drawing(app))
    aw, ah = max(w - 78, 1), max(h - 106, 1)
    s = min(aw / ROOM[0], ah / ROOM[1])
    left = 54 + (aw - ROOM[0] * s) / 2
    top = 48 + (ah - ROOM[1] * s) / 2
    return x + left + x_mm * s, y + top + (ROOM[1] - y_mm) * s, s


def position(app, support_id):
    return app.db('select x_mm, y_mm, z_mm from supports where id = ?', (support_id,))[0]


def drag(app, start, offset, escape_before_release=False, shot=None):
    """The real pointer: pressed on `start`, moved in steps by `offset`, released."""
    sx, sy = int(round(start[0])), int(round(start[1]))
    app.move_pointer(sx, sy)
    app._xdotool('mousedown', '1')
    steps = 8
    for i in range(1, steps + 1):
        app.move_pointer(sx + offset[0] * i // steps, sy + offset[1] * i // steps)
        time.sleep(0.03)
    app.settle(0.4)
    if shot:
        app.shot(shot)
    if escape_before_release:
        # Not app.key(): clearing the modifiers would let go of the button first.
        app._xdotool('key', 'Escape')
        app.settle()
    app._xdotool('mouseup', '1')
    app.settle()


def run(app):
    with app.step('open the demo room, choose the top view and the 10 mm grid'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        start = position(app, pump)
        expect(start == (1800.0, 1300.0, 0.0), 'the pump starts at %r' % (start,))
        app.press('Vue de dessus', role='radio button')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de dessus — '), 5, 'the top view')
        app.choose_from_menu(app.find('Précision 1 mm', role='push button'), 3)
        wait_db(app, 'select value from settings where key = ?',
                ('workspace_snap_mm_' + room_id,), check=lambda r: r == [('10.0',)],
                what='snap precision stored as 10 mm')

    with app.step('drag the pump 150 px to the right: stored on the grid, that far away'):
        px, py, s = top_view_point(app, 1800, 1300)
        drag(app, (px, py), (150, 0), shot='drag_guides')
        moved = wait_db(app, 'select x_mm, y_mm, z_mm from supports where id = ?', (pump,),
                        check=lambda r: r and r[0][0] != 1800.0, what='the drag stored')[0]
        expected = 1800 + 150 / s
        expect(moved[0] % 10 == 0 and abs(moved[0] - expected) <= 5 + 1.5 / s,
               'the pump went to x %r; %.1f mm away on the 10 mm grid was expected'
               % (moved[0], expected))
        expect(moved[1:] == (1300.0, 0.0), 'the pump left its line or the floor: %r' % (moved,))
        app.find(PUMP, role='label')  # dragging it selected it: the inspector shows it

    with app.step('a drag let go after Escape stores nothing'):
        px, py, s = top_view_point(app, moved[0], moved[1])
        drag(app, (px, py), (0, -120), escape_before_release=True)
        time.sleep(0.6)
        expect(position(app, pump) == moved, 'Escape did not cancel: %r' % (position(app, pump),))

    with app.step('Alt+Right nudges the selected pump by one 10 mm step'):
        app.key('alt+Right')
        wait_db(app, 'select x_mm, y_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(moved[0] + 10, 1300.0)], what='the nudge stored')

    with app.step('Ctrl+Z takes back the nudge, then the drag'):
        app.key('ctrl+z')
        wait_db(app, 'select x_mm, y_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(moved[0], 1300.0)], what='the nudge undone')
        app.key('ctrl+z')
        wait_db(app, 'select x_mm, y_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(1800.0, 1300.0)], what='the drag undone')

    with app.step('the measure tool: M, two picks, Escape ends it'):
        tool = app.find('Mesurer')
        app.key('m')
        app.wait_for(lambda: checked(tool), 3, 'the measure button to be pressed')
        px, py, _ = top_view_point(app, 1800, 1300)
        app.click_xy(px, py)
        qx, qy, _ = top_view_point(app, 6400, 3900)  # the ceiling's instrumentation hanger
        app.click_xy(qx, qy)
        app.settle(0.4)
        app.shot('measure')
        expect(position(app, pump) == (1800.0, 1300.0, 0.0), 'measuring moved the pump')
        app.key('Escape')
        app.wait_for(lambda: not checked(tool), 3, 'the measure tool to end')
        expect(drawing(app) is not None, 'Escape left the workspace')

    with app.step('close the window: the program ends cleanly, the pump where it started'):
        quit_cleanly(app)
        expect(position(app, pump) == (1800.0, 1300.0, 0.0), 'the pump ends at %r'
               % (position(app, pump),))
