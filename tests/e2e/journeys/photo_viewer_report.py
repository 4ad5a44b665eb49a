"""Photos as a screen reader and a mail server meet them: a 4000 × 3000 noisy photo and a 64 × 64
one picked in the real chooser; the support's row tells how many photos it has; the viewer's
picture is named by its place, then by the caption typed into it, and a photo without a time
leaves no empty date label; the report saved through the real chooser holds the large photo at
print resolution (not at its stored 2,048 px) and the small one at its own size."""
import os
import subprocess

import _report_menu as rm
from _common import expect, open_demo_room, quit_cleanly, text_of, wait_db

PUMP = 'Console pompe'
# Plain ASCII: xdotool drops a repeated accented letter it has to map on the fly under load.
CAPTION = 'vue generale'
# The A4 page's width less its margins, at 200 dpi: the most an appendix picture needs.
MOST_PIXELS = 1450


def pdf_image_rows(path):
    out = subprocess.run(['pdfimages', '-list', path], capture_output=True, text=True,
                         check=True).stdout
    return out, [line.split() for line in out.splitlines()[2:] if ' image ' in line]


def pump_row(app):
    return app.find(contains=PUMP + ',', role='list item')


def add_through_chooser(app, picture, count):
    add = app.find('Ajouter des photos', role='push button')
    app.click_at(add)
    chooser = app.window('Choisir des photos', timeout=20)
    app.set_text(rm.file_name_field(app, chooser), picture)
    app.key('Return')
    app.wait_for(lambda: not app.showing(chooser), 20, 'the chooser to close')
    return wait_db(app, 'select count(*) from support_photos sp join supports s '
                        'on s.id = sp.support_id where s.label = ?', (PUMP,),
                   check=lambda r: r == [(count,)], timeout=30,
                   what='%d photos stored for the pump' % count)


def run(app):
    big = app.path('chantier.jpg')
    small = app.path('vignette.jpg')
    with app.step('a 4000 × 3000 noisy photo and a 64 × 64 one, made with ImageMagick'):
        subprocess.run(['convert', '-size', '4000x3000', 'plasma:', big], check=True, timeout=120)
        subprocess.run(['convert', '-size', '64x64', 'gradient:red-blue', small], check=True,
                       timeout=60)

    with app.step('open the demo room and select the pump console'):
        open_demo_room(app)
        app.press(contains=PUMP + ',', role='list item')
        app.find(PUMP, role='label')
        expect((pump_row(app).description or '') == '',
               'a row without photos describes %r' % pump_row(app).description)

    with app.step('both pictures picked in the chooser; the row says "2 photos"'):
        add_through_chooser(app, big, 1)
        app.wait_text('1 photo ajoutée.', timeout=20)
        app.wait_for(lambda: (pump_row(app).description or '') == '1 photo', 10,
                     'the row to say "1 photo"')
        add_through_chooser(app, small, 2)
        app.wait_for(lambda: (pump_row(app).description or '') == '2 photos', 10,
                     'the row to say "2 photos" (it says %r)' % pump_row(app).description)

    with app.step('the viewer names its picture by its place, and shows no empty date label'):
        thumbnail = app.find('Photo 1 sur 2', role='list item', timeout=20)
        app.click_at(thumbnail)
        app.key('Return')
        viewer = app.window('Photos de ' + PUMP, role='dialog', timeout=20)
        app.settle(1)
        pictures = [a for a in app.all(name='Photo 1 sur 2', within=viewer)
                    if a.getRoleName() != 'label']
        expect(len(pictures) == 1, 'no named picture in the viewer: %r' % pictures)
        expect((pictures[0].description or '') == '',
               'a photo without a time is described %r' % pictures[0].description)
        empty = [a for a in app.all(role='label', within=viewer)
                 if not (a.name or '') and app.showing(a)]
        expect(not empty, 'the viewer shows %d unnamed labels' % len(empty))
        app.shot('viewer-named-picture')

    with app.step('a caption typed into the viewer names the picture'):
        field = app.find('Légende', role='text', within=viewer)
        app.click_into(field)
        app.type(CAPTION)
        app.wait_for(lambda: text_of(field) == CAPTION, 5, 'the caption field to read it')
        app.key('Return')
        wait_db(app, 'select sp.caption from support_photos sp join supports s '
                     'on s.id = sp.support_id where s.label = ? order by sp.position', (PUMP,),
                check=lambda r: r == [(CAPTION,), ('',)], timeout=20, what='the caption stored')
        app.find(CAPTION, within=viewer, timeout=10)
        app.key('Escape')
        app.wait_for(lambda: not app.showing(viewer), 10, 'the viewer to close on Escape')

    target = app.path('Documents', 'rapport-photos.pdf')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with app.step('the saved report holds each photo at its print size'):
        rm.menu_entry(app, rm.SAVE_PDF)
        rm.save_through_chooser(app, rm.SAVE_PDF, target)
        rm.wait_saved_notice(app, target)
        text = rm.check_pdf(app, target)
        expect(PUMP + ' — ' + CAPTION in text, 'the caption is not in the PDF:\n%s' % text[-2000:])
        listing, rows = pdf_image_rows(target)
        # Two card thumbnails, then the appendix: the large photo, then the small one.
        expect(len(rows) == 4, 'pdfimages does not list four images:\n%s' % listing)
        width, height = int(rows[2][3]), int(rows[2][4])
        expect(1000 < width <= MOST_PIXELS and height < width,
               'the large photo is %d × %d in the PDF:\n%s' % (width, height, listing))
        expect((int(rows[3][3]), int(rows[3][4])) == (64, 64),
               'the small photo was resampled:\n%s' % listing)
        subprocess.run(['pdftoppm', '-r', '50', '-png', '-f', '4', target,
                        os.path.join(app.out, 'shots', 'report-pages')], check=True)

    with app.step('close the window: the program ends cleanly'):
        quit_cleanly(app)
