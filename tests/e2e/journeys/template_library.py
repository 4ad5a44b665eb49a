"""The support library: a new template typed field by field, refused without a name (the reason
shown), saved, stored, and then offered by the support editor of a room."""
import _common as common
from _common import (choose, dialog, expect, fill, message_shown, press_in, quit_cleanly,
                     wait_db)

REFUSAL = 'Vérifiez le nom, les dimensions et le plan de perçage du modèle.'
NAME = 'Platine essai 250'


def run(app):
    with app.step('open the library section'):
        app.find('Atelier A', role='list item', timeout=30)  # the shell has read the database
        app.press('Bibliothèque')
        app.wait_text('Bibliothèque de supports')
        before = app.db('select count(*) from support_templates')[0][0]

    with app.step('new template: its dimensions clicked into and typed'):
        app.press('Ajouter', role='push button')
        app.wait_text('Nouveau support personnalisé')
        fill(app, 'Longueur', '250')
        fill(app, 'Largeur', '150')
        fill(app, 'Épaisseur', '15')
        fill(app, 'Nombre de trous', '4')
        fill(app, 'Diamètre des trous', '14')
        fill(app, 'Entraxe horizontal', '190')
        fill(app, 'Entraxe vertical', '100')

    with app.step('without a name the template is refused, with its reason shown'):
        app.press('Enregistrer', role='push button')
        message_shown(app, REFUSAL)
        expect(app.db('select count(*) from support_templates')[0][0] == before,
               'a refused template was stored')

    with app.step('named, the template is saved and stored'):
        fill(app, 'Nom du modèle', NAME)
        app.press('Enregistrer', role='push button')
        rows = wait_db(app, 'select length_mm, width_mm, thickness_mm, hole_count, '
                            'hole_diameter_mm, spacing_x_mm, spacing_y_mm, support_kind '
                            'from support_templates where name = ?', (NAME,),
                       what='template stored')
        expect(rows == [(250.0, 150.0, 15.0, 4, 14.0, 190.0, 100.0, 'plate')],
               'template stored as %r' % rows)
        app.wait_text(NAME)

    with app.step('open the demo room in the workspace'):
        app.press('Projets')
        common.open_demo_room(app)

    with app.step('the support editor offers the new template in library mode'):
        app.press('Ajouter un support', role='push button')
        editor = dialog(app, 'Ajouter un support')
        press_in(app, editor, 'Choisir dans la bibliothèque', role='check box')
        offered = common.combo_items(app, common.combo(app, 'Bibliothèque de supports',
                                                       within=editor))
        expect(NAME in offered, 'the library drop-down offers %r' % offered)
        choose(app, 'Bibliothèque de supports', NAME, within=editor)
        fill(app, 'Numéro / référence du support', 'S-ESSAI', within=editor)
        press_in(app, editor, 'Enregistrer')
        rows = wait_db(app, 'select model, plate_length_mm, plate_width_mm, '
                            'plate_thickness_mm, hole_diameter_mm from supports where label = ?',
                       ('S-ESSAI',), what='support from the template stored')
        expect(rows == [(NAME, 250.0, 150.0, 15.0, 14.0)],
               'support from the template stored as %r' % rows)

    with app.step('close the window: the program ends cleanly, the template kept'):
        quit_cleanly(app)
        expect(app.db('select count(*) from support_templates where name = ?', (NAME,))
               == [(1,)], 'the template did not outlive the program')
