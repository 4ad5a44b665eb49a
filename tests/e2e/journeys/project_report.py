"""The whole project in one PDF. A project of three rooms (one without supports) is imported from
a project file; its card's actions menu, "Rapport du projet", saves the report through the real
file chooser; the PDF holds the cover, the contents and every room, in natural order of their
names, pages numbered over the whole document. Then the same from a room's workspace, report
menu "Rapport du projet", for the demonstration project."""
import json
import os
import re
import subprocess

import _common as common
import _report_menu as rm
from _common import expect, wait_db
from driver import AppError

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, '..', '..', 'fixtures', 'project_files', 'current.tavolune')
NAME = 'Rapport multi-locaux'
# Stored in this order; the report lists them by name, "Local 2" before "Local 10".
ROOMS = [('Local 10', 2), ('Chaufferie', 1), ('Local 2', 0)]
IN_REPORT_ORDER = ['Chaufferie', 'Local 2', 'Local 10']
CHOOSER = 'Enregistrer le rapport du projet'
ACTIONS = 'Actions du projet'
# The card's actions menu: "Supprimer", then "Rapport du projet".
CARD_REPORT_ENTRY = 2
# The workspace's report menu: the six room entries, "Avec photos", then "Rapport du projet"
# (separators are skipped by the menu itself; the language submenu comes last).
MENU_REPORT_ENTRY = 8


def project_file(path):
    """A project file of three rooms, made from the fixture's own first room."""
    with open(FIXTURE, encoding='utf-8') as f:
        data = json.load(f)
    data['project']['name'] = NAME
    template = data['rooms'][0]
    rooms = []
    for name, count in ROOMS:
        room = json.loads(json.dumps(template))
        room['name'] = name
        room['supports'] = [dict(template['supports'][i % len(template['supports'])],
                                 label='%s-%d' % (name[:3], i + 1)) for i in range(count)]
        rooms.append(room)
    data['rooms'] = rooms
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(data, f, ensure_ascii=False, indent=2)


def card_button(app, project_name, part_name):
    card = app.find(project_name, role='list item', timeout=20)
    for i in range(card.childCount):
        child = card.getChildAtIndex(i)
        if child.name == part_name:
            return child
    raise AppError('card %r has no %r button' % (project_name, part_name))


def save_in_chooser(app, suggested, path):
    dialog = app.window(CHOOSER, timeout=30)
    field = rm.file_name_field(app, dialog)
    app.wait_for(lambda: app.text_of(field) == suggested, 10,
                 'the chooser to suggest %s (it reads %r)' % (suggested, app.text_of(field)))
    app.set_text(field, path)
    app.key('Return')
    app.wait_for(lambda: not app.showing(dialog), 10, 'the chooser to close')


def pdf_pages(path):
    info = subprocess.run(['pdfinfo', path], capture_output=True, text=True)
    if info.returncode != 0:
        raise AppError('pdfinfo cannot read %s: %s' % (path, info.stderr))
    return int(re.search(r'^Pages:\s+(\d+)', info.stdout, re.M).group(1))


def pdf_text(path, first=None, last=None, layout=False):
    command = ['pdftotext'] + (['-layout'] if layout else [])
    if first:
        command += ['-f', str(first), '-l', str(last)]
    text = subprocess.run(command + [path, '-'], capture_output=True, text=True)
    if text.returncode != 0:
        raise AppError('pdftotext cannot read %s: %s' % (path, text.stderr))
    return text.stdout


