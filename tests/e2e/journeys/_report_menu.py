"""What the report-menu journeys share: opening the demonstration room, taking an entry of the
report menu with the keys, and answering the real file chooser."""
import os
import subprocess

from driver import AppError

PROJECT = 'Atelier A'  # the demonstration project the home shell lists
ROOM = 'Local 01'
REPORT = 'Rapport'

# The report menu's entries, as the number of Down presses that reach each one (the separator
# before the preview is skipped by the menu itself).
SAVE_PDF, SHARE_PDF, PRINT, PREVIEW, COORDINATES_CSV, PLAN_DXF = 1, 2, 3, 4, 5, 6

# The file chooser's titles, one per entry that saves a file.
CHOOSER_TITLES = {
    SAVE_PDF: 'Enregistrer le rapport',
    COORDINATES_CSV: 'Exporter les coordonnées',
    PLAN_DXF: 'Exporter le plan',
}
SUGGESTED_NAMES = {
    SAVE_PDF: 'Rapport_TavolunePlus_Local_01.pdf',
    COORDINATES_CSV: 'Coordonnees_TavolunePlus_Local_01.csv',
    PLAN_DXF: 'Plan_TavolunePlus_Local_01.dxf',
}


def open_demo_room(app):
    """From the home shell into the demonstration room's workspace."""
    with app.step('open the demonstration project from the home shell'):
        card = app.find(PROJECT, role='list item', timeout=30)
        app.click_at(card)
    with app.step('choose its room'):
        app.press(ROOM, timeout=20)
    with app.step('the workspace of the room is shown'):
        app.wait_for(lambda: report_button(app), 30, 'the workspace\'s report button')
        app.wait_for(lambda: report_ready(app), 30, 'the report button to be enabled')


def report_button(app):
    found = app.all(REPORT, role='push button')
    return found[0] if found else None


def report_ready(app):
    """The report button is back: no report is being made."""
    import pyatspi
    button = report_button(app)
    return button is not None and button.getState().contains(pyatspi.STATE_ENABLED)


def menu_entry(app, entry):
    """Opens the report menu with a real click on its button and takes an entry with the keys."""
    app.wait_for(lambda: report_ready(app), 60, 'the report button to be enabled')
    app.choose_from_menu(report_button(app), entry)


def chooser(app, entry, timeout=20):
    return app.window(CHOOSER_TITLES[entry], timeout=timeout)


def file_name_field(app, dialog):
    """The chooser's file name field: the text field named after its label."""
    for acc in app.all(role='text', within=dialog):
        name = (acc.name or '').lower()
        if 'nom' in name or 'name' in name:
            return acc
    raise AppError('no file name field in the chooser; it shows: %r' % app.texts(within=dialog))


def save_through_chooser(app, entry, path):
    """Answers the real file chooser with a path typed into its file name field."""
    dialog = chooser(app, entry)
    field = file_name_field(app, dialog)
    app.wait_for(lambda: app.text_of(field) == SUGGESTED_NAMES[entry], 10,
                 'the chooser to suggest %s (it reads %r)'
                 % (SUGGESTED_NAMES[entry], app.text_of(field)))
    app.set_text(field, path)
    app.key('Return')
    return dialog


def cancel_chooser(app, entry):
    dialog = chooser(app, entry)
    app.find(role='text', within=dialog)  # the dialog is up and filled in
    app.key('Escape')
    app.wait_for(lambda: not app.showing(dialog), 10, 'the chooser to close on Escape')


def files_in(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def check_pdf(app, path):
    """The file is a whole PDF whose text names the room."""
    app.wait_file(path)
    with open(path, 'rb') as f:
        head = f.read(5)
        f.seek(-1024, os.SEEK_END) if os.path.getsize(path) > 1024 else f.seek(0)
        tail = f.read()
    if head != b'%PDF-':
        raise AppError('%s does not start with %%PDF- (%r)' % (path, head))
    if b'%%EOF' not in tail:
        raise AppError('%s is cut short: no %%%%EOF at its end' % path)
    text = subprocess.run(['pdftotext', path, '-'], capture_output=True, text=True)
    if text.returncode != 0:
        raise AppError('pdftotext cannot read %s: %s' % (path, text.stderr))
    if ROOM not in text.stdout:
        raise AppError('the room %r is not in the text of %s' % (ROOM, path))
    return text.stdout


def wait_saved_notice(app, path):
    """The workspace says where the file went."""
    app.wait_text(path, timeout=20)


def nothing_written_by_cancel(app, folder, before, entry):
    """A cancelled chooser writes nothing: not in the folder of the journey, not under the
    suggested name anywhere in the home."""
    after = files_in(folder)
    if after != before:
        raise AppError('a cancelled chooser changed %s: %r -> %r' % (folder, before, after))
    for root, _, files in os.walk(app.tmp):
        if SUGGESTED_NAMES[entry] in files:
            raise AppError('a cancelled chooser wrote %s' % os.path.join(root,
                                                                        SUGGESTED_NAMES[entry]))


def still_responsive(app):
    """The workspace answers the keyboard and the pointer after the chooser is gone: the report
    menu opens again and closes on Escape, and the button is enabled."""
    app.wait_for(lambda: report_ready(app), 30, 'the report button to be enabled again')
    app.click_at(report_button(app))
    app.settle(0.4)
    app.key('Escape')
    app.wait_for(lambda: report_ready(app), 10, 'the report button after the menu closed')
