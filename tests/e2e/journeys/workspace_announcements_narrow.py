"""The room opened on a small screen, where the workspace is one scrolling column: the keys land
on a named control and Tab stops only on named ones, never on the column itself. The supports
table ends as it began."""
from _common import expect, quit_cleanly
from workspace_announcements import focus_and_tab_stops, room_rows

APP_OPTIONS = {'width': 800, 'height': 600}


def run(app):
    room_id, before = focus_and_tab_stops(app)
    app.shot('narrow-room-open')

    with app.step('close the window: the program ends cleanly, the room untouched'):
        quit_cleanly(app)
        expect(room_rows(app, room_id) == before, 'the room changed')
