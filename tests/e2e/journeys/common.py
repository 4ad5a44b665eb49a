"""Helpers the shell, library, editor and settings journeys share: filling a field the way a user
does (a pointer click into it, then the keyboard), checking that a refusal is shown and readable,
and waiting for the database to hold what the screen promised."""
import time

import pyatspi


class JourneyError(AssertionError):
    pass


def _state(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def focused(acc):
    st = _state(acc)
    return bool(st and st.contains(pyatspi.STATE_FOCUSED))


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return ''


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def everything(app, name=None, role=None, contains=None, within=None):
    """Like app.all(), hidden widgets included (a field shrunk to nothing still shows here), and
    only under `within` when given (a dialog, say)."""
    if within is None:
        return app.all(name=name, role=role, contains=contains, visible=False)
    found = []

    def walk(acc, depth):
        if acc is None or depth > 60:
            return
        try:
            n = acc.name or ''
            if (name is None or n == name) and (contains is None or contains in n) and \
                    (role is None or acc.getRoleName() == role):
                found.append(acc)
            for i in range(acc.childCount):
                walk(acc.getChildAtIndex(i), depth + 1)
        except Exception:
            return
    walk(within, 0)
    return found


def dialog(app, title, timeout=10):
    """The dialog window titled `title`, once it is shown."""
    return app.find(title, role='dialog', timeout=timeout)


def press_in(app, within, name, role='push button', timeout=10):
    """Operate the control `name` inside `within` (a dialog) by a pointer click on it."""
    acc = app.wait_for(lambda: next((a for a in everything(app, name=name, role=role,
                                                            within=within) if app.showing(a)),
                                    None), timeout, '%r in %r' % (name, within.name))
    app.click_at(acc)
    return acc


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
    if not st or st.contains(pyatspi.STATE_DEFUNCT):
        return False
    p = acc.parent
    depth = 0
    while p is not None and depth < 60:
        ps = _state(p)
        if ps is not None and p.getRoleName() not in ('application',) and \
                ps.contains(pyatspi.STATE_VISIBLE) is False:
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
    app.click_into(box)
    try:
        app.wait_for(lambda: focused(acc), 3, 'focus')
    except Exception:
        raise JourneyError('clicking into field %r (at %d,%d %dx%d) did not put the caret in it'
                           % (name, x, y, w, h))
    app.key('ctrl+a')
    app.type(text)
    try:
        app.wait_for(lambda: text_of(acc) == text, 3, 'typed text')
    except Exception:
        raise JourneyError('field %r reads %r after typing %r' % (name, text_of(acc), text))
    return acc


def shown_on_screen(app, acc):
    """True when the control is showing and its whole box lies inside the box of every control
    around it (a scrolled area's viewport, its dialog, its window): where the user can read it."""
    st = _state(acc)
    if not st or not (st.contains(pyatspi.STATE_SHOWING) and st.contains(pyatspi.STATE_VISIBLE)):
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
        return last[0] if check(last[0]) else None
    try:
        return app.wait_for(look, timeout, what or sql)
    except Exception:
        raise JourneyError('%s: the database holds %r' % (what or sql, last[0]))


def expect(cond, message):
    if not cond:
        raise JourneyError(message)


def settle(seconds=0.4):
    time.sleep(seconds)


def window_luminance(app):
    """Mean luminance (0 dark … 1 light) of the program's window as drawn on the screen."""
    import subprocess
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


def choose(app, combo_name, entry):
    """Pick `entry` in the drop-down named `combo_name` as a user does: click it open, move to the
    entry with the arrow keys, Return. Checks that the drop-down then shows the entry."""
    combo = app.find(combo_name, role='combo box')
    items = combo_items(app, combo)
    if entry not in items:
        raise JourneyError('drop-down %r offers %r, not %r' % (combo_name, items, entry))
    app.click_into(combo)
    settle(0.5)
    app.key('Home')
    for _ in range(items.index(entry)):
        app.key('Down')
    app.key('Return')
    app.wait_for(lambda: entry in (text_of(combo), combo.name) or
                 any(entry == (c.name or '') and c.getState().contains(pyatspi.STATE_SELECTED)
                     for c in _items(combo)), 3, 'chosen %r' % entry)
    return combo


def _items(combo):
    out = []
    for i in range(combo.childCount):
        child = combo.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() in ('list item', 'menu item'):
            out.append(child)
        for j in range(child.childCount):
            c = child.getChildAtIndex(j)
            if c is not None and c.getRoleName() in ('list item', 'menu item'):
                out.append(c)
    return out
