"""Project files given on the command line, as a file manager or a terminal gives them. The first
start names a project file of two rooms: it is imported before the shell has ever shown, and the
room question comes up; a room clicked there opens in the workspace. Then, while that workspace is
open, later starts on the same data hand their files to the running program and end at once: a
one-room project in a folder whose name has a space and an accent, named by a path relative to the
terminal's folder, is imported and opened over the workspace, and "Retour" twice goes back to the
first workspace, then to the shell, the window titled after each; a missing file and a folder are
refused with their reasons shown, and a file that is not a project is refused; none of them adds a
project. Each step is checked in the database."""
import json
import os
import subprocess
import time

import _common as common
from _common import expect, wait_db

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.normpath(os.path.join(HERE, '..', '..', 'fixtures', 'project_files',
                                        'current.tavolune'))
APP_OPTIONS = {'args': [FIXTURE]}

FIRST = 'Chaufferie Nord'
FIRST_ROOM = 'Local pompes'
HANDED = 'Usine Sud'
HANDED_ROOM = 'Local compresseurs'
CHOOSE_ROOM = 'Choisir un local'
NOT_FOUND = 'Fichier introuvable : %s'
IS_FOLDER = 'Ce chemin désigne un dossier, pas un fichier : %s'
INVALID = ('Ce fichier Tavolune est incomplet, invalide ou utilise une version non prise en '
           'charge. Aucun projet n’a été ajouté.')


def fixture():
    with open(FIXTURE, encoding='utf-8') as f:
        return json.load(f)


def one_room_project(path):
    """A project of one room and one support, from the fixture's first room."""
    data = fixture()
    data['project']['name'] = HANDED
    room = data['rooms'][0]
    room['name'] = HANDED_ROOM
    room['supports'] = room['supports'][:1]
    data['rooms'] = [room]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False, indent=2)


def start_again(app, *args, cwd=None, timeout=30):
    """A later start on the same desktop and data, as a terminal runs it: it must hand its files
    to the running program and end with status 0, without a window of its own."""
    began = time.time()
    r = subprocess.run([app.binary] + list(args), env=app.env, cwd=cwd or app.tmp,
                       capture_output=True, text=True, timeout=timeout * app.scale)
    took = time.time() - began
    app.log.write('\n--- a later start %r: status %d in %.1f s ---\n%s%s\n'
                  % (args, r.returncode, took, r.stdout, r.stderr))
    app.log.flush()
    expect(r.returncode == 0, 'the later start %r ended with status %d: %s%s'
           % (args, r.returncode, r.stdout, r.stderr))
    expect(app.exit_status is None, 'the running program ended when a later start handed it '
           'files (%s)' % app.describe_end())
    return r


def title(app):
    """The main window's title, as the window manager and a screen reader read it."""
    frames = [name for role, name in app.windows() if role == 'frame']
    return frames[0] if frames else None


def wait_title(app, wanted):
    app.wait_for(lambda: title(app) == wanted, 5,
                 'the window titled %r (it is titled %r)' % (wanted, title(app)))


def projects(app):
    return sorted(n for (n,) in app.db('select name from projects'))


def run(app):
    data = fixture()
    supports_in_file = sum(len(room['supports']) for room in data['rooms'])

    with app.step('the file given at the first start is imported: its rooms and supports'):
        rows = wait_db(app, 'select id from projects where name = ?', (FIRST,), timeout=30,
                       what='the project of the file given on the command line')
        expect(len(rows) == 1, 'the file was imported %d times' % len(rows))
        project_id = rows[0][0]
        rooms = app.db('select name from rooms where project_id = ?', (project_id,))
        expect(len(rooms) == len(data['rooms']), 'rooms stored: %r' % (rooms,))
        supports = app.db('select count(*) from supports s join rooms r on s.room_id = r.id '
                          'where r.project_id = ?', (project_id,))[0][0]
        expect(supports == supports_in_file, '%d supports stored, the file has %d'
               % (supports, supports_in_file))

    with app.step('the room question comes up; a room clicked opens the workspace'):
        chooser = common.dialog(app, CHOOSE_ROOM, timeout=30)
        common.press_in(app, chooser, FIRST_ROOM)
        app.find('Ajouter un support', role='push button', timeout=30)
        app.find(FIRST, role='label', timeout=10)
        expect(app.has(contains=FIRST_ROOM, role='label'),
               'the workspace does not show the room %r' % FIRST_ROOM)

    before = projects(app)

    with app.step('a later start hands a relative path, spaces and accents in it; it is imported '
                  'and opened over the workspace'):
        folder = app.path('Dossier chantier é')
        one_room_project(os.path.join(folder, 'usine sud.tavolune'))
        start_again(app, os.path.join('Dossier chantier é', 'usine sud.tavolune'),
                    cwd=app.tmp)
        rows = wait_db(app, 'select p.id, r.name from projects p join rooms r '
                       'on r.project_id = p.id where p.name = ?', (HANDED,), timeout=30,
                       what='the project handed by the later start')
        expect(rows[0][1] == HANDED_ROOM, 'handed project stored with the room %r' % (rows[0][1],))
        expect(app.db('select count(*) from supports where room_id = (select id from rooms '
                      'where project_id = ?)', (rows[0][0],))[0][0] == 1,
               'the handed project does not hold its one support')
        app.find(HANDED, role='label', timeout=30)
        app.wait_for(lambda: app.has(contains=HANDED_ROOM, role='label'), 10,
                     'the workspace of the handed room')
        expect(projects(app) == sorted(before + [HANDED]),
               'projects after the hand-over: %r' % (projects(app),))

    with app.step('the window is titled after the handed workspace'):
        wait_title(app, '%s — %s' % (HANDED, HANDED_ROOM))

    with app.step('Retour: the first workspace again, the window titled after it'):
        app.press('Retour', role='push button')
        app.wait_for(lambda: app.has(FIRST, role='label') and not app.has(HANDED, role='label'),
                     20, 'the first workspace under the handed one')
        wait_title(app, '%s — %s' % (FIRST, FIRST_ROOM))

    with app.step('Retour: the shell, the window titled after the program'):
        app.press('Retour', role='push button')
        app.find(HANDED, role='list item', timeout=20)
        wait_title(app, 'Tavolune+')

    with app.step('a missing file and a folder are refused, each reason shown'):
        missing = app.path('nulle part.tavolune')
        folder = app.path('Dossier chantier é')
        start_again(app, missing, folder)
        common.message_shown(app, NOT_FOUND % missing, timeout=15)
        common.message_shown(app, IS_FOLDER % folder, timeout=5)

    with app.step('a file that is not a project is refused, its reason shown'):
        bad = app.path('notes.tavolune')
        with open(bad, 'w', encoding='utf-8') as f:
            f.write('{"format": "Tavolune+", "version": 2, "project": ')
        start_again(app, bad)
        common.message_shown(app, INVALID, timeout=20)

    with app.step('none of the refused files added a project'):
        app.settle(1)
        expect(projects(app) == sorted(before + [HANDED]),
               'projects after the refused files: %r' % (projects(app),))

    with app.step('close the window: the program ends cleanly'):
        common.quit_cleanly(app)
    expect(projects(app) == sorted(before + [HANDED]), 'projects at the end: %r'
           % (projects(app),))
