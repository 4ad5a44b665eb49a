"""Photos that come from other programs: a PNG copied to the X clipboard (xclip owns it) pasted
with Ctrl+V on the selected support; a JPEG taken with the camera turned dropped on the inspector
from a real X drag-and-drop (our drag source, carried by the real pointer), stored upright; a text
file named as a JPEG dropped there refused with its notice and nothing stored; a text file's drop
refused outright; a JPEG dropped on the selected support in the drawing stored on it, and refused
on the drawing's background; last, a project file carrying photos dropped on the home shell, imported with
its photos."""
import base64
import io
import json

from _common import expect, open_demo_room, quit_cleanly, wait_db

PUMP = 'Console pompe'
IMPORTED = 'Chantier photos'
NO_PHOTOS = 'Aucune photo. Ajoutez-en, déposez des images ici ou collez-en une (Ctrl+V).'
NOT_AN_IMAGE = '« faux.jpg » n’est pas une image lisible (JPEG, PNG, WebP).'


def picture(path, size, fmt, orientation=None, colour=(40, 120, 200)):
    """A picture with a light band along the top of the scene, so its way up can be told after
    decoding. With EXIF orientation 6 (the camera turned a quarter, the picture to be turned
    clockwise to stand upright) the scene's top lies along the left of the stored pixels."""
    from PIL import Image, ImageDraw
    image = Image.new('RGB', size, colour)
    band = [0, 0, size[0] // 8, size[1]] if orientation == 6 else [0, 0, size[0], size[1] // 8]
    ImageDraw.Draw(image).rectangle(band, fill=(250, 250, 250))
    extra = {}
    if orientation:
        exif = Image.Exif()
        exif[0x0112] = orientation
        extra['exif'] = exif.tobytes()
    if path is None:
        out = io.BytesIO()
        image.save(out, fmt, quality=90, **extra)
        return out.getvalue()
    image.save(path, fmt, quality=90, **extra)
    return path


def decoded(jpeg):
    from PIL import Image
    image = Image.open(io.BytesIO(jpeg))
    expect(image.format == 'JPEG', 'a stored photo is %s, not JPEG' % image.format)
    return image.convert('RGB')


def light_band_at_top(image):
    """The band drawn along the top is still there: the picture was not turned."""
    w, h = image.size
    top = image.getpixel((w // 2, h // 40))
    middle = image.getpixel((w // 2, h // 2))
    return sum(top) > 600 and sum(middle) < 500


def photos_of(app, support_id):
    return app.db('select position, caption, jpeg from support_photos where support_id = ? '
                  'order by position', (support_id,))


def wait_photos(app, support_id, count, what):
    """The support's photos once it has `count` of them (waited on without their bytes, which
    would fill a failure's message)."""
    wait_db(app, 'select position, caption, length(jpeg) from support_photos '
                 'where support_id = ?', (support_id,),
            check=lambda r: len(r) == count, timeout=30, what=what)
    return photos_of(app, support_id)


def visible_on_screen(app, acc):
    x, y, w, h = app.extents(acc)
    return w > 0 and h > 0 and y >= 0 and y + h <= app.size[1] - 80


def scroll_into_view(app, acc, over):
    """Wheel over the inspector, as a user does, until the control is in sight."""
    ox, oy, ow, oh = app.extents(over)
    for _ in range(20):
        if visible_on_screen(app, acc):
            return
        app.move_pointer(ox + ow // 2, oy + oh // 2)
        app._xdotool('click', '5')
        app.settle(0.2)
    expect(visible_on_screen(app, acc), '%r never came into sight' % acc.name)


ROOM = (8000.0, 6000.0)  # the demonstration room, origin at the bottom left, axes not swapped


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def top_view_point(app, x_mm, y_mm):
    """Where the top view draws a plan point on the screen: the room fitted in the drawing with
    margins of 54, 24, 48 and 58 px, at zoom 1."""
    x, y, w, h = app.extents(drawing(app))
    aw, ah = max(w - 78, 1), max(h - 106, 1)
    s = min(aw / ROOM[0], ah / ROOM[1])
    left = 54 + (aw - ROOM[0] * s) / 2
    top = 48 + (ah - ROOM[1] * s) / 2
    return x + left + x_mm * s, y + top + (ROOM[1] - y_mm) * s


def centre(app, acc):
    x, y, w, h = app.extents(acc)
    return x + w // 2, y + h // 2


def project_file(path, jpegs):
    """A project file in the current layout with one room and two supports, the first with the
    given photos (captions "Mur 1", "Mur 2" …)."""
    def support(label, x, photos):
        s = {'label': label, 'surface': 'floor', 'xMm': x, 'yMm': 400.0, 'zMm': 0.0,
             'plateLengthMm': 200.0, 'plateWidthMm': 120.0}
        if photos:
            s['photos'] = photos
        return s
    photos = [{'caption': 'Mur %d' % (i + 1), 'takenAt': '2026-03-0%dT09:30:00+01:00' % (i + 1),
               'jpeg': base64.b64encode(jpeg).decode('ascii')} for i, jpeg in enumerate(jpegs)]
    document = {
        'format': 'Tavolune+', 'version': 2,
        'project': {'name': IMPORTED, 'reference': 'PH-1', 'site': '', 'author': '',
                    'revision': 'A', 'unit': 'mm', 'status': 'in_progress'},
        'rooms': [{'name': 'Local photos', 'lengthMm': 4000.0, 'widthMm': 3000.0,
                   'heightMm': 2500.0, 'originCorner': 'bottomLeft', 'swapXY': False,
                   'supports': [support('P-1', 500.0, photos), support('P-2', 1500.0, [])]}],
    }
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(document, f, ensure_ascii=False, indent=2)
    return path


def run(app):
    pasted = app.path('copie.png')
    turned = app.path('tourne.jpg')
    fake = app.path('faux.jpg')
    notes = app.path('notes.txt')
    with app.step('the pictures and files other programs hand over'):
        picture(pasted, (640, 400), 'PNG')
        # Stored 800 × 600 by a camera held upright: EXIF orientation 6, turn 90° clockwise.
        picture(turned, (800, 600), 'JPEG', orientation=6, colour=(160, 60, 40))
        with open(fake, 'w') as f:
            f.write('This is a shopping list, not a picture.\n')
        with open(notes, 'w') as f:
            f.write('notes\n')

    with app.step('open the demo room and select the pump console in the list'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')
        app.find(NO_PHOTOS, role='label')

    with app.step('a PNG on the clipboard, Ctrl+V on the selected support: stored as a JPEG'):
        app.put_on_clipboard(pasted, 'image/png')
        app.press(contains=PUMP + ',', role='list item')
        app.key('ctrl+v')
        rows = wait_photos(app, pump, 1, 'the pasted picture stored on the pump')
        image = decoded(rows[0][2])
        expect(rows[0][:2] == (0, '') and image.size == (640, 400),
               'the pasted photo is stored at %r, %r' % (rows[0][:2], image.size))
        expect(light_band_at_top(image), 'the pasted picture was stored turned')
        app.find('1 photo ajoutée.', role='alert', timeout=20)
        app.find('Photo 1 sur 1', role='list item', timeout=20)
        expect(app.db('select count(*) from support_photos')[0][0] == 1,
               'the paste stored photos on another support too')

    with app.step('a JPEG dropped on the inspector from a real drag: stored upright'):
        strip = app.find('Photos du support', role='list', timeout=10)
        scroll_into_view(app, strip, app.find(PUMP, role='label'))
        answer = app.drag_files([turned], to=centre(app, strip))
        expect(answer == 'copy', 'the inspector answered the drop with %r' % answer)
        rows = wait_photos(app, pump, 2, 'the dropped JPEG stored on the pump')
        image = decoded(rows[1][2])
        expect(rows[1][0] == 1 and image.size == (600, 800),
               'the dropped photo is stored at position %r, %r (600 × 800 upright expected)'
               % (rows[1][0], image.size))
        expect(light_band_at_top(image), 'the dropped photo was turned the wrong way')
        app.find('Photo 2 sur 2', role='list item', timeout=20)
        app.shot('photo-dropped')

    with app.step('a text file named .jpg dropped there: the notice says so, nothing stored'):
        strip = app.find('Photos du support', role='list', timeout=10)
        app.drag_files([fake], to=centre(app, strip))
        app.find(NOT_AN_IMAGE, role='alert', timeout=20)
        app.shot('photo-refused')
        expect(len(photos_of(app, pump)) == 2, 'the disguised file was stored')

    with app.step('a text file\'s drop is refused outright and stores nothing'):
        strip = app.find('Photos du support', role='list', timeout=10)
        answer = app.drag_files([notes], to=centre(app, strip))
        # Refused while it hovered: the program never got the drop itself.
        expect(answer == 'none', 'the inspector took a text file (answered %r)' % answer)
        expect(app.db('select count(*) from support_photos')[0][0] == 2,
               'a photo was stored from a text file')

    with app.step('in the top view, a JPEG dropped on the selected pump is stored on it; '
                  'on the background the drop is refused'):
        on_drawing = picture(app.path('plan.jpg'), (500, 500), 'JPEG', colour=(200, 160, 30))
        app.press('Vue de dessus', role='radio button')
        app.wait_for(lambda: drawing(app) is not None
                     and drawing(app).name.startswith('Vue de dessus — '), 5, 'the top view')
        answer = app.drag_files([on_drawing], to=top_view_point(app, 4000, 3000))
        expect(answer == 'none', 'the empty drawing took the file (answered %r)' % answer)
        answer = app.drag_files([on_drawing], to=top_view_point(app, 1800, 1300))
        expect(answer == 'copy', 'the pump in the drawing answered the drop with %r' % answer)
        rows = wait_photos(app, pump, 3, 'the JPEG dropped on the drawing stored on the pump')
        expect(rows[2][0] == 2 and decoded(rows[2][2]).size == (500, 500),
               'the photo dropped on the drawing reads %r' % (rows[2][:2],))
        expect(app.db('select count(*) from support_photos')[0][0] == 3,
               'a drop stored a photo elsewhere')

    imported = app.path('chantier.tavolune')
    with app.step('a project file with photos dropped on the home shell is imported whole'):
        jpegs = [picture(None, (480, 360), 'JPEG', colour=(30, 140, 90)),
                 picture(None, (300, 500), 'JPEG', colour=(90, 40, 140))]
        project_file(imported, jpegs)
        app.press('Retour', role='push button')
        heading = app.find('Mes projets', timeout=15)
        app.find('Atelier A', role='list item', timeout=15)
        answer = app.drag_files([imported], to=centre(app, heading))
        expect(answer == 'copy', 'the shell answered the drop with %r' % answer)
        query = ('select s.label, p.position, p.caption, p.taken_at, %s '
                 'from projects j join rooms r on r.project_id = j.id '
                 'join supports s on s.room_id = r.id '
                 'join support_photos p on p.support_id = s.id '
                 'where j.name = ? order by s.label, p.position')
        wait_db(app, query % 'length(p.jpeg)', (IMPORTED,), check=lambda r: len(r) == 2,
                timeout=40, what='the imported project and its two photos')
        rows = app.db(query % 'p.jpeg', (IMPORTED,))
        expect([r[:3] for r in rows] == [('P-1', 0, 'Mur 1'), ('P-1', 1, 'Mur 2')],
               'the imported photos read %r' % ([r[:4] for r in rows],))
        expect(all(r[3] for r in rows), 'the time taken was lost: %r' % ([r[3] for r in rows],))
        expect([decoded(r[4]).size for r in rows] == [(480, 360), (300, 500)],
               'the imported photos are %r' % ([decoded(r[4]).size for r in rows],))
        # The pump's photos are untouched by the import.
        expect(len(photos_of(app, pump)) == 3, 'the import changed the pump\'s photos')

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
