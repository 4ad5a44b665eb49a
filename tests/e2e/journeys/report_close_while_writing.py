"""The window closed while the report is being written. A room of many floor plates is imported
from a project file; "Enregistrer le PDF" is answered in the real file chooser and the window is
closed with the window manager's Alt+F4 while the report button still says a report is being
made. The program must end with status 0 once the report is written, and leave the whole PDF and
the stored room behind: a technician who closes the laptop lid on a report loses nothing."""
import json
import os

import _common as common
import _report_menu as rm
from _common import expect, wait_db
from project_report import pdf_pages, pdf_text

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, '..', '..', 'fixtures', 'project_files', 'current.tavolune')
NAME = 'Gros chantier'
ROOM = 'Grande salle'
# Enough plates that the report is still being written when the window closes, even on a quick
# machine; spread on a grid so that no figure crowds.
COLUMNS, ROWS = 60, 40


def project_file(path):
    with open(FIXTURE, encoding='utf-8') as f:
        data = json.load(f)
    data['project']['name'] = NAME
    room = json.loads(json.dumps(data['rooms'][0]))
    room.update(name=ROOM, lengthMm=60000.0, widthMm=40000.0, heightMm=4000.0)
    plate = room['supports'][0]
    room['supports'] = [dict(plate, label='P%04d' % (i * ROWS + j + 1), notes='',
                             xMm=500.0 + 1000.0 * i, yMm=500.0 + 1000.0 * j)
                        for i in range(COLUMNS) for j in range(ROWS)]
    data['rooms'] = [room]
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False)


def run(app):
    folder = app.path('Documents')
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, 'gros-chantier.tavolune')
    project_file(source)
    count = COLUMNS * ROWS

    with app.step('import a room of %d plates from its project file' % count):
        app.wait_text('Mes projets')
        app.press('Ouvrir un projet', role='push button', timeout=30)
        chooser = common.dialog(app, 'Ouvrir un projet')
        name = app.find('Nom de fichier :', role='text', within=chooser)
        app.click_into(name)
        app.key('ctrl+a')
        app.type(source)
        app.key('Return')
        wait_db(app, 'select count(*) from supports s join rooms r on r.id = s.room_id '
                'where r.name = ?', (ROOM,), check=lambda r: r and r[0][0] == count,
                what='the plates stored', timeout=60)

    with app.step('its workspace opens on the one room'):
        app.window('%s — %s' % (NAME, ROOM), timeout=60)
        app.wait_for(lambda: rm.report_ready(app), 60, 'the report button to be enabled')

    target = os.path.join(folder, 'rapport-gros-chantier.pdf')
    with app.step('"Enregistrer le PDF" answered in the chooser'):
        rm.menu_entry(app, rm.SAVE_PDF)
        dialog = rm.chooser(app, rm.SAVE_PDF)
        field = rm.file_name_field(app, dialog)
        app.wait_for(lambda: app.text_of(field) == 'Rapport_TavolunePlus_Grande_salle.pdf', 10,
                     'the chooser to suggest the room\'s report name')
        app.set_text(field, target)
        app.key('Return')
        app.wait_for(lambda: not app.showing(dialog), 10, 'the chooser to close')

    with app.step('the window closed while the report is being made'):
        # At once, as a technician in a hurry does: the room is still being read for the report.
        # Should this room's report ever be done before the window closes, the journey needs more
        # plates to mean anything.
        expect(not os.path.exists(target), 'the report was written before the window closed')
        status = app.close_window(timeout=180)
        expect(status == 0, 'the program ended with status %r when its window was closed during '
               'the report (%s)' % (status, app.describe_end()))

    with app.step('the whole report was written, and the room is stored'):
        expect(os.path.exists(target), 'no report at %s' % target)
        pages = pdf_pages(target)
        expect(pages > 1, 'the report has %d pages' % pages)
        last = pdf_text(target, pages, pages)
        expect('Page %d / %d' % (pages, pages) in last,
               'the last page is not the report\'s last: %r' % last[-300:])
        stored = app.db('select count(*) from supports s join rooms r on r.id = s.room_id '
                        'where r.name = ?', (ROOM,))
        expect(stored[0][0] == count, 'the room holds %r plates after closing' % stored)
