"""Details a demanding user ran into: a project imported by the command-line tool into the data
folder of the running program shows up in its open project list without a restart; the template
editor asks before dropping a changed name (kept on "Continuer la saisie", dropped on
"Abandonner", with the close button and with Escape); in a room, Escape ends the measure and a
second and a third Escape stay in the room, which "Retour" leaves; the print preview opens large
with the page fitted in it."""
import os
import re
import subprocess

import _report_menu as rm
from _common import dialog, expect, fill, press_in, quit_cleanly, wait_db

PROJECT = 'Atelier A'
TEMPLATE = 'Platine standard 300 × 180'
# Typed with xdotool, which under load may drop an accented letter: plain ASCII.
NOT_SAVED = 'Platine jamais enregistree'
DISCARD_TITLE = 'Abandonner les modifications ?'
PREVIEW_TITLE = 'Aperçu avant impression'


def tool(app, *args):
    """The command-line companion built beside the program, on the program's own database."""
    binary = os.path.join(os.path.dirname(os.path.dirname(app.binary)), 'tools', 'tavolune-tool')
    r = subprocess.run([binary, '--database', app.db_path()] + list(args), capture_output=True,
                       text=True, timeout=120)
    expect(r.returncode == 0, 'tavolune-tool %s failed (%d): %s'
           % (' '.join(args), r.returncode, r.stderr.strip()))
    return r.stdout


def cards(app, name):
    return app.all(name, role='list item')


def checked(acc):
    import pyatspi
    try:
        state = acc.getState()
        return state.contains(pyatspi.STATE_CHECKED) or state.contains(pyatspi.STATE_PRESSED)
    except Exception:
        return False


def in_room(app):
    return bool(app.all('Retour', role='push button')) and rm.report_button(app) is not None


def zoom_percent(app, within):
    """The zoom the preview's tool bar shows ("53%"), or None when it shows none."""
    for text in app.texts(within=within):
        m = re.fullmatch(r'\s*(\d+(?:[.,]\d+)?)\s*%\s*', text or '')
        if m:
            return float(m.group(1).replace(',', '.'))
    return None


def run(app):
    with app.step('the project list is shown'):
        app.find(PROJECT, role='list item', timeout=30)
        expect(len(cards(app, PROJECT)) == 1, 'more than one card %r at the start' % PROJECT)
        demo = app.db('select id from projects where name = ?', (PROJECT,))[0][0]

    with app.step('the tool imports a project file into the same database; the open list shows '
                  'it without a restart'):
        exported = os.path.join(app.tmp, 'atelier.tavolune')
        tool(app, 'export', demo, exported)
        tool(app, 'import', exported)
        wait_db(app, 'select count(*) from projects where name = ?', (PROJECT,),
                check=lambda r: r == [(2,)], what='the imported copy stored')
        app.wait_for(lambda: len(cards(app, PROJECT)) == 2, 15,
                     'the imported project in the open list')

    with app.step('library: a template opened and its name changed'):
        app.press('Bibliothèque')
        app.find(TEMPLATE, role='list item', timeout=20)
        before = app.db('select id, name from support_templates where name = ?', (TEMPLATE,))
        expect(len(before) == 1, 'the template %r is not stored once: %r' % (TEMPLATE, before))
        card = app.find(TEMPLATE, role='list item')
        app.click_at(card, dx=0.3, dy=0.04)
        app.key('Return')
        app.wait_text('Modifier le modèle')
        fill(app, 'Nom du modèle', NOT_SAVED)

    with app.step('the close button asks; "Continuer la saisie" keeps the typing'):
        app.press('Annuler', role='push button')
        ask = dialog(app, DISCARD_TITLE)
        press_in(app, ask, 'Continuer la saisie')
        app.wait_for(lambda: not app.showing(ask), 10, 'the question to close')
        app.wait_text('Modifier le modèle')
        expect(app.has(NOT_SAVED) or any(NOT_SAVED in t for t in app.texts()),
               'the typed name is gone after "Continuer la saisie"')

    with app.step('Escape asks too; "Abandonner" closes the editor and stores nothing'):
        app.key('Escape')
        ask = dialog(app, DISCARD_TITLE)
        app.shot('discard-question')
        press_in(app, ask, 'Abandonner')
        app.wait_for(lambda: not app.showing(ask), 10, 'the question to close')
        app.find(TEMPLATE, role='list item', timeout=20)
        expect(app.db('select id, name from support_templates where id = ?', (before[0][0],))
               == before, 'the template changed although its edit was dropped')
        expect(app.db('select count(*) from support_templates where name = ?', (NOT_SAVED,))
               == [(0,)], 'the dropped name was stored')

    with app.step('back to the projects, into the demonstration room'):
        app.press('Projets')
        app.wait_for(lambda: len(cards(app, PROJECT)) == 2, 15, 'the two project cards')
        card = [c for c in cards(app, PROJECT)][-1]
        app.click_at(card)
        app.wait_for(lambda: rm.report_button(app) or app.all(rm.ROOM, role='push button'), 30,
                     'the room or its workspace')
        if not rm.report_button(app):
            app.press(rm.ROOM)
        app.wait_for(lambda: in_room(app), 30, 'the workspace of the room')
        app.wait_for(lambda: rm.report_ready(app), 30, 'the report button to be enabled')

    with app.step('the print preview opens large, the page fitted in it'):
        rm.menu_entry(app, rm.PREVIEW)
        preview = app.window(PREVIEW_TITLE, role='dialog', timeout=30)
        width, height = app.size
        app.wait_for(lambda: app.extents(preview)[2] >= width * 0.75
                     and app.extents(preview)[3] >= height * 0.75, 10,
                     'the preview to cover most of the screen (it is %r on %dx%d)'
                     % (app.extents(preview), width, height))
        zoom = zoom_percent(app, preview)
        expect(zoom is None or zoom >= 20, 'the preview shows the page at %s %%' % zoom)
        app.shot('preview-large')
        app.key('Escape')
        app.wait_for(lambda: not app.showing(preview), 10, 'the preview to close')

    with app.step('M starts the measure, Escape ends it; two more Escapes stay in the room'):
        tool_button = app.find('Mesurer')
        app.click_at(tool_button)
        app.wait_for(lambda: checked(tool_button), 3, 'the measure button to be pressed')
        app.key('Escape')
        app.wait_for(lambda: not checked(tool_button), 3, 'the measure tool to end')
        app.key('Escape')
        app.settle(0.5)
        app.key('Escape')
        app.settle(0.5)
        expect(in_room(app), 'a second Escape left the room')
        expect(not cards(app, PROJECT), 'the project list is shown again after Escape')

    with app.step('"Retour" leaves the room for the project list'):
        app.press('Retour', role='push button')
        app.wait_for(lambda: len(cards(app, PROJECT)) == 2, 20, 'the project list')

    with app.step('close the window: the program ends cleanly, both projects stored'):
        quit_cleanly(app)
        expect(app.db('select count(*) from projects where name = ?', (PROJECT,)) == [(2,)],
               'the projects at the end')
