"""Photos taken back: four files dropped together on the inspector from a real drag (a
12000 × 9000 phone-sized JPEG, a small JPEG and two text files named .jpg) store the two pictures
and one alert names both refused files; the title bar's Annuler button, clicked with the pointer
and named after the addition, takes the whole batch away, and Ctrl+Shift+Z puts it back; a photo
deleted in the viewer comes back with Ctrl+Z at its place, byte for byte; last, Delete on the
support asks a question that counts its photos."""
import io

from _common import expect, open_demo_room, quit_cleanly, wait_db

PUMP = 'Console pompe'
NO_PHOTOS = 'Aucune photo. Ajoutez-en, déposez des images ici ou collez-en une (Ctrl+V).'
NOT_AN_IMAGE = '« %s » n’est pas une image lisible (JPEG, PNG, WebP).'


def photos_of(app, support_id):
    return app.db('select id, position, caption, taken_at, jpeg from support_photos '
                  'where support_id = ? order by position', (support_id,))


def count_is(app, support_id, count, what):
    wait_db(app, 'select count(*) from support_photos where support_id = ?', (support_id,),
            check=lambda r: r == [(count,)], timeout=60, what=what)


def centre(app, acc):
    x, y, w, h = app.extents(acc)
    return x + w // 2, y + h // 2


def scroll_into_view(app, acc, over):
    """Wheel over the inspector, as a user does, until the control is in sight."""
    ox, oy, ow, oh = app.extents(over)
    for _ in range(20):
        x, y, w, h = app.extents(acc)
        if w > 0 and h > 0 and y >= 0 and y + h <= app.size[1] - 80:
            return
        app.move_pointer(ox + ow // 2, oy + oh // 2)
        app._xdotool('click', '5')
        app.settle(0.2)


def small_picture(path):
    from PIL import Image
    Image.new('RGB', (800, 600), (40, 120, 200)).save(path, 'JPEG', quality=90)
    return path


def big_phone_picture(path):
    """12000 × 9000, as a 108-megapixel phone writes it, without holding it in colour here."""
    from PIL import Image
    Image.new('L', (12000, 9000), 90).save(path, 'JPEG', quality=85)
    return path


def run(app):
    big = app.path('big108.jpg')
    small = app.path('mur.jpg')
    fakes = [app.path('faux1.jpg'), app.path('faux2.jpg')]
    with app.step('a 108-megapixel JPEG, a small one and two text files named .jpg'):
        big_phone_picture(big)
        small_picture(small)
        for fake in fakes:
            with open(fake, 'w') as f:
                f.write('not a picture\n')

    with app.step('open the demo room and select the pump console'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')

    with app.step('the four files dropped together: two stored, one alert lists both refusals'):
        # No photo yet: the strip shows its hint, where a drop goes.
        strip = app.find(NO_PHOTOS, role='label', timeout=10)
        scroll_into_view(app, strip, app.find(PUMP, role='label'))
        answer = app.drag_files([big, fakes[0], small, fakes[1]], to=centre(app, strip))
        expect(answer == 'copy', 'the inspector answered the drop with %r' % answer)
        count_is(app, pump, 2, 'the two pictures stored on the pump')
        told = '\n'.join(['2 photos ajoutées.', NOT_AN_IMAGE % 'faux1.jpg',
                          NOT_AN_IMAGE % 'faux2.jpg'])
        app.find(told, role='alert', timeout=20)
        app.shot('batch-refusals')
        from PIL import Image
        sizes = [Image.open(io.BytesIO(row[4])).size for row in photos_of(app, pump)]
        expect(sizes == [(2048, 1536), (800, 600)], 'the stored sizes are %r' % sizes)

    with app.step('Annuler, clicked, takes the batch away; Ctrl+Shift+Z brings it back'):
        added = photos_of(app, pump)
        undo = app.find('Annuler  Ctrl+Z', role='push button', timeout=10)
        expect(undo.description == 'Annuler l’ajout de 2 photos à ' + PUMP,
               'the undo button describes %r' % undo.description)
        app.click_at(undo)
        count_is(app, pump, 0, 'the batch taken away')
        app.key('ctrl+shift+z')
        count_is(app, pump, 2, 'the batch back')
        expect(photos_of(app, pump) == added, 'the batch came back changed')

    with app.step('a photo deleted in the viewer comes back with Ctrl+Z, byte for byte'):
        before = photos_of(app, pump)
        thumbnail = app.find('Photo 1 sur 2', role='list item', timeout=20)
        app.click_at(thumbnail)
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        app.press('Supprimer la photo', role='push button', within=viewer)
        ask = app.window('Supprimer cette photo ?', role='dialog', timeout=10)
        app.press('Supprimer', role='push button', within=ask)
        count_is(app, pump, 1, 'the photo deleted')
        app.key('Escape')
        app.wait_for(lambda: not app.showing(viewer), 10, 'the viewer to close')
        app.press(contains=PUMP + ',', role='list item')
        app.key('ctrl+z')
        count_is(app, pump, 2, 'the deleted photo back')
        expect(photos_of(app, pump) == before, 'the photo came back changed or elsewhere')

    with app.step('Delete on the support: the question counts its photos; cancelled'):
        app.press(contains=PUMP + ',', role='list item')
        app.key('Delete')
        ask = app.window('Supprimer ce support ?', role='dialog', timeout=10)
        app.find(PUMP + ' et ses 2 photos', role='label', within=ask)
        app.shot('delete-question')
        app.press('Annuler', role='push button', within=ask)
        app.wait_for(lambda: not app.showing(ask), 10, 'the question to close')
        count_is(app, pump, 2, 'the photos kept')

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
