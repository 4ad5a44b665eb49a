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
        # A project of one room opens on it; with several, the room is chosen from a list.
        app.wait_for(lambda: report_button(app) or app.all(ROOM, role='list item')
                     or app.all(ROOM, role='push button'), 30, 'the room or its workspace')
        if not report_button(app):
            app.press(ROOM)
    with app.step('the workspace of the room is shown'):
        app.window('%s — %s' % (PROJECT, ROOM), timeout=30)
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


def open_saved_folder(app, path):
    """The saved notice's button, clicked with the pointer, hands the file's folder to the
    desktop (the recorded xdg-open)."""
    before = len(app.xdg_open_calls())
    app.press('Ouvrir le dossier', role='push button')
    folder = os.path.dirname(path)

    def opened():
        calls = app.xdg_open_calls()[before:]
        return any((c[len('file://'):] if c.startswith('file://') else c).rstrip('/') == folder
                   for c in calls)
    app.wait_for(opened, 10, 'xdg-open to be handed %s (calls: %r)'
                 % (folder, app.xdg_open_calls()))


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
    app.wait_for(app.popup_shown, 10, 'the report menu to open on a click')
    app.key('Escape')
    app.wait_for(lambda: not app.popup_shown(), 10, 'the report menu to close on Escape')
    app.wait_for(lambda: report_ready(app), 10, 'the report button after the menu closed')


def confirm_replace(app):
    """The chooser asks before replacing a file; the user says yes."""
    for name in ('Oui', 'Yes', '&Oui', '&Yes'):
        found = app.all(name, role='push button')
        if found:
            app.click_at(found[0])
            return
    app.wait_for(lambda: app.all('Oui', role='push button') or app.all('Yes', role='push button'),
                 10, 'the chooser to ask whether to replace the file')
    confirm_replace(app)


PRINT_TO_FILE = ('Imprimer dans un fichier (PDF)', 'Print to File (PDF)')


def print_dialog(app, timeout=30):
    """The system print dialog, titled with the report's file name."""
    return app.window(SUGGESTED_NAMES[SAVE_PDF], role='dialog', timeout=timeout)


def choose_print_to_file(app, dialog):
    """Picks the printer that writes a PDF file, with the keys in the printer list."""
    combo = app.find(role='combo box', within=dialog)
    if combo.name in PRINT_TO_FILE:
        return combo
    app.click_at(combo)
    app.settle(0.4)
    for _ in range(10):  # the list pops up; walk it until the PDF printer is the choice
        app.key('Down')
        app.key('Return')
        if combo.name in PRINT_TO_FILE:
            return combo
        app.click_at(combo)
        app.settle(0.4)
    raise AppError('no "Print to File (PDF)" printer in %r' % combo.name)


def output_file_field(app, dialog):
    for acc in app.all(role='text', within=dialog):
        name = (acc.name or '').lower()
        if 'sortie' in name or 'output' in name:
            return acc
    raise AppError('no output file field in the print dialog: %r' % app.texts(within=dialog))


def print_to(app, path):
    """Answers the real print dialog: the PDF printer, the output file typed in, Print."""
    dialog = print_dialog(app)
    choose_print_to_file(app, dialog)
    app.set_text(output_file_field(app, dialog), path)
    app.press('Imprimer', role='push button', within=dialog)
    app.wait_for(lambda: not app.showing(dialog), 20, 'the print dialog to close on Print')


def chooser_journey(app, entry, label, targets, check):
    """One entry that saves a file: cancelled in the chooser first, then saved to each target in
    turn (a target met again is written over, the chooser's question answered yes), each file
    checked by check(path)."""
    folder = os.path.dirname(targets[0])
    os.makedirs(folder, exist_ok=True)
    with app.step('%s, cancelled in the chooser with Escape' % label):
        before = files_in(folder)
        menu_entry(app, entry)
        cancel_chooser(app, entry)
    with app.step('%s: the cancel wrote nothing and the workspace still answers' % label):
        app.settle(1)
        nothing_written_by_cancel(app, folder, before, entry)
        still_responsive(app)
    written = {}
    for turn, target in enumerate(targets, 1):
        again = target in written
        with app.step('%s #%d: path typed into the chooser%s' % (label, turn,
                                                               ', over the last file' if again
                                                               else '')):
            menu_entry(app, entry)
            save_through_chooser(app, entry, target)
            if again:
                confirm_replace(app)
        with app.step('%s #%d: the file is written whole and the workspace says where'
                      % (label, turn)):
            if again:
                app.wait_for(lambda: os.stat(target).st_mtime_ns != written[target], 30,
                             'the file to be written a second time')
            wait_saved_notice(app, target)
            app.wait_file(target)
            check(target)
            written[target] = os.stat(target).st_mtime_ns
            if turn == 1:
                open_saved_folder(app, target)
    with app.step('%s: only the chosen files are in the folder' % label):
        expected = sorted({os.path.basename(t) for t in targets})
        if files_in(folder) != expected:
            raise AppError('the folder holds %r, expected %r (a temporary file left behind?)'
                           % (files_in(folder), expected))
