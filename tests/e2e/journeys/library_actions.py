"""The support library's existing templates: one opened from its card with Return, a dimension
changed by clicking into its field, saved and stored; another opened through the card's "…" menu
and changed; a third deleted with the Delete key on its card after confirming, its row gone while
the others stay."""
from _common import dialog, expect, fill, press_in, quit_cleanly, wait_db

EDITED = 'Platine standard 300 × 180'
MENU_EDITED = 'Platine standard 200 × 120'
DELETED = 'Support tuyauterie DN100 · berceau'
COLUMNS = 'name, length_mm, width_mm, thickness_mm, hole_count, hole_diameter_mm'


def template(app, name):
    rows = app.db('select id, %s from support_templates where name = ?' % COLUMNS, (name,))
    return rows[0] if rows else None


def focus_card(app, name):
    """A click on the card's title line: it becomes the current card and takes the focus (the
    middle of a card is its 3D preview, which a drag turns)."""
    card = app.find(name, role='list item')
    app.click_at(card, dx=0.3, dy=0.04)
    app.wait_for(lambda: app.focused_state(card) or app.focused_state(card.parent), 3,
                 'the card %r to take the focus' % name)
    return card


def open_card_menu(app, name):
    """A click on the card's "…" button, drawn at the right end of its title line (not a control
    of its own in the accessibility tree), and its menu shown."""
    x, y, w, h = app.extents(app.find(name, role='list item'))
    app.click_xy(x + w - 28, y + 24)
    app.wait_for(app.popup_shown, 10, 'the actions menu of the card %r' % name)


def run(app):
    with app.step('open the library section'):
        app.find('Atelier A', role='list item', timeout=30)  # the shell has read the database
        app.press('Bibliothèque')
        app.find(EDITED, role='list item')
        before = template(app, EDITED)
        expect(before is not None and before[2:4] == (300.0, 180.0),
               'the template starts as %r' % (before,))
        count = app.db('select count(*) from support_templates')[0][0]

    with app.step('a click on the card selects it, Return opens it in the editor'):
        focus_card(app, EDITED)
        app.key('Return')
        app.wait_text('Modifier le modèle')

    with app.step('its length clicked into and changed, saved and stored'):
        fill(app, 'Longueur', '320')
        app.press('Enregistrer', role='push button')
        wait_db(app, 'select id, %s from support_templates where id = ?' % COLUMNS,
                (before[0],), check=lambda r: r == [before[:2] + (320.0,) + before[3:]],
                what='the template stored 320 mm long')
        app.find(EDITED, role='list item')
        expect(app.db('select count(*) from support_templates')[0][0] == count,
               'saving an edit added or removed a template')

    with app.step('the "…" menu of a card, driven with the keys, opens the editor too'):
        other = template(app, MENU_EDITED)
        open_card_menu(app, MENU_EDITED)
        app.key('Down')  # the menu opens with no entry active: this is "Modifier"
        app.key('Return')
        app.wait_text('Modifier le modèle')
        fill(app, 'Largeur', '130')
        app.press('Enregistrer', role='push button')
        wait_db(app, 'select id, %s from support_templates where id = ?' % COLUMNS,
                (other[0],), check=lambda r: r == [other[:3] + (130.0,) + other[4:]],
                what='the template stored 130 mm wide')
        app.find(MENU_EDITED, role='list item')

    with app.step('the Delete key on a card asks, then deletes that template'):
        gone = template(app, DELETED)
        expect(gone is not None, 'no template %r to delete' % DELETED)
        focus_card(app, DELETED)
        app.key('Delete')
        confirm = dialog(app, 'Supprimer le modèle ?')
        press_in(app, confirm, 'Supprimer')
        wait_db(app, 'select id from support_templates where id = ?', (gone[0],),
                check=lambda r: r == [], what='the template deleted')
        app.wait_gone(DELETED, role='list item')
        expect(app.db('select count(*) from support_templates')[0][0] == count - 1,
               'template count after deleting one')
        expect(template(app, EDITED) == before[:2] + (320.0,) + before[3:],
               'the edited template changed with the deletion')

    with app.step('close the window: the program ends cleanly, the library kept'):
        quit_cleanly(app)
        expect(template(app, DELETED) is None, 'the deleted template came back')
        expect(template(app, EDITED)[2] == 320.0, 'the edit was lost')
