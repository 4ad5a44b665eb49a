"""The workspace's project-and-room editor: names and sizes typed field by field, a room too small
and a room that would leave supports outside both refused with their reason shown, then the
change saved: the project, the room and the wall and ceiling supports follow it in the database."""
from _common import expect, fill, message_shown, open_demo_room, quit_cleanly, wait_db

TOO_SMALL = 'Renseignez le nom du projet et du local, et des dimensions de 500 mm à 100000 mm.'
SUPPORTS_OUTSIDE = ('Déplacez les supports dans les nouvelles limites du local avant de le '
                    'réduire.')


def run(app):
    with app.step('open the demo room in the workspace'):
        project_id, room_id = open_demo_room(app)

    with app.step('the room editor: names and sizes clicked into and typed'):
        app.press('Projet et local', role='push button')
        app.find('Projet et local', role='dialog')
        fill(app, 'Nom du projet', 'Atelier A renove')
        fill(app, 'Nom du local', 'Local 01 bis')
        fill(app, 'Longueur (mm)', '9000')
        fill(app, 'Largeur (mm)', '6500')
        fill(app, 'Hauteur Z (mm)', '420')

    with app.step('a height under 500 mm is refused, with its reason shown'):
        app.press('Enregistrer', role='push button')
        message_shown(app, TOO_SMALL)
        expect(app.has('Projet et local', role='dialog'), 'the editor closed on a refused size')
        expect(app.db('select height_mm from rooms where id = ?', (room_id,)) == [(3500.0,)],
               'a refused size was stored')

    with app.step('a room that leaves supports outside is refused, with its reason shown'):
        fill(app, 'Hauteur Z (mm)', '4000')
        fill(app, 'Longueur (mm)', '1500')
        app.press('Enregistrer', role='push button')
        message_shown(app, SUPPORTS_OUTSIDE)
        expect(app.db('select length_mm from rooms where id = ?', (room_id,)) == [(8000.0,)],
               'a refused size was stored')

    with app.step('the change is saved'):
        fill(app, 'Longueur (mm)', '9000')
        app.press('Enregistrer', role='push button')
        app.wait_for(lambda: not app.has('Projet et local', role='dialog'), 5, 'editor closed')
        rows = wait_db(app, 'select name, length_mm, width_mm, height_mm from rooms where id = ?',
                       (room_id,), check=lambda r: r and r[0][0] == 'Local 01 bis',
                       what='room stored')
        expect(rows == [('Local 01 bis', 9000.0, 6500.0, 4000.0)], 'room stored as %r' % rows)
        expect(app.db('select name from projects where id = ?', (project_id,))
               == [('Atelier A renove',)], 'project name not stored')
        app.wait_text('Atelier A renove')
        # Supports on the far wall and on the ceiling stay on them.
        moved = dict(app.db("select id, case id when 'demo-support-2' then y_mm else z_mm end "
                            "from supports where id in ('demo-support-2', 'demo-support-3')"))
        expect(moved == {'demo-support-2': 6500.0, 'demo-support-3': 4000.0},
               'wall and ceiling supports after the resize: %r' % moved)

    with app.step('close the window: the program ends cleanly, the change kept'):
        quit_cleanly(app)
        expect(app.db('select r.name, r.length_mm, r.width_mm, r.height_mm, p.name from rooms r '
                      'join projects p on p.id = r.project_id where r.id = ?', (room_id,))
               == [('Local 01 bis', 9000.0, 6500.0, 4000.0, 'Atelier A renove')],
               'the change did not outlive the program')
