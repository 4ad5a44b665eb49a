"""The main window on a small screen: the first start fills an 800 x 600 screen (maximised, its
title bar on the screen), the window cannot be made smaller than its minimum, reaches the narrow
layout of the home shell, and comes back at the next start where the user left it: first a size
and place of the user's, then maximised, and leaving that state gives the user's frame back."""
import time

from _common import expect, restart

APP_OPTIONS = {'width': 800, 'height': 600}
MINIMUM = (640, 480)


def _display(app):
    from Xlib import display
    return display.Display(app.env['DISPLAY'])


def _frame(app):
    """The main window's client area on the screen (x, y, width, height), its minimum size as
    the window manager was told it, and whether the window manager shows it maximised."""
    d = _display(app)
    try:
        win = app._main_window(d)
        if win is None:
            return None
        g = win.get_geometry()
        at = win.translate_coords(d.screen().root, 0, 0)
        hints = win.get_wm_normal_hints()
        state = win.get_full_property(d.intern_atom('_NET_WM_STATE'), 0)
        states = set(state.value) if state else set()
        maximised = {d.intern_atom('_NET_WM_STATE_MAXIMIZED_VERT'),
                     d.intern_atom('_NET_WM_STATE_MAXIMIZED_HORZ')} <= states
        return {'rect': (-at.x, -at.y, g.width, g.height),
                'min': (hints.min_width, hints.min_height), 'maximised': maximised,
                'id': win.id}
    finally:
        d.close()


def _maximise(app, window_id, on=True):
    """Asks the window manager to maximise the window, or to leave that state, as a taskbar or
    a title-bar button does."""
    from Xlib import X, protocol
    d = _display(app)
    try:
        root = d.screen().root
        state = d.intern_atom('_NET_WM_STATE')
        event = protocol.event.ClientMessage(
            window=d.create_resource_object('window', window_id), client_type=state,
            data=(32, [1 if on else 0, d.intern_atom('_NET_WM_STATE_MAXIMIZED_VERT'),
                       d.intern_atom('_NET_WM_STATE_MAXIMIZED_HORZ'), 1, 0]))
        root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        d.flush()
    finally:
        d.close()


def _set_maximised(app, on, what):
    """Asks until the window manager has done it: a request that arrives while it is still
    taking the window in after a start is dropped."""
    def done():
        frame = _frame(app)
        if frame and frame['maximised'] == on:
            return True
        if frame:
            _maximise(app, frame['id'], on)
        time.sleep(0.5)
        frame = _frame(app)
        return frame and frame['maximised'] == on
    app.wait_for(done, 15, what)


def _close(a, b, slack=2):
    return all(abs(x - y) <= slack for x, y in zip(a, b))


def run(app):
    screen_w, screen_h = app.size
    with app.step('the first start fills the small screen'):
        app.find('Réglages', timeout=30)
        frame = app.wait_for(lambda: _frame(app), 10, 'the main window')
        x, y, w, h = frame['rect']
        expect(x >= 0 and y >= 0 and x + w <= screen_w and y + h <= screen_h,
               'the window %r does not fit the %dx%d screen' % (frame['rect'], screen_w, screen_h))
        expect(w >= screen_w - 20 and h >= screen_h - 60 and frame['maximised'],
               'the first start does not fill the screen: %r' % (frame,))
        expect(tuple(frame['min']) == MINIMUM, 'minimum size %r' % (frame['min'],))
        expect(app.has('Reprendre la session'), 'the wide shell shows its resume button')
        app.shot('window-first-start')

    with app.step('the window cannot be made smaller than its minimum'):
        _set_maximised(app, False, 'the window out of maximised')
        app._xdotool('windowsize', str(frame['id']), '300', '200')
        app.settle(1)
        _, _, w, h = _frame(app)['rect']
        expect(w >= MINIMUM[0] and h >= MINIMUM[1], 'made %dx%d' % (w, h))

    chosen = (60, 50, 660, 500)
    with app.step('moved and resized by the user: the narrow shell shows'):
        # Read before the move: on a loaded machine the new placement may be written before
        # the narrow shell has shown.
        before = app.setting('window_geometry')
        app._xdotool('windowsize', str(frame['id']), str(chosen[2]), str(chosen[3]))
        app._xdotool('windowmove', str(frame['id']), str(chosen[0]), str(chosen[1]))
        app.wait_for(lambda: _close(_frame(app)['rect'], chosen, 30), 10,
                     'the window at %r (it is at %r)' % (chosen, _frame(app)['rect']))
        placed = _frame(app)['rect']
        app.wait_for(lambda: not app.has('Reprendre la session'), 10,
                     'the narrow shell, without the resume button')
        # The placement is written once the moves stop.
        app.wait_for(lambda: app.setting('window_geometry') not in (None, before), 10,
                     'the placement in the settings')
        # A write of the earlier step may land late: the last one holds still.
        last = [None]

        def holds_still():
            now = app.setting('window_geometry')
            same = now == last[0]
            last[0] = now
            return same

        app.wait_for(lambda: (time.sleep(1.2), holds_still())[1], 15, 'the placement written')
        app.shot('window-chosen')

    with app.step('started again: the same size and place'):
        restart(app)
        app.find('Réglages', timeout=30)
        app.wait_for(lambda: _frame(app), 10, 'the main window')
        app.wait_for(lambda: _close(_frame(app)['rect'], placed), 10,
                     'the window back at %r (it is at %r)' % (placed, _frame(app)['rect']))
        expect(not _frame(app)['maximised'], 'shown maximised')
        expect(not app.has('Reprendre la session'), 'the narrow shell again')
        app.shot('window-restored')

    with app.step('maximised, then started again: maximised'):
        _set_maximised(app, True, 'the window maximised')
        time.sleep(0.2)
        restart(app)
        app.find('Réglages', timeout=30)
        app.wait_for(lambda: _frame(app) and _frame(app)['maximised'], 10,
                     'the window maximised again (it is %r)' % (_frame(app),))
        x, y, w, h = _frame(app)['rect']
        expect(x >= 0 and y >= 0 and x + w <= screen_w and y + h <= screen_h,
               'maximised beyond the screen: %r' % ((x, y, w, h),))
        app.shot('window-maximised')

    with app.step('out of the maximised state: the frame the user had'):
        _set_maximised(app, False, 'the window out of maximised')
        app.wait_for(lambda: _close(_frame(app)['rect'], placed), 10,
                     'the window back at %r (it is at %r)' % (placed, _frame(app)['rect']))