def check_project_pdf(path, project, rooms, min_pages):
    """Cover, contents, every room once, in the given order; footers over the whole document."""
    pages = pdf_pages(path)
    expect(pages >= min_pages, '%s has %d pages, expected at least %d' % (path, pages, min_pages))
    cover = pdf_text(path, 1, 1)
    for text in ('Rapport du projet', project, 'Page 1 / %d' % pages):
        expect(text in cover, 'the cover lacks %r: %r' % (text, cover[:400]))
    contents = pdf_text(path, 2, 2, layout=True)
    expect('Sommaire' in contents, 'page 2 is not the contents: %r' % contents[:400])
    # One line per room: its name, then the page its report opens on.
    listed = re.findall(r'^\s*(\S.*?)\s{2,}(\d+)\s*$', contents, re.M)
    expect([name for name, _ in listed] == rooms,
           'the contents list %r, expected %r' % (listed, rooms))
    for room, first in listed:
        page = pdf_text(path, int(first), int(first))
        title = page.split('RAPPORT D\'IMPLANTATION', 1)[-1].strip().split('\n')[0]
        expect(title == room, 'page %s opens %r, not the room %r' % (first, title, room))
    whole = pdf_text(path)
    expect('Page %d / %d' % (pages, pages) in whole, 'the last footer is not Page %d / %d'
           % (pages, pages))
    return pages


def run(app):
    folder = app.path('Documents')
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, 'multi-locaux.tavolune')
    project_file(source)

    with app.step('import a project of three rooms from its file'):
        app.wait_text('Mes projets')
        app.press('Ouvrir un projet', role='push button', timeout=30)
        chooser = common.dialog(app, 'Ouvrir un projet')
        name = app.find('Nom de fichier :', role='text', within=chooser)
        app.click_into(name)
        app.key('ctrl+a')
        app.type(source)
        app.key('Return')
        wait_db(app, 'select count(*) from rooms r join projects p on p.id = r.project_id '
                'where p.name = ?', (NAME,), check=lambda r: r and r[0][0] == 3,
                what='the three rooms stored', timeout=30)

    with app.step('back on the project list (the room question dismissed)'):
        # The imported project opens at once: with several rooms, on the question which one.
        app.wait_for(lambda: app.has('Choisir un local') or app.has('Retour', role='push button'),
                     30, 'the room question or the workspace')
        if app.has('Retour', role='push button'):
            app.press('Retour', role='push button')
        else:
            app.key('Escape')
        app.find(NAME, role='list item', timeout=20)

    target = os.path.join(folder, 'rapport-projet.pdf')
    with app.step('the card\'s actions: "Rapport du projet", saved through the file chooser'):
        app.choose_from_menu(card_button(app, NAME, ACTIONS), CARD_REPORT_ENTRY)
        save_in_chooser(app, 'Rapport_projet_TavolunePlus_Rapport_multi-locaux.pdf', target)

    with app.step('the report is written whole and the shell says where'):
        app.wait_text(target, timeout=60)
        app.wait_file(target)
        with open(target, 'rb') as f:
            expect(f.read(5) == b'%PDF-', '%s is no PDF' % target)
        # Cover, contents, three room reports of at least three pages each.
        check_project_pdf(target, NAME, IN_REPORT_ORDER, 2 + 3 * 3)
        # The notice's button hands the report's folder to the desktop.
        rm.open_saved_folder(app, target)

    workspace_target = os.path.join(folder, 'rapport-atelier.pdf')
    with app.step('from the workspace\'s report menu, for the demonstration project'):
        rm.open_demo_room(app)
        rm.menu_entry(app, MENU_REPORT_ENTRY)
        save_in_chooser(app, 'Rapport_projet_TavolunePlus_Atelier_A.pdf', workspace_target)

    with app.step('that report is written and the workspace says where'):
        rm.wait_saved_notice(app, workspace_target)
        app.wait_file(workspace_target)
        check_project_pdf(workspace_target, rm.PROJECT, [rm.ROOM], 2 + 3)
        app.wait_for(lambda: rm.report_ready(app), 30, 'the report button to be enabled again')
        expect(sorted(os.listdir(folder)) == sorted(
            [os.path.basename(source), os.path.basename(target),
             os.path.basename(workspace_target)]),
            'the folder holds %r (a temporary file left behind?)' % os.listdir(folder))
