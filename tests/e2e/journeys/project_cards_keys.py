"""The project cards from the keyboard, each result checked in the database or the file written.
Two projects come in as files given when the program starts (both imported, the first opened).
A right click on a card makes it the current one and opens its actions menu; then the arrow keys,
Home and End move between the cards; Return opens the current one; Ctrl+S saves it through the
real file chooser; the Delete key asks first, and Annuler keeps the project; Shift+F10 and the
Menu key open the actions menu, whose first entry deletes the project after the question."""
import json
import os

import _common as common
from _common import expect, wait_db

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, '..', '..', 'fixtures', 'project_files',
                                        'current.tavolune'))
DEMO = 'Atelier A'
FIRST = 'Station Est'
SECOND = 'Station Ouest'
ROOM = 'Local vannes'
DELETE_TITLE = 'Supprimer le projet ?'
SAVE_TITLE = 'Enregistrer sur cet ordinateur'


def project_file(path, name):
    with open(FIXTURE, encoding='utf-8') as f:
        data = json.load(f)
    data['project']['name'] = name
    room = data['rooms'][0]
    room['name'] = ROOM
    data['rooms'] = [room]
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False, indent=2)


def cards(app):
    return [c.name for c in app.all(role='list item')
            if c.parent is not None and c.parent.getRoleName() == 'list'
            and c.name in (DEMO, FIRST, SECOND)]


def current(app):
    """The card the keyboard is on: selected and focused."""
    import pyatspi
    for c in app.all(role='list item'):
        st = c.getState()
        if c.name in (DEMO, FIRST, SECOND) and st.contains(pyatspi.STATE_SELECTED) \
                and st.contains(pyatspi.STATE_FOCUSED):
            return c.name
    return None


def on(app, name):
    app.wait_for(lambda: current(app) == name, 5,
                 'the keyboard on the card %r (it is on %r)' % (name, current(app)))


def projects(app):
    return sorted(n for (n,) in app.db('select name from projects'))


def run(app):
    with app.step('two project files given at the start: both imported, the first opened'):
        app.find(DEMO, role='list item', timeout=30)
        paths = [app.path('est.tavolune'), app.path('ouest.tavolune')]
        project_file(paths[0], FIRST)
        project_file(paths[1], SECOND)
        app.args = paths
        common.restart(app)
        app.args = []
        wait_db(app, 'select name from projects', timeout=30,
                check=lambda r: sorted(n for (n,) in r) == sorted([DEMO, FIRST, SECOND]),
                what='both files imported')
        app.wait_for(lambda: app.has(FIRST, role='label'), 30, 'the first file\'s workspace')
        app.press('Retour', role='push button')
        app.wait_for(lambda: len(cards(app)) == 3, 20, 'three cards')

    order = cards(app)

    with app.step('a right click on a card makes it current and opens its menu; Escape closes '
                  'it'):
        app.click_at(app.find(order[1], role='list item'), button=3)
        app.wait_for(app.popup_shown, 5, 'the card\'s actions menu')
        app.key('Escape')
        app.wait_for(lambda: not app.popup_shown(), 5, 'the menu to close')
        on(app, order[1])

    with app.step('Left, Right, Home and End move between the cards'):
        app.key('Left')
        on(app, order[0])
        app.key('Right')
        on(app, order[1])
        app.key('End')
        on(app, order[-1])
        app.key('Home')
        on(app, order[0])

    with app.step('Return opens the current card\'s project'):
        app.key('End')
        on(app, order[-1])
        app.key('Return')
        app.find('Retour', role='push button', timeout=20)
        app.wait_for(lambda: app.has(order[-1], role='label'), 10,
                     'the workspace of %r' % order[-1])
        expect(app.setting('last_project_id') == app.db(
            'select id from projects where name = ?', (order[-1],))[0][0],
            'the project opened with Return is not the one remembered')
        app.press('Retour', role='push button')
        app.wait_for(lambda: len(cards(app)) == 3, 20, 'the cards again')

    target = app.path('Sauvegardes', 'station.tavolune')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with app.step('Ctrl+S saves the current card\'s project through the file chooser'):
        card = FIRST
        app.click_at(app.find(card, role='list item'), button=3)
        app.wait_for(app.popup_shown, 5, 'the card\'s actions menu')
        app.key('Escape')
        on(app, card)
        app.key('ctrl+s')
        dialog = app.window(SAVE_TITLE, timeout=20)
        field = [a for a in app.all(role='text', within=dialog)
                 if 'nom' in (a.name or '').lower() or 'name' in (a.name or '').lower()][0]
        app.set_text(field, target)
        app.key('Return')
        app.wait_file(target)
        with open(target, encoding='utf-8') as f:
            written = json.load(f)
        expect(written['project']['name'] == card and
               [r['name'] for r in written['rooms']] == [ROOM],
               'the file saved with Ctrl+S holds %r' % (written['project'],))

    with app.step('the Delete key asks first; Annuler keeps the project'):
        on(app, card)
        app.key('Delete')
        dialog = common.dialog(app, DELETE_TITLE)
        common.press_in(app, dialog, 'Annuler')
        app.wait_for(lambda: not app.has(DELETE_TITLE, role='dialog'), 5, 'the question to go')
        app.settle(0.5)
        expect(projects(app) == sorted([DEMO, FIRST, SECOND]),
               'Annuler deleted: %r' % projects(app))

    with app.step('the Menu key opens the actions menu; Escape closes it'):
        app.key('Menu')
        app.wait_for(app.popup_shown, 5, 'the actions menu on the Menu key')
        app.key('Escape')
        app.wait_for(lambda: not app.popup_shown(), 5, 'the menu to close')
        expect(projects(app) == sorted([DEMO, FIRST, SECOND]), 'the menu deleted something')

    with app.step('Shift+F10, first entry, confirmed: the current project is deleted'):
        on(app, card)
        app.key('shift+F10')
        app.wait_for(app.popup_shown, 5, 'the actions menu on Shift+F10')
        app.key('Down')
        app.key('Return')
        dialog = common.dialog(app, DELETE_TITLE)
        common.press_in(app, dialog, 'Supprimer')
        wait_db(app, 'select name from projects', timeout=10,
                check=lambda r: sorted(n for (n,) in r) == sorted([DEMO, SECOND]),
                what='%r deleted, the others kept' % card)
        app.wait_for(lambda: card not in cards(app), 10, 'its card to go')

    with app.step('close the window: the program ends cleanly, two projects kept'):
        common.quit_cleanly(app)
        expect(projects(app) == sorted([DEMO, SECOND]), 'projects at the end: %r'
               % projects(app))
