"""What the workspace says beyond what it paints, in the demonstration room: the keys land on a
named control when the room opens and Tab stops only on named ones; a filter that matches
nothing says so in the list's place until it matches again; a distance measured with two clicks
in the top view is announced and stays in the drawing's description. Nothing of it touches the
room: the supports table ends as it began."""
from _common import expect, open_demo_room, quit_cleanly

FILTER = 'Filtrer les supports'
NO_MATCH = 'Aucun support ne correspond au filtre.'


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def room_rows(app, room_id):
    return {r[0]: r for r in app.db('select * from supports where room_id = ?', (room_id,))}


def focused_name(app):
    acc = app.focused()
    return (acc.name if acc is not None else None), (acc.getRoleName() if acc else None)


def focus_and_tab_stops(app):
    """Opens the demo room, checks where the keys land and that every Tab stop has a name;
    returns the room's id and its supports as stored."""
    with app.step('open the demo room: the keys are on a named control'):
        _, room_id = open_demo_room(app)
        before = room_rows(app, room_id)
        app.wait_for(lambda: app.focused() is not None, 5, 'something focused')
        name, role = focused_name(app)
        expect(role in ('list', 'filler') and name,
               'the room opened with the focus on %r (%r)' % (name, role))

    with app.step('every Tab stop of the room has a name'):
        seen = []
        for _ in range(30):
            app.key('Tab')
            app.settle(0.1)
            name, role = focused_name(app)
            expect(name and name.strip(), 'Tab stopped on an unnamed %r after %r' % (role, seen))
            seen.append((name, role))
        expect(len(set(seen)) > 3, 'Tab went round only %r' % (set(seen),))

    return room_id, before


def run(app):
    room_id, before = focus_and_tab_stops(app)

    with app.step('a filter that matches nothing says so, and the line goes when it matches'):
        box = app.find(FILTER, role='text')
        app.click_into(box)
        app.type('zzzz')
        said = app.find(NO_MATCH, role='alert', timeout=5)
        expect(app.showing(said), 'the line is not shown')
        app.shot('filter-matches-nothing')
        app.key('BackSpace', 'BackSpace', 'BackSpace', 'BackSpace')
        app.type('pomp')
        app.wait_gone(NO_MATCH, role='alert', timeout=5)
        app.key('Escape')
        app.wait_for(lambda: app.text_of(box) == '', 5, 'the field emptied')

    with app.step('two clicks of the measure tool are announced and described on the drawing'):
        app.press('Vue de dessus', role='radio button')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de dessus'), 5, 'the top view')
        app.press('Mesurer')
        view = drawing(app)
        x, y, w, h = app.extents(view)
        app.click_xy(x + w * 0.3, y + h * 0.5)
        app.click_xy(x + w * 0.7, y + h * 0.5)
        notice = app.find(contains='Distance mesurée : ', role='alert', timeout=5)
        expect(notice.name.endswith(' mm'), 'the notice says %r' % notice.name)
        app.wait_for(lambda: notice.name in (drawing(app).description or ''), 5,
                     'the drawing to describe the measure (it says %r)'
                     % drawing(app).description)
        app.shot('measure-announced')
        app.key('Escape')

    with app.step('close the window: the program ends cleanly, the room untouched'):
        quit_cleanly(app)
        expect(room_rows(app, room_id) == before, 'the room changed')
