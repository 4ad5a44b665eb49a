"""Values no survey has: a plate 999,999,999 mm long typed into the support editor is refused
with its limit named and nothing stored; a project file whose support stands outside its room
is refused through the open chooser with the invalid-file notice, and no project is added."""
import json
import os
import _common as common
from _common import dialog, expect, fill, message_shown, open_demo_room, press_in, quit_cleanly

LENGTH_REFUSAL = 'Longueur : plus de 0 et au plus 8000 mm.'
FILE_REFUSAL = ('Ce fichier Tavolune est incomplet, invalide ou utilise une version non prise en '
                'charge. Aucun projet n’a été ajouté.')


def choose_file(app, title, path):
    """The desktop's file chooser: click into its file-name field, type the path, Return."""
    chooser = common.dialog(app, title)
    name = app.find('Nom de fichier :', role='text', within=chooser)
    app.click_into(name)
    app.key('ctrl+a')
    app.type(path)
    app.key('Return')
    app.wait_for(lambda: not app.has(title, role='dialog'), 10, 'the file chooser to close')


def outside_the_room_file(path):
    support = {
        'label': 'HORS', 'surface': 'floor', 'xMm': 99999.0, 'yMm': 1000.0, 'zMm': 0.0,
        'plateLengthMm': 200.0, 'plateWidthMm': 120.0, 'plateThicknessMm': 10.0,
        'holeCount': 4, 'holeDiameterMm': 12.0, 'spacingXmm': 140.0, 'spacingYmm': 70.0,
        'rotationDeg': 0.0, 'kind': 'plate', 'supportHeightMm': 0.0, 'pipeDiameterMm': 0.0,
        'routeOrder': 0, 'model': 'Support sur mesure', 'notes': ''}
    project = {
        'format': 'Tavolune+', 'version': 2,
        'project': {'name': 'Hors local', 'reference': '', 'site': '', 'author': '',
                    'revision': 'A', 'unit': 'mm', 'status': 'draft'},
        'rooms': [{'name': 'Local', 'lengthMm': 12000.0, 'widthMm': 800.0, 'heightMm': 3000.0,
                   'originCorner': 'bottomLeft', 'swapXY': False, 'supports': [support]}]}
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(project, f, indent=2)


def run(app):
    with app.step('open the demo room in the workspace'):
        _, room_id = open_demo_room(app)
        before = app.db('select count(*) from supports')[0][0]

    with app.step('a plate 999,999,999 mm long is refused, its limit announced'):
        app.press('Ajouter un support', role='push button')
        editor = dialog(app, 'Ajouter un support')
        press_in(app, editor, 'Support personnalisé', role='check box')
        fill(app, 'Numéro / référence du support', 'S-ENORME', within=editor)
        fill(app, 'Longueur', '999999999', within=editor)
        press_in(app, editor, 'Enregistrer')
        message_shown(app, LENGTH_REFUSAL)
        # The length field itself carries the reason, and has the focus.
        length = common.field(app, 'Longueur', within=editor)
        expect(LENGTH_REFUSAL in (length.description or ''),
               'the length field says %r' % length.description)
        expect(common.focused(length), 'the refused length field is not focused')
        expect(app.has('Ajouter un support', role='dialog'), 'the editor closed on a refusal')
        expect(app.db('select count(*) from supports')[0][0] == before,
               'a refused support was stored')
        expect(not app.db('select id from supports where label = ?', ('S-ENORME',)),
               'the huge plate was stored')
        press_in(app, editor, 'Annuler')
        # What was typed goes only once the question is answered so.
        press_in(app, dialog(app, 'Abandonner les modifications ?'), 'Abandonner')
        app.wait_for(lambda: not app.has('Ajouter un support', role='dialog'), 5, 'editor closed')

    with app.step('back to the projects'):
        app.press('Retour', role='push button')
        app.find('Atelier A', role='list item', timeout=15)
        projects = app.db('select count(*) from projects')[0][0]
        rooms = app.db('select count(*) from rooms')[0][0]

    path = os.path.join(app.tmp, 'import', 'hors-local.tavolune')
    outside_the_room_file(path)
    with app.step('a project file with a support outside its room is refused'):
        app.press('Ouvrir un projet', role='push button')
        choose_file(app, 'Ouvrir un projet', path)
        message_shown(app, FILE_REFUSAL, timeout=15)
        expect(app.db('select count(*) from projects')[0][0] == projects,
               'a refused project file added a project')
        expect(app.db('select count(*) from rooms')[0][0] == rooms, 'a refused file added a room')
        expect(not app.db('select id from projects where name = ?', ('Hors local',)),
               'the refused project was stored')
        expect(app.db('select count(*) from supports')[0][0] == before,
               'a refused file added supports')

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
