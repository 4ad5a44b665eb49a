"""Report menu, "Imprimer le rapport", through the real print dialog and the PDF printer: once
cancelled, then printed twice in a row to a file."""
import os

import _report_menu as rm


def run(app):
    folder = app.path('Printed')
    os.makedirs(folder)
    rm.open_demo_room(app)

    with app.step('print, cancelled in the print dialog with Escape'):
        rm.menu_entry(app, rm.PRINT)
        dialog = rm.print_dialog(app)
        default_output = app.text_of(rm.output_file_field(app, dialog))
        app.key('Escape')
        app.wait_for(lambda: not app.showing(dialog), 10, 'the print dialog to close on Escape')
    with app.step('the cancel printed nothing and the workspace still answers'):
        app.settle(1)
        if rm.files_in(folder) or (default_output and os.path.exists(default_output)):
            raise AssertionError('a cancelled print wrote %r' % (rm.files_in(folder)
                                                                  or default_output))
        rm.still_responsive(app)

    for turn in (1, 2):
        target = os.path.join(folder, 'impression-%d.pdf' % turn)
        with app.step('print #%d to the PDF printer, output file %s' % (turn, target)):
            rm.menu_entry(app, rm.PRINT)
            rm.print_to(app, target)
        with app.step('print #%d: the printed PDF holds the report' % turn):
            rm.check_pdf(app, target)
            app.wait_for(lambda: rm.report_ready(app), 30, 'the report button after printing')
