"""The home shell's remaining actions: "Reprendre la session" reopens the workspace on the room
last worked in, in the same session and after the program starts again; the demonstration
project saved to a file from its card's button through the desktop's file chooser; the legal pages
of the settings opened and left with Retour, the licence list naming SQLite and unfolding its
licence text."""
import json
import os
import time
import _common as common
from _common import JourneyError, expect, open_demo_room, restart, shown_on_screen, wait_db

DEMO = 'Atelier A'
LEGAL = ('Confidentialité', 'Conditions d’utilisation', 'Mentions légales',
         'Licences des logiciels utilisés')


def in_workspace_of(app, room_id):
    app.window('Atelier A — Local 01', timeout=15)
    app.find('Ajouter un support', role='push button', timeout=15)
    app.find(contains='Console pompe,', role='list item')
    wait_db(app, "select value from settings where key = 'last_room_id'",
            check=lambda r: r == [(room_id,)], what='the room remembered as the last one')


def card_button(app, card_name, name):
    card = app.find(card_name, role='list item', timeout=30)
    for i in range(card.childCount):
        child = card.getChildAtIndex(i)
        if child.name == name:
            return child
    raise JourneyError('card %r has no %r button' % (card_name, name))


def steady(app, acc):
    """Waits until the control stays put: the settings come back from a page with a slide, and
    a click during it lands where the control was."""
    last = [None]

    def still():
        now = app.extents(acc)
        same, last[0] = now == last[0], now
        return same and shown_on_screen(app, acc)
    app.wait_for(lambda: still() or time.sleep(0.2), 5, '%r to stay in place' % acc.name)


def all_text(app, within=None):
    return '\n'.join(app.texts(within))


def run(app):
    with app.step('open the demo room, then back to the shell'):
        project_id, room_id = open_demo_room(app)
        app.press('Retour', role='push button')
        app.find('Reprendre la session', role='push button', timeout=15)

    with app.step('"Reprendre la session" reopens the workspace on that room'):
        app.press('Reprendre la session', role='push button')
        in_workspace_of(app, room_id)
        app.press('Retour', role='push button')
        app.find(DEMO, role='list item', timeout=15)

    with app.step('started again, "Reprendre la session" still reopens that room'):
        restart(app)
        app.find(DEMO, role='list item', timeout=30)
        app.press('Reprendre la session', role='push button', timeout=15)
        in_workspace_of(app, room_id)
        app.press('Retour', role='push button')

    path = app.path('export', 'atelier-a.tavolune')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with app.step('the demo project saved from its card through the file chooser'):
        app.click_at(card_button(app, DEMO, 'Enregistrer sur cet ordinateur'))
        chooser = common.dialog(app, 'Enregistrer sur cet ordinateur')
        name = app.find('Nom de fichier :', role='text', within=chooser)
        app.click_into(name)
        app.key('ctrl+a')
        app.type(path)
        app.key('Return')
        app.wait_for(lambda: not app.has('Enregistrer sur cet ordinateur', role='dialog'), 10,
                     'the file chooser to close')
        app.wait_file(path)
        with open(path, encoding='utf-8') as f:
            written = json.load(f)
        expect(written['format'] == 'Tavolune+', 'file format %r' % written.get('format'))
        expect(written['project']['name'] == DEMO, 'project in the file: %r' % written['project'])
        stored = app.db('select name, length_mm, width_mm, height_mm from rooms '
                        'where project_id = ?', (project_id,))
        expect([(r['name'], r['lengthMm'], r['widthMm'], r['heightMm'])
                for r in written['rooms']] == stored,
               'rooms in the file %r, in the database %r' % (written['rooms'], stored))
        supports = app.db('select label, x_mm, y_mm, z_mm, notes from supports '
                          'where room_id = ? order by label', (room_id,))
        in_file = sorted((r['label'], r['xMm'], r['yMm'], r['zMm'], r['notes'])
                         for r in written['rooms'][0]['supports'])
        expect(in_file == supports and len(supports) == 3,
               'supports in the file %r, in the database %r' % (in_file, supports))
        # The notice saying where the file went covers the bottom of the page for a while.
        app.find('Projet enregistré sur cet ordinateur. ' + path, role='alert', timeout=10)
        app.wait_for(lambda: not app.has(role='alert', contains='Projet enregistré'), 20,
                     'the saved notice to go')

    with app.step('the legal pages open from the settings and close with Retour'):
        app.press('Réglages', role='radio button')
        app.wait_text('Langue')
        for page in LEGAL:
            button = app.find(page, role='push button')
            if not shown_on_screen(app, button):
                # Below the fold: the wheel over the settings brings it up, as a user scrolls.
                x, y, w, h = app.extents(app.find('Réglages', role='label'))
                app.move_pointer(x + w / 2, y + 200)
                for _ in range(10):
                    app._xdotool('click', '5')
                app.wait_for(lambda: shown_on_screen(app, button), 5, '%r scrolled into view'
                             % page)
            steady(app, button)
            app.click_at(button)
            document = app.find(page, role='document frame', timeout=10)
            app.find('Retour', role='push button')
            if page.startswith('Licences'):
                app.find('SQLite', role='label', within=document)
                app.find('Qt', role='label', within=document)
                # Each component's licence text unfolds under its own button.
                show = [b for b in app.all('Afficher la licence', role='push button',
                                           within=document) if b.description == 'SQLite']
                expect(len(show) == 1, 'no "Afficher la licence" button for SQLite')
                app.click_at(show[0])
                body = app.find('SQLite', role='text', within=document)
                expect(len(common.text_of(body)) > 100, 'the SQLite licence reads %r'
                       % common.text_of(body))
                app.wait_for(lambda: show[0].name == 'Masquer la licence', 5,
                             'the button to read "Masquer la licence"')
            else:
                expect(len(all_text(app, document)) > 200, 'the page %r is nearly empty' % page)
            app.press('Retour', role='push button')
            app.find(page, role='push button', timeout=10)

    with app.step('close the window: the program ends cleanly'):
        common.quit_cleanly(app)
