"""A support's photos: "Ajouter des photos" pressed with the real pointer, a JPEG made by
ImageMagick picked in the real file chooser and found in the database; the viewer opened with
Enter on the thumbnail, a caption typed into it and stored; then the report saved through the real
chooser holds the picture and its caption, and without "Avec photos" it holds neither; last, the
viewer deletes the photo after asking. All along, the drawing tells the accessibility interface
which supports carry photos (the camera marks it paints), and the report's card of the support
shows the thumbnail besides the appendix's picture."""
import os
import subprocess

import _report_menu as rm
from _common import expect, open_demo_room, quit_cleanly, text_of, wait_db

PUMP = 'Console pompe'
CAPTION = 'cheville M10'
# "Avec photos": after the six entries of the report menu and a separator.
WITH_PHOTOS = 7


def drawing(app):
    found = [a for a in app.all(role='filler') if ' — Local 01, ' in (a.name or '')]
    return found[0] if found else None


def drawing_description(app):
    acc = drawing(app)
    return (acc.description or '') if acc is not None else None


def pdf_images(path):
    out = subprocess.run(['pdfimages', '-list', path], capture_output=True, text=True,
                         check=True).stdout
    return out, [line for line in out.splitlines()[2:] if ' image ' in line]


def visible_on_screen(app, acc):
    x, y, w, h = app.extents(acc)
    return w > 0 and h > 0 and y >= 0 and y + h <= 1000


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


