"""A project file handed over by a later start while a dialog is open in the running program. The
file waits for the dialog: nothing is imported or opened under it. Once the user cancels the
dialog, the file is imported and its room question comes up; its second room, named only with
spaces, shows as "Local sans nom" (the stored name is kept) and opens titled so. A second file
handed over while the user goes on to create a project opens once that dialog is closed: two
workspaces, stacked, each titling the window while on top, and "Retour" twice ends on the shell
titled after the program. Each step is checked in the database."""
import json
import os

import _common as common
from _common import expect, fill, wait_db
from command_line_open import FIXTURE, start_again, title, wait_title

SHELL_TITLE = 'Tavolune+'
NEW_PROJECT = 'Nouveau projet'
HANDED = 'Usine Sud'
HANDED_ROOM = 'Local compresseurs'
BLANK_ROOM = '   '
BLANK_SHOWN = 'Local sans nom'
LATER = 'Usine Est'
LATER_ROOM = 'Local chaudières'
# Typed with xdotool, which under load may drop an accented letter: plain ASCII.
CREATED = 'Entrepot Ouest'
CREATED_ROOM = 'Local vannes'


def project_file(path, name, room_names):
    """A project of the fixture's first room (one support) under each of room_names."""
    with open(FIXTURE, encoding='utf-8') as f:
        data = json.load(f)
    data['project']['name'] = name
    first = data['rooms'][0]
    rooms = []
    for i, room_name in enumerate(room_names):
        room = json.loads(json.dumps(first))
        room['name'] = room_name
        room['supports'] = first['supports'][:1] if i == 0 else []
        rooms.append(room)
    data['rooms'] = rooms
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False, indent=2)
    return path


def stored(app, name):
    return app.db('select id from projects where name = ?', (name,))


def run(app):
    with app.step('the shell lists the projects, titled after the program'):
        app.find('Atelier A', role='list item', timeout=30)
        wait_title(app, SHELL_TITLE)

    with app.step('a file handed over while "Nouveau projet" is open waits for the dialog'):
        app.press(NEW_PROJECT, role='push button')
        dialog = common.dialog(app, NEW_PROJECT)
        path = project_file(app.path('usine sud.tavolune'), HANDED, [HANDED_ROOM, BLANK_ROOM])
        start_again(app, path)
        app.settle(2)
        expect(not stored(app, HANDED), 'the handed file was imported under the open dialog')
        expect(app.has(NEW_PROJECT, role='dialog'), 'the dialog went when the file came')
        expect(not app.has('Choisir un local', role='dialog'),
               'the room question came up under the open dialog')
        expect(title(app) == SHELL_TITLE, 'the window is titled %r under the dialog'
               % (title(app),))

    with app.step('the dialog cancelled: the file is imported and its room question comes up; '
                  'the room named only with spaces shows a placeholder'):
        common.press_in(app, dialog, 'Annuler')
        rows = wait_db(app, 'select id from projects where name = ?', (HANDED,), timeout=30,
                       what='the handed project, once the dialog closed')
        expect(len(rows) == 1, 'the handed file was imported %d times' % len(rows))
        chooser = common.dialog(app, 'Choisir un local', timeout=30)
        app.find(HANDED_ROOM, role='push button', within=chooser)
        expect(common.everything(app, BLANK_SHOWN, role='push button', within=chooser),
               'the room named only with spaces is not shown as %r' % BLANK_SHOWN)
        expect(not common.everything(app, BLANK_ROOM, role='push button', within=chooser),
               'an entry of the room question is named only with spaces')
        rooms = sorted(n for (n,) in app.db('select name from rooms where project_id = ?',
                                            (rows[0][0],)))
        expect(rooms == sorted([HANDED_ROOM, BLANK_ROOM]), 'rooms stored as %r' % (rooms,))

    with app.step('the blank-named room opens, titled with the placeholder'):
        common.press_in(app, chooser, BLANK_SHOWN)
        app.find('Ajouter un support', role='push button', timeout=30)
        wait_title(app, '%s — %s' % (HANDED, BLANK_SHOWN))
        expect(app.has(contains=BLANK_SHOWN, role='label'),
               'the workspace title bar does not show %r' % BLANK_SHOWN)
        app.press('Retour', role='push button')
        app.find(HANDED, role='list item', timeout=20)
        wait_title(app, SHELL_TITLE)

    with app.step('a file handed over while a project is being created opens once the dialog '
                  'closes, over the created project'):
        app.press(NEW_PROJECT, role='push button')
        dialog = common.dialog(app, NEW_PROJECT)
        fill(app, 'Nom du projet', CREATED)
        fill(app, 'Nom du local', CREATED_ROOM)
        fill(app, 'Longueur', '6000')
        fill(app, 'Largeur', '4000')
        fill(app, 'Hauteur', '3000')
        start_again(app, project_file(app.path('usine est.tavolune'), LATER, [LATER_ROOM]))
        app.settle(2)
        expect(not stored(app, LATER), 'the second handed file was imported under the dialog')
        common.press_in(app, dialog, 'Créer le projet')
        wait_db(app, 'select id from projects where name = ?', (CREATED,), timeout=30,
                what='the created project')
        wait_db(app, 'select id from projects where name = ?', (LATER,), timeout=30,
                what='the second handed project, once the dialog closed')
        app.wait_for(lambda: app.has(LATER, role='label'), 30, 'the handed project\'s workspace')

    with app.step('each workspace titles the window while on top; Retour twice ends on the '
                  'shell'):
        top = '%s — %s' % (LATER, LATER_ROOM)
        under = '%s — %s' % (CREATED, CREATED_ROOM)
        wait_title(app, top)
        app.press('Retour', role='push button')
        app.wait_for(lambda: app.has(CREATED, role='label') and not app.has(LATER, role='label'),
                     20, 'the created project\'s workspace under the handed one')
        wait_title(app, under)
        app.press('Retour', role='push button')
        app.find(LATER, role='list item', timeout=20)
        wait_title(app, SHELL_TITLE)

    with app.step('close the window: the program ends cleanly'):
        common.quit_cleanly(app)
    names = sorted(n for (n,) in app.db('select name from projects'))
    for name in (HANDED, LATER, CREATED):
        expect(names.count(name) == 1, 'projects at the end: %r' % (names,))
