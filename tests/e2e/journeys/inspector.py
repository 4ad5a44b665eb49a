"""The workspace inspector's coordinate fields: a click on the Y box puts the caret in it, a value
typed there is stored when the user leaves the field with Tab (no Enter), and is still shown after
selecting the support again; then X set through the accessibility interface, as voice control or
a screen reader sets it, is stored too."""
from _common import expect, extents, field, field_box, focused, open_demo_room, quit_cleanly, \
    text_of, wait_db

PUMP = 'Console pompe'
OTHER = 'Support chemin de câbles'


def select(app, label):
    app.press(contains=label + ',', role='list item')
    app.find(label, role='label')


def row(app, support_id):
    return app.db('select x_mm, y_mm, z_mm from supports where id = ?', (support_id,))[0]


def run(app):
    with app.step('open the demo room and select the pump console in the list'):
        _, room_id = open_demo_room(app)
        pump = app.db('select id from supports where room_id = ? and label = ?',
                      (room_id, PUMP))[0][0]
        select(app, PUMP)
        y = field(app, 'Y (mm)')
        expect(text_of(y) == '1300', 'the inspector shows Y %r' % text_of(y))
        expect(row(app, pump) == (1800.0, 1300.0, 0.0), 'the pump starts at %r' % (row(app, pump),))

    with app.step('a click on the Y box, beside its editor, puts the caret in it'):
        box = field_box(y)
        x0, y0, w, h = extents(box)
        expect(box is not y and w > 0 and h > 0, 'the Y field has no box around it')
        # The axis letter at the box's left end, not the editor itself.
        app.click_xy(x0 + 4, y0 + h / 2)
        app.wait_for(lambda: focused(y), 3, 'the caret in the Y field after a click on its box')

    with app.step('Y typed, then Tab: stored without Enter, and shown'):
        app.key('ctrl+a')
        app.type('2500')
        app.wait_for(lambda: text_of(y) == '2500', 3, 'the Y field to read 2500')
        app.key('Tab')
        wait_db(app, 'select y_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(2500.0,)], what='Y stored as 2500 after Tab')
        expect(row(app, pump)[0] == 1800.0, 'X changed with Y: %r' % (row(app, pump),))
        expect(text_of(y) == '2500', 'the Y field reads %r after Tab' % text_of(y))

    with app.step('selected again, the support shows the stored Y'):
        select(app, OTHER)
        select(app, PUMP)
        y = field(app, 'Y (mm)')
        app.wait_for(lambda: text_of(y) == '2500', 5, 'the Y field to read 2500 again')

    with app.step('X set through the accessibility interface is stored'):
        x = field(app, 'X (mm)')
        x.queryEditableText().setTextContents('3100')
        wait_db(app, 'select x_mm, y_mm from supports where id = ?', (pump,),
                check=lambda r: r == [(3100.0, 2500.0)], what='X stored as 3100')
        app.wait_for(lambda: text_of(x) == '3100', 5, 'the X field to read 3100')

    with app.step('close the window: the program ends cleanly, the position kept'):
        quit_cleanly(app)
        expect(row(app, pump) == (3100.0, 2500.0, 0.0), 'the pump ends at %r'
               % (row(app, pump),))
