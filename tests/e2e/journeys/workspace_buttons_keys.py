"""The workspace's remaining buttons and keys, each checked in the supports table: the inspector's
"Dupliquer" clicked with the pointer; the title bar's undo and redo buttons clicked; the list
driven with the keys (Down and Up move the selection) and a comment typed into the clicked field
of the selected support's editor; Ctrl+N opens a new support's editor, which Annuler leaves
without storing anything; Ctrl+F puts the caret in the find field."""
import _common as common
from _common import expect, wait_db

PUMP = 'Console pompe'
TRAY = 'Support chemin de câbles'
UNDO = 'Annuler  Ctrl+Z'
REDO = 'Rétablir  Ctrl+Shift+Z / Ctrl+Y'
COMMENT = 'Commentaire (facultatif)'
NOTE = 'Cheville chimique M12, reprise beton'
FILTER = 'Filtrer les supports'


def supports(app, room_id):
    return {r[0]: r[1:] for r in app.db('select id, label, x_mm, y_mm, z_mm, notes '
                                        'from supports where room_id = ?', (room_id,))}


def row(app, label):
    return app.find(contains=label + ',', role='list item')


def selected_in_inspector(app, label):
    """The inspector names the selected support in a label of its own."""
    return app.wait_for(lambda: app.has(label, role='label'), 5,
                        'the inspector to show %r' % label)


def run(app):
    with app.step('open the demo room and select the pump console with the pointer'):
        _, room_id = common.open_demo_room(app)
        before = supports(app, room_id)
        app.click_at(row(app, PUMP))
        selected_in_inspector(app, PUMP)

    with app.step('"Dupliquer" clicked: a copy stored where the pump is'):
        app.press('Dupliquer', role='push button')
        rows = wait_db(app, 'select id from supports where room_id = ?', (room_id,),
                       check=lambda r: len(r) == len(before) + 1, what='a copy stored')
        copy_id = [r[0] for r in rows if r[0] not in before][0]
        copy = supports(app, room_id)[copy_id]
        pump = [v for v in before.values() if v[0] == PUMP][0]
        expect(copy[0] != PUMP and copy[0].startswith(PUMP),
               'the copy is labelled %r' % (copy[0],))
        expect(copy[1:4] == pump[1:4], 'the copy stands at %r, the pump at %r'
               % (copy[1:4], pump[1:4]))

    with app.step('the title bar\'s undo button takes the copy away, its redo button brings it '
                  'back'):
        app.press(UNDO, role='push button')
        wait_db(app, 'select id from supports where id = ?', (copy_id,),
                check=lambda r: r == [], what='the copy gone after the undo button')
        app.press(REDO, role='push button')
        wait_db(app, 'select label, x_mm, y_mm, z_mm, notes from supports where id = ?',
                (copy_id,), check=lambda r: r == [copy], what='the copy back after the redo button')

    with app.step('in the list, Down moves the selection, Up takes it back; "Modifier" opens '
                  'the selected support\'s editor'):
        app.click_at(row(app, PUMP))
        selected_in_inspector(app, PUMP)
        labels = [a.name.split(',')[0] for a in app.all(role='list item')
                  if a.parent is not None and a.parent.name == 'Supports']
        following = labels[labels.index(PUMP) + 1]
        app.key('Down')
        selected_in_inspector(app, following)
        app.key('Up')
        selected_in_inspector(app, PUMP)
        app.key('Down')
        selected_in_inspector(app, following)
        app.press('Modifier', role='push button')
        editor = common.dialog(app, 'Modifier le support')
        label_field = common.field(app, 'Numéro / référence du support', within=editor)
        expect(common.text_of(label_field) == following, 'Modifier opened the editor of %r'
               % common.text_of(label_field))

    with app.step('a comment clicked into and typed, saved: stored and shown by the inspector'):
        common.fill(app, COMMENT, NOTE, within=editor)
        common.press_in(app, editor, 'Enregistrer')
        app.wait_for(lambda: not app.has('Modifier le support', role='dialog'), 5,
                     'the editor to close')
        wait_db(app, 'select notes from supports where room_id = ? and label = ?',
                (room_id, following), check=lambda r: r == [(NOTE,)],
                what='the comment stored on %r' % following)
        app.wait_text(NOTE)

    with app.step('Ctrl+N opens a new support\'s editor; Annuler stores nothing'):
        count = len(supports(app, room_id))
        app.click_at(row(app, PUMP))
        app.key('ctrl+n')
        editor = common.dialog(app, 'Ajouter un support')
        common.press_in(app, editor, 'Annuler')
        app.wait_for(lambda: not app.has('Ajouter un support', role='dialog'), 5,
                     'the editor to close')
        app.settle(0.5)
        expect(len(supports(app, room_id)) == count, 'Annuler stored a support')

    with app.step('Ctrl+F puts the caret in the find field; the filter typed there applies'):
        find = app.find(FILTER, role='text')
        app.click_at(row(app, PUMP))
        expect(not app.focused_state(find), 'the find field had the focus before Ctrl+F')
        app.key('ctrl+f')
        app.wait_for(lambda: app.focused_state(find), 5, 'Ctrl+F to focus the find field')
        app.type('chemin')
        app.wait_for(lambda: [a.name.split(',')[0] for a in app.all(role='list item')
                              if a.parent is not None and a.parent.name == 'Supports'] == [TRAY],
                     5, 'the list to show only the tray support')
        app.key('Escape')

    with app.step('close the window: the program ends cleanly, the copy and the comment kept'):
        common.quit_cleanly(app)
        after = supports(app, room_id)
        expect(copy_id in after and len(after) == len(before) + 1,
               'supports at the end: %r' % (after,))
        expect([v[4] for v in after.values() if v[0] == following] == [NOTE],
               'the comment at the end: %r' % (after,))
