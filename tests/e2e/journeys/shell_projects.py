"""The home shell's projects: a new project typed field by field, a room size refused then
accepted, the project opened and left, saved to a project file through the file chooser, that
file imported as a second project, and one project deleted."""
import json
import os
import _common as common
from _common import expect, fill, message_shown, quit_cleanly, wait_db

REFUSAL = 'Renseignez le nom du projet et du local, et des dimensions de 500 mm à 100000 mm.'
NAME = 'Usine Nord'


def projects_named(app, name):
    return app.db('select id from projects where name = ? order by created_at', (name,))


def choose_file(app, title, path):
    """The desktop's file chooser: click into its file-name field, type the path, Return."""
    chooser = common.dialog(app, title)
    name = app.find('Nom de fichier :', role='text', within=chooser)
    app.click_into(name)
    app.key('ctrl+a')
    app.type(path)
    app.key('Return')
    app.wait_for(lambda: not app.has(title, role='dialog'), 10, 'the file chooser to close')


def open_card_part(app, project_name, part_name):
    card = app.find(project_name, role='list item')
    for i in range(card.childCount):
        child = card.getChildAtIndex(i)
        if child.name == part_name:
            return child
    raise common.JourneyError('card %r has no %r button' % (project_name, part_name))


def run(app):
    with app.step('the shell lists the projects'):
        app.wait_text('Mes projets')
        app.find('Atelier A', role='list item', timeout=30)  # the shell has read the database
        before = app.db('select count(*) from projects')[0][0]

    with app.step('new project: every field clicked into and typed'):
        app.press('Nouveau projet', role='push button')
        app.find('Nouveau projet', role='dialog')
        fill(app, 'Nom du projet', NAME)
        fill(app, 'Référence', 'REF-42')
        fill(app, 'Site', 'Lyon Gerland')
        fill(app, 'Auteur', 'C. Martin')
        fill(app, 'Indice', 'B')
        fill(app, 'Nom du local', 'Local pompes')
        fill(app, 'Longueur', '7200')
        fill(app, 'Largeur', '499')
        fill(app, 'Hauteur', '3100')

    with app.step('a room 499 mm wide is refused, with its reason shown'):
        app.press('Créer le projet', role='push button')
        message_shown(app, REFUSAL)
        expect(app.has('Nouveau projet', role='dialog'), 'the dialog closed on a refused size')
        expect(not projects_named(app, NAME), 'a refused project was stored')

    with app.step('500 mm is accepted and the project stored'):
        fill(app, 'Largeur', '500')
        app.press('Créer le projet', role='push button')
        rows = wait_db(app, 'select id, reference, site, author, revision from projects '
                            'where name = ?', (NAME,), what='project stored')
        expect(rows[0][1:] == ('REF-42', 'Lyon Gerland', 'C. Martin', 'B'),
               'project stored as %r' % (rows[0],))
        project_id = rows[0][0]
        rooms = app.db('select name, length_mm, width_mm, height_mm from rooms '
                       'where project_id = ?', (project_id,))
        expect(rooms == [('Local pompes', 7200.0, 500.0, 3100.0)], 'room stored as %r' % rooms)

    with app.step('the new project opens in the workspace; back to the shell'):
        app.find('Retour', role='push button', timeout=15)
        app.wait_text(NAME)
        app.press('Retour', role='push button')
        app.find(NAME, role='list item', timeout=10)

    with app.step('the project opens from its card; back again'):
        app.press(NAME, role='list item')
        app.find('Retour', role='push button', timeout=15)
        app.wait_text('Local pompes')
        app.press('Retour', role='push button')
        app.find(NAME, role='list item', timeout=10)

    path = os.path.join(app.tmp, 'export', 'usine-nord.tavolune')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with app.step('save the project to a file through the file chooser'):
        app.click_at(open_card_part(app, NAME, 'Enregistrer sur cet ordinateur'))
        choose_file(app, 'Enregistrer sur cet ordinateur', path)
        app.wait_file(path)
        with open(path, encoding='utf-8') as f:
            written = json.load(f)
        expect(written['format'] == 'Tavolune+', 'file format %r' % written.get('format'))
        expect(written['project']['name'] == NAME and written['project']['site'] == 'Lyon Gerland',
               'project in the file: %r' % written['project'])
        expect([(r['name'], r['widthMm']) for r in written['rooms']] == [('Local pompes', 500.0)],
               'rooms in the file: %r' % written['rooms'])
        # The notice says where the file went and its button hands that folder to the desktop.
        app.find('Projet enregistré sur cet ordinateur. ' + path, role='alert', timeout=10)
        before_open = len(app.xdg_open_calls())
        app.press('Ouvrir le dossier', role='push button')
        app.wait_for(lambda: [c for c in app.xdg_open_calls()[before_open:]
                              if c.replace('file://', '', 1).rstrip('/')
                              == os.path.dirname(path)],
                     10, 'the export folder handed to the desktop')

    with app.step('import that file: a second project'):
        app.press('Ouvrir un projet', role='push button')
        choose_file(app, 'Ouvrir un projet', path)
        rows = wait_db(app, 'select id from projects where name = ?', (NAME,),
                       check=lambda r: len(r) == 2, what='imported project stored')
        expect(app.db('select count(*) from projects')[0][0] == before + 2, 'project count')
        imported = [r[0] for r in rows if r[0] != project_id][0]
        rooms = app.db('select name, width_mm from rooms where project_id = ?', (imported,))
        expect(rooms == [('Local pompes', 500.0)], 'imported rooms %r' % rooms)
        # The imported project opens at once.
        app.find('Retour', role='push button', timeout=15)
        app.press('Retour', role='push button')
        app.find(NAME, role='list item', timeout=10)

    with app.step('delete one project after confirming'):
        app.choose_from_menu(open_card_part(app, NAME, 'Actions du projet'), 1)  # "Supprimer"
        app.find('Supprimer le projet ?', role='dialog')
        app.press('Supprimer', role='push button')
        rows = wait_db(app, 'select id from projects where name = ?', (NAME,),
                       check=lambda r: len(r) == 1, what='one project deleted')
        left = rows[0][0]
        expect(app.db('select count(*) from rooms where project_id not in '
                      '(select id from projects)')[0][0] == 0, 'rooms left without a project')
        expect(app.db('select count(*) from projects')[0][0] == before + 1, 'project count')
        expect(left in (project_id, imported), 'the project left is %r' % left)

    with app.step('close the window: the program ends cleanly, one project kept'):
        quit_cleanly(app)
        expect(app.db('select id from projects where name = ?', (NAME,)) == [(left,)],
               'projects after the end: %r' % app.db('select id, name from projects'))
