"""Report menu, "Aperçu avant impression", twice in a row: the preview opens on the report's
pages, and closes once with Escape and once through the window manager; the workspace answers
after each."""
import re

from driver import AppError
import _report_menu as rm

TITLE = 'Aperçu avant impression'


def page_count(app, dialog):
    """The preview's "/ N" beside the page number."""
    for acc in app.all(role='label', within=dialog):
        m = re.fullmatch(r'/\s*(\d+)', acc.name or '')
        if m:
            return int(m.group(1))
    return 0


def run(app):
    rm.open_demo_room(app)
    for turn, close_with in ((1, 'Escape'), (2, 'alt+F4')):
        with app.step('preview #%d: report menu, "%s"' % (turn, TITLE)):
            rm.menu_entry(app, rm.PREVIEW)
            dialog = app.window(TITLE, role='dialog', timeout=30)
        with app.step('preview #%d: it shows the report\'s pages' % turn):
            pages = app.wait_for(lambda: page_count(app, dialog), 20, 'the preview\'s page count')
            if pages < 2:
                raise AppError('the preview shows %d page(s); the report has a cover, the plan '
                               'and the supports' % pages)
            app.shot('preview-%d' % turn)
        with app.step('preview #%d: closed with %s' % (turn, close_with)):
            app.key(close_with)
            app.wait_for(lambda: not app.showing(dialog), 10, 'the preview to close')
            rm.still_responsive(app)
