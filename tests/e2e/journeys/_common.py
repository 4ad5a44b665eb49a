"""Helpers the shell, library, editor and settings journeys share: filling a field the way a user
does (a pointer click into it, then the keyboard), checking that a refusal is shown and readable,
and waiting for the database to hold what the screen promised."""
import subprocess


def _atspi():
    # Imported only once the driver has put its own accessibility bus in the environment.
    import pyatspi
    return pyatspi


class JourneyError(AssertionError):
    pass


def _still_running(app):
    """Re-raise as it is a wait that failed because the program ended: that is the finding."""
    if app.exit_status is not None and not app.closed_by_us:
        raise


def _state(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def focused(acc):
    st = _state(acc)
    return bool(st and st.contains(_atspi().STATE_FOCUSED))


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return ''


def extents(acc):
    return acc.queryComponent().getExtents(_atspi().DESKTOP_COORDS)


def everything(app, name=None, role=None, contains=None, within=None):
    """Like app.all(), hidden controls included: a field shrunk to nothing still shows here."""
    return app.all(name=name, role=role, contains=contains, visible=False, within=within)


def dialog(app, title, timeout=10):
    """The dialog window titled `title`, once it is shown."""
    return app.window(title, role='dialog', timeout=timeout)


def press_in(app, within, name, role='push button', timeout=10):
    """Click the control `name` inside `within` (a dialog) with the real pointer."""
    return app.press(name, role=role, within=within, timeout=timeout)


def field(app, name, timeout=10, index=0, within=None):
    """The editable text control named `name` (the field's label is its accessible name)."""
    def look():
        found = [a for a in everything(app, name=name, within=within)
                 if _editable(a) and _live(a)]
        return found[index] if len(found) > index else None
    return app.wait_for(look, timeout, 'no text field named %r' % name)


def _editable(acc):
    try:
        acc.queryEditableText()
        return True
    except Exception:
        return False


def _live(acc):
    """Shown in a window that is on screen (not a page left behind in a stack)."""
    st = _state(acc)
    if not st or st.contains(_atspi().STATE_DEFUNCT):
        return False
    p = acc.parent
    depth = 0
    while p is not None and depth < 60:
        ps = _state(p)
        if ps is not None and p.getRoleName() not in ('application',) and \
                ps.contains(_atspi().STATE_VISIBLE) is False:
            return False
        p = p.parent
        depth += 1
    return True


def field_box(acc):
    """What the user sees as the field: the framed box around the editor (the floating-label
    field), or the editor itself when it stands alone."""
    parent = acc.parent
    try:
        if parent is not None and parent.getRoleName() in ('panel', 'frame', 'filler', 'unknown') \
                and parent.childCount <= 3:
            x, y, w, h = extents(parent)
            if w > 0 and h > 0:
                return parent
    except Exception:
        pass
    return acc


def fill(app, name, text, index=0, within=None):
    """Click into the field named `name` as a user does (its box, where it is drawn), check that
    the caret went there, replace what it holds with `text` from the keyboard and check that the
    field now reads `text`."""
    acc = field(app, name, index=index, within=within)
    box = field_box(acc)
    x, y, w, h = extents(box)
    if w <= 0 or h <= 0:
        raise JourneyError('field %r is not drawn anywhere (extents %r)' % (name, (x, y, w, h)))
    app.click_at(box)
    try:
        app.wait_for(lambda: focused(acc), 3, 'focus')
    except Exception:
        _still_running(app)
        raise JourneyError('clicking into field %r (at %d,%d %dx%d) did not put the caret in it'
                           % (name, x, y, w, h))
    # Journeys type plain ASCII: xdotool maps a spare key code to an accented letter for the time
    # it types it, and the program sometimes reads that key with the old map (measured: about
    # one accented letter in four lost). Should one be typed, a lost letter is typed again.
    for attempt in range(3):
        app.key('ctrl+a')
        app.type(text)
        try:
            app.wait_for(lambda: text_of(acc) == text, 3, 'typed text')
            return acc
        except Exception:
            _still_running(app)
            if all(ord(c) < 128 for c in text):
                break
    raise JourneyError('field %r reads %r after typing %r' % (name, text_of(acc), text))


def shown_on_screen(app, acc):
    """True when the control is showing and its whole box lies inside the box of every control
    around it (a scrolled area's viewport, its dialog, its window): where the user can read it."""
    st = _state(acc)
    if not st or not (st.contains(_atspi().STATE_SHOWING) and st.contains(_atspi().STATE_VISIBLE)):
        return False
    x, y, w, h = extents(acc)
    if w <= 0 or h <= 0:
        return False
    p = acc.parent
    while p is not None and p.getRoleName() != 'application':
        px, py, pw, ph = extents(p)
        if pw > 0 and ph > 0 and not (px <= x and py <= y and x + w <= px + pw
                                      and y + h <= py + ph):
            return False
        p = p.parent
    return True


def message_shown(app, message, timeout=5):
    """Wait for `message` to be readable in the accessibility tree (as a name, a text or a
    description) on a control that is shown, inside its window; return that control."""
    def look():
        for acc in app.all():
            for value in (acc.name or '', text_of(acc), acc.description or ''):
                if message in value and shown_on_screen(app, acc):
                    return acc
        return None
    try:
        return app.wait_for(look, timeout, 'message')
    except Exception:
        _still_running(app)
        hidden = [a for a in everything(app)
                  if message in (a.name or '') or message in text_of(a)
                  or message in (a.description or '')]
        where = [(a.getRoleName(), a.name, extents(a)) for a in hidden]
        raise JourneyError('the message %r is not shown where a user or a screen reader finds it '
                           '(hidden or off screen: %r)' % (message, where))


def wait_db(app, sql, args=(), check=bool, timeout=10, what=None):
    """Poll the program's database until `check(rows)` holds; return the rows."""
    last = [None]

    def look():
        try:
            last[0] = app.db(sql, args)
        except Exception as e:  # not written yet, or busy
            last[0] = e
            return None
        return (last[0],) if check(last[0]) else None  # a tuple: an empty answer is an answer
    try:
        return app.wait_for(look, timeout, what or sql)[0]
    except Exception:
        _still_running(app)
        raise JourneyError('%s: the database holds %r' % (what or sql, last[0]))


def expect(cond, message):
    if not cond:
        raise JourneyError(message)


def window_luminance(app):
    """Mean luminance (0 dark … 1 light) of the program's window as drawn on the screen."""
    path = app.shot('luminance')
    out = subprocess.run(['convert', path, '-resize', '1x1!', '-format', '%[fx:luminance]',
                          'info:'], capture_output=True, text=True).stdout.strip()
    return float(out)


def combo_items(app, combo):
    """The entries a drop-down offers, as its accessible list holds them."""
    names = []

    def walk(acc, depth):
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is None:
                continue
            if child.getRoleName() in ('list item', 'menu item'):
                names.append(child.name)
            if depth < 3:
                walk(child, depth + 1)
    walk(combo, 0)
    return names


def combo(app, label, within=None, timeout=10):
    """The drop-down captioned `label`. On this desktop a drop-down's accessible name is the entry
    it shows, so it is found by its caption: the label it is tied to, or the label just before
    it."""
    def captioned(acc):
        if acc.name == label:
            return True
        try:
            for rel in acc.getRelationSet():
                if rel.getRelationType() == _atspi().RELATION_LABELLED_BY and any(
                        rel.getTarget(i).name == label for i in range(rel.getNTargets())):
                    return True
        except Exception:
            pass
        parent = acc.parent
        index = acc.getIndexInParent()
        for i in range(index - 1, -1, -1):
            before = parent.getChildAtIndex(i)
            if before is not None and before.getRoleName() == 'label':
                return before.name == label
        return False

    def look():
        for acc in everything(app, role='combo box', within=within):
            if app.showing(acc) and captioned(acc):
                return acc
        return None
    return app.wait_for(look, timeout, 'no drop-down captioned %r' % label)


def choose(app, label, entry, within=None):
    """Pick `entry` in the drop-down captioned `label` as a user does: click it open, move to the
    entry with the arrow keys, Return. Checks that the drop-down then shows the entry."""
    box = combo(app, label, within)
    items = combo_items(app, box)
    if entry not in items:
        raise JourneyError('drop-down %r offers %r, not %r' % (label, items, entry))
    app.click_at(box)
    app.wait_for(app.popup_shown, 10, 'the list of %r to open' % label)
    app.key('Home')
    for _ in range(items.index(entry)):
        app.key('Down')
    app.key('Return')
    try:
        app.wait_for(lambda: box.name == entry or text_of(box) == entry, 3, 'chosen')
    except Exception:
        raise JourneyError('drop-down %r shows %r after choosing %r' % (label, box.name, entry))
    return box


def quit_cleanly(app):
    """The session's end: the window closed from the window manager, the program gone with
    status 0."""
    status = app.close_window()
    expect(status == 0, 'the program ended with status %r when its window was closed (%s)'
           % (status, app.describe_end()))


def restart(app):
    """Close the program as a user does and start it again on the same desktop, data folder and
    settings; the journey goes on with the new process."""
    quit_cleanly(app)
    app.log.write('\n--- started again on the same data ---\n')
    app.log.flush()
    app.closed_by_us = False
    app.proc = subprocess.Popen([app.binary] + app.args, env=app.env, stdout=app.log,
                                stderr=subprocess.STDOUT, start_new_session=True)
    app.root = app.wait_for(app._find_app, 60, 'the program, started again, in the '
                                               'accessibility tree')
    app.wait_for(lambda: any(app.showing(w) for w in app._windows()), 30,
                 'the program, started again, to show its window')
    return app


def open_demo_room(app):
    """From the home shell into the demonstration room's workspace, once the shell lists it;
    returns the project's and the room's ids."""
    card = app.find('Atelier A', role='list item', timeout=30)
    project_id = wait_db(app, 'select id from projects where is_demo = 1',
                         what='the demonstration project')[0][0]
    room_id = app.db('select id from rooms where project_id = ?', (project_id,))[0][0]
    app.click_at(card)
    app.find('Ajouter un support', role='push button', timeout=30)
    return project_id, room_id
