"""The support editor in its three ways of making a support — a library plate, a library pipe
saddle, a custom plate — each stored with its surface, coordinates and model; a position outside
the room refused with its reason shown; one support edited; one deleted after confirming, and the
deletion undone."""
from _common import (choose, dialog, expect, fill, message_shown, open_demo_room, press_in,
                     quit_cleanly, wait_db)

LABEL = 'Numéro / référence du support'
PLATE = 'Platine standard 200 × 120'
SADDLE = 'Support tuyauterie DN100 · berceau'
OUTSIDE = 'Les coordonnées doivent rester à l’intérieur du local.'
UNDO = 'Annuler  Ctrl+Z'
COLUMNS = ('surface, x_mm, y_mm, z_mm, model, support_kind, plate_length_mm, plate_width_mm, '
           'support_height_mm, pipe_diameter_mm')


def stored(app, room_id, label):
    rows = app.db('select id, %s from supports where room_id = ? and label = ?' % COLUMNS,
                  (room_id, label))
    return rows[0] if rows else None


def open_editor(app):
    app.press('Ajouter un support', role='push button')
    return dialog(app, 'Ajouter un support')


def save(app, editor, room_id, label, title='Ajouter un support'):
    press_in(app, editor, 'Enregistrer')
    app.wait_for(lambda: not app.has(title, role='dialog'), 5, 'editor closed')
    return wait_db(app, 'select id, %s from supports where room_id = ? and label = ?' % COLUMNS,
                   (room_id, label), what='support %r stored' % label)[0]


def select(app, label):
    app.press(contains=label + ',', role='list item')
    app.find('Modifier', role='push button')


def run(app):
    with app.step('open the demo room in the workspace'):
        _, room_id = open_demo_room(app)
        before = app.db('select count(*) from supports where room_id = ?', (room_id,))[0][0]

    with app.step('library plate: a standard plate on the floor'):
        editor = open_editor(app)
        press_in(app, editor, 'Choisir dans la bibliothèque', role='check box')
        choose(app, 'Bibliothèque de supports', PLATE, within=editor)
        fill(app, LABEL, 'S-PLATINE', within=editor)
        choose(app, 'Surface', 'Sol', within=editor)
        fill(app, 'X', '2500', within=editor)
        fill(app, 'Y', '1500', within=editor)
        row = save(app, editor, room_id, 'S-PLATINE')
        expect(row[1:] == ('floor', 2500.0, 1500.0, 0.0, PLATE, 'plate', 200.0, 120.0, 0.0, 0.0),
               'library plate stored as %r' % (row,))

    with app.step('pipe saddle: the library saddle, on the floor'):
        editor = open_editor(app)
        press_in(app, editor, 'Choisir dans la bibliothèque', role='check box')
        choose(app, 'Bibliothèque de supports', SADDLE, within=editor)
        fill(app, LABEL, 'S-BERCEAU', within=editor)
        fill(app, 'X', '4000', within=editor)
        fill(app, 'Y', '3000', within=editor)
        fill(app, 'Hauteur du berceau', '1200', within=editor)
        row = save(app, editor, room_id, 'S-BERCEAU')
        expect(row[1:6] == ('floor', 4000.0, 3000.0, 0.0, SADDLE) and row[6] == 'pipe_saddle'
               and row[9:] == (1200.0, 114.3), 'pipe saddle stored as %r' % (row,))

    with app.step('custom plate: outside the room refused, then on the ceiling'):
        editor = open_editor(app)
        press_in(app, editor, 'Support personnalisé', role='check box')
        fill(app, LABEL, 'S-MESURE', within=editor)
        choose(app, 'Surface', 'Plafond', within=editor)
        fill(app, 'X', '9000', within=editor)
        fill(app, 'Y', '2000', within=editor)
        fill(app, 'Longueur', '180', within=editor)
        fill(app, 'Largeur', '100', within=editor)
        press_in(app, editor, 'Enregistrer')
        message_shown(app, OUTSIDE)
        expect(stored(app, room_id, 'S-MESURE') is None, 'a refused support was stored')
        fill(app, 'X', '6000', within=editor)
        row = save(app, editor, room_id, 'S-MESURE')
        expect(row[1:] == ('ceiling', 6000.0, 2000.0, 3500.0, 'Support sur mesure', 'plate',
                           180.0, 100.0, 0.0, 0.0), 'custom plate stored as %r' % (row,))
        expect(app.db('select count(*) from supports where room_id = ?', (room_id,))[0][0]
               == before + 3, 'support count')

    with app.step('edit the library plate: moved'):
        select(app, 'S-PLATINE')
        app.press('Modifier', role='push button')
        editor = dialog(app, 'Modifier le support')
        fill(app, 'X', '2600', within=editor)
        row = save(app, editor, room_id, 'S-PLATINE', title='Modifier le support')
        expect(row[1:4] == ('floor', 2600.0, 1500.0), 'edited plate stored as %r' % (row,))

    with app.step('delete the custom plate after confirming, then undo'):
        deleted = stored(app, room_id, 'S-MESURE')
        select(app, 'S-MESURE')
        app.press('Supprimer', role='push button')
        confirm = dialog(app, 'Supprimer ce support ?')
        press_in(app, confirm, 'Supprimer')
        wait_db(app, 'select id from supports where id = ?', (deleted[0],),
                check=lambda r: r == [], what='support deleted')
        app.press(UNDO, role='push button')
        wait_db(app, 'select id, %s from supports where id = ?' % COLUMNS, (deleted[0],),
                check=lambda r: r == [deleted], what='deletion undone')

    with app.step('close the window: the program ends cleanly, the supports kept'):
        quit_cleanly(app)
        labels = {r[0] for r in app.db('select label from supports where room_id = ?',
                                        (room_id,))}
        expect({'S-PLATINE', 'S-BERCEAU', 'S-MESURE'} <= labels,
               'supports after the end: %r' % labels)
