"""Report menu, "Partager le PDF", twice in a row: the report is written to the share folder and
handed to the desktop (xdg-open, recorded) as a PDF that exists and is whole, and nothing more is
said. Then on a desktop where no application can open it (xdg-open fails): the workspace says so
and where the PDF was written."""
import os
from urllib.parse import unquote, urlparse

from driver import AppError
import _report_menu as rm

NOT_OPENED = 'Aucune application n\u2019a pu ouvrir le PDF. Il est enregistr\u00e9 ici :'


def shared_paths(app):
    """What the program handed to xdg-open, as local paths."""
    paths = []
    for arg in app.xdg_open_calls():
        paths.append(unquote(urlparse(arg).path) if arg.startswith('file:') else arg)
    return paths


def run(app):
    rm.open_demo_room(app)
    for turn in (1, 2):
        with app.step('share #%d: report menu, "Partager le PDF"' % turn):
            rm.menu_entry(app, rm.SHARE_PDF)
        with app.step('share #%d: the desktop is handed the PDF' % turn):
            app.wait_for(lambda: len(shared_paths(app)) >= turn, 60,
                         'xdg-open to be called %d time(s) (calls so far: %r)'
                         % (turn, app.xdg_open_calls()))
            path = shared_paths(app)[turn - 1]
            if not os.path.isabs(path) or not path.startswith(app.tmp):
                raise AppError('shared %r, not a file in the program\'s own folders' % path)
            if os.path.basename(path) != rm.SUGGESTED_NAMES[rm.SAVE_PDF]:
                raise AppError('shared %r under another name than the report\'s' % path)
            rm.check_pdf(app, path)
            app.wait_for(lambda: rm.report_ready(app), 30, 'the report button after sharing')
            if app.has(role='alert', contains=NOT_OPENED[:20]):
                raise AppError('a share the desktop took was announced as not opened')
    with app.step('both shares handed the same file, nothing else'):
        if len(shared_paths(app)) != 2 or len(set(shared_paths(app))) != 1:
            raise AppError('xdg-open calls: %r' % app.xdg_open_calls())
    with app.step('share #3 on a desktop where nothing opens a PDF'):
        app.xdg_open_fails()
        rm.menu_entry(app, rm.SHARE_PDF)
        app.wait_for(lambda: len(shared_paths(app)) >= 3, 60,
                     'xdg-open to be called a third time (calls so far: %r)'
                     % (app.xdg_open_calls(),))
    with app.step('share #3: the workspace says the PDF was not opened, and where it is'):
        path = shared_paths(app)[2]
        notice = '%s %s' % (NOT_OPENED, path)
        app.find(notice, role='alert', timeout=20)
        rm.check_pdf(app, path)
        app.wait_for(lambda: rm.report_ready(app), 30, 'the report button after the failed share')