def run(app):
    picture = app.path('photo.jpg')
    with app.step('a 1600 × 1200 JPEG made with ImageMagick'):
        subprocess.run(['convert', '-size', '1600x1200', 'plasma:', picture], check=True,
                       timeout=60)
        expect(os.path.getsize(picture) > 0, 'ImageMagick wrote nothing')

    with app.step('open the demo room and select the pump console'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')
        app.find('Aucune photo. Ajoutez-en, déposez des images ici ou collez-en une (Ctrl+V).',
                 role='label')
        app.wait_for(lambda: drawing_description(app) == '', 10,
                     'a drawing that marks no support yet')

    with app.step('"Ajouter des photos" pressed with the pointer opens the chooser'):
        add = app.find('Ajouter des photos', role='push button')
        scroll_into_view(app, add, app.find(PUMP, role='label'))
        app.click_at(add)
        chooser = app.window('Choisir des photos', timeout=20)
        app.shot('photos-chooser')

    with app.step('the JPEG picked in the chooser is stored on the support'):
        name_field = rm.file_name_field(app, chooser)
        app.set_text(name_field, picture)
        app.key('Return')
        app.wait_for(lambda: not app.showing(chooser), 20, 'the chooser to close')
        rows = wait_db(app, 'select position, caption, length(jpeg), length(thumbnail) '
                            'from support_photos where support_id = ?', (pump,),
                       check=lambda r: len(r) == 1, timeout=30,
                       what='one photo stored for the pump')
        position, caption, jpeg, thumbnail = rows[0]
        expect(position == 0 and caption == '' and jpeg > 10000 and thumbnail > 1000,
               'the stored photo reads %r' % (rows[0],))
        app.wait_text('1 photo ajoutée.', timeout=20)

    with app.step('the drawing marks the pump console with its photo'):
        # The camera mark is painted; what the accessibility interface reads is the drawing's
        # description of the supports it marks, by their numbers.
        # The pump console is the first of the list: number 1, with 1 photo.
        marked = 'Supports avec photos, et combien : 1 (1)'
        app.wait_for(lambda: drawing_description(app) == marked, 20,
                     'the drawing to mark the pump (it says %r)' % drawing_description(app))

    with app.step('the strip shows the thumbnail; Enter on it opens the viewer'):
        thumbnail = app.find('Photo 1 sur 1', role='list item', timeout=20)
        app.click_at(thumbnail)
        app.settle(0.5)
        app.shot('photos-strip')
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        # The "1 / 1" of the viewer, named in words for a screen reader.
        app.find('Photo 1 sur 1', role='label', within=viewer)
        app.settle(1)
        app.shot('photos-viewer')

    with app.step('a caption typed into the viewer (clicked into) is stored on Enter'):
        field = app.find('Légende', role='text', within=viewer)
        app.click_into(field)
        app.type(CAPTION)
        app.wait_for(lambda: text_of(field) == CAPTION, 5, 'the caption field to read it')
        app.key('Return')
        wait_db(app, 'select caption from support_photos where support_id = ?', (pump,),
                check=lambda r: r == [(CAPTION,)], timeout=20, what='the caption stored')
        expect(app.showing(viewer), 'Enter in the caption closed the viewer')
        app.key('Escape')
        app.wait_for(lambda: not app.showing(viewer), 10, 'the viewer to close on Escape')
        app.find('Photo 1 sur 1 : ' + CAPTION, role='list item', timeout=10)

    target = app.path('Documents', 'rapport-photos.pdf')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with app.step('the report saved through the real chooser holds the photo and its caption'):
        rm.menu_entry(app, rm.SAVE_PDF)
        rm.save_through_chooser(app, rm.SAVE_PDF, target)
        rm.wait_saved_notice(app, target)
        text = rm.check_pdf(app, target)
        expect('Console pompe — ' + CAPTION in text,
               'the caption line is not in the PDF text:\n%s' % text[-2000:])
        # The card's thumbnail (256 px on its long side) and the appendix's picture.
        images, image_rows = pdf_images(target)
        expect(len(image_rows) == 2, 'pdfimages does not list two images:\n%s' % images)
        widths = sorted(int(line.split()[3]) for line in image_rows)
        expect(widths[0] <= 256 < widths[1],
               'no thumbnail beside the full picture:\n%s' % images)
        pages = subprocess.run(['pdfinfo', target], capture_output=True, text=True).stdout
        last = [line.split()[-1] for line in pages.splitlines() if line.startswith('Pages:')][0]
        subprocess.run(['pdftoppm', '-r', '60', '-png', '-f', last, '-l', last, target,
                        os.path.join(app.out, 'shots', 'report-photo-page')], check=True)

    without = app.path('Documents', 'rapport-sans-photos.pdf')
    with app.step('"Avec photos" unticked in the report menu: the next PDF has no photo'):
        rm.menu_entry(app, WITH_PHOTOS)
        rm.menu_entry(app, rm.SAVE_PDF)
        rm.save_through_chooser(app, rm.SAVE_PDF, without)
        rm.wait_saved_notice(app, without)
        text = rm.check_pdf(app, without)
        expect(CAPTION not in text, 'the caption is still in the PDF without photos')
        images, image_rows = pdf_images(without)
        expect(not image_rows, 'the PDF without photos holds images:\n%s' % images)

    with app.step('the delete of the viewer, confirmed, removes the photo and closes the viewer'):
        thumbnail = app.find('Photo 1 sur 1 : ' + CAPTION, role='list item', timeout=10)
        app.click_at(thumbnail)
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        app.press('Supprimer la photo', role='push button', within=viewer)
        ask = app.window('Supprimer cette photo ?', role='dialog', timeout=10)
        app.press('Supprimer', role='push button', within=ask)
        wait_db(app, 'select count(*) from support_photos where support_id = ?', (pump,),
                check=lambda r: r == [(0,)], timeout=20, what='the photo deleted')
        app.wait_for(lambda: not app.showing(viewer), 10,
                     'the viewer to close with its last photo')
        app.find('Aucune photo. Ajoutez-en, déposez des images ici ou collez-en une (Ctrl+V).',
                 role='label', timeout=10)
        app.wait_for(lambda: drawing_description(app) == '', 10,
                     'the drawing to drop the mark of the deleted photo')

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
