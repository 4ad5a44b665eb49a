"""Report menu, "Langue du rapport": English chosen with the keys in the real menu, kept for the
project in the settings table; the PDF saved through the real file chooser is then English,
file name included. French chosen again is stored as well."""
import os

from driver import AppError
import _report_menu as rm

ENGLISH_NAME = 'Report_TavolunePlus_Local_01.pdf'
# Texts of the report itself: the demonstration's own labels and comments stay as typed.
ENGLISH = ('SETTING-OUT REPORT', 'Room dimensions', 'Top view', 'Perspective view',
           'Support coordinates (mm)', 'Support sheets', 'North wall',
           'Tavolune+ · Technical report')
FRENCH = ("RAPPORT D'IMPLANTATION", 'Dimensions du local', 'Vue du dessus', 'Vue en perspective',
          'Coordonnées des supports', 'Fiches supports', 'Voile nord', 'Rapport technique',
          'Origine O')


def choose_language(app, downs_in_submenu):
    """Opens the report menu with a click and takes its last entry, the language submenu, with
    the keys: Up from no entry reaches the last one, Right opens it on its first language."""
    app.wait_for(lambda: rm.report_ready(app), 60, 'the report button to be enabled')
    app.click_at(rm.report_button(app))
    app.wait_for(app.popup_shown, 10, 'the report menu to pop up')
    app.key('Up')
    app.key('Right')
    app.settle(0.3)
    if downs_in_submenu:
        app.key(*(['Down'] * downs_in_submenu))
    app.key('Return')
    app.wait_for(lambda: not app.popup_shown(), 10, 'the menus to close on the choice')


def stored_language(app, project_id):
    return app.setting('report_language_' + project_id)


def run(app):
    rm.open_demo_room(app)
    rows = app.db('select id from projects where name = ?', (rm.PROJECT,))
    if len(rows) != 1:
        raise AppError('expected one project named %r, found %r' % (rm.PROJECT, rows))
    project_id = rows[0][0]
    if stored_language(app, project_id) is not None:
        raise AppError('a report language is stored before anyone chose one')

    with app.step('choose English in the report menu\'s language submenu, with the keys'):
        choose_language(app, 1)
    with app.step('the settings table holds English for the project'):
        app.wait_for(lambda: stored_language(app, project_id) == 'en', 10,
                     'report_language_%s to be "en" (it is %r)'
                     % (project_id, stored_language(app, project_id)))

    target = app.path('Documents', 'site-report.pdf')
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with app.step('save the PDF: the chooser offers the English file name'):
        rm.menu_entry(app, rm.SAVE_PDF)
        dialog = rm.chooser(app, rm.SAVE_PDF)
        field = rm.file_name_field(app, dialog)
        app.wait_for(lambda: app.text_of(field) == ENGLISH_NAME, 10,
                     'the chooser to suggest %s (it reads %r)' % (ENGLISH_NAME, app.text_of(field)))
        app.set_text(field, target)
        app.key('Return')
    with app.step('the PDF is written whole and reads in English'):
        rm.wait_saved_notice(app, target)
        text = rm.check_pdf(app, target)
        squeezed = ' '.join(text.split())
        for expected in ENGLISH:
            if expected not in squeezed:
                raise AppError('%r is not in the English report:\n%s' % (expected, text[:3000]))
        for french in FRENCH:
            if french in squeezed:
                raise AppError('the English report still says %r:\n%s' % (french, text[:3000]))

    with app.step('choose French again: the first language of the submenu'):
        choose_language(app, 0)
        app.wait_for(lambda: stored_language(app, project_id) == 'fr', 10,
                     'report_language_%s to be "fr" (it is %r)'
                     % (project_id, stored_language(app, project_id)))
        rm.still_responsive(app)
