"""The library's ways of leaving things as they were, and its menu's delete: a template opened in
the editor, a dimension changed, then "Annuler" clicked stores nothing; a new template typed and
left with "Annuler" adds nothing; a card's "…" menu, second entry taken with the keys, asks, and
"Annuler" in the question keeps the template, "Supprimer" deletes it."""
import _common as common
from _common import expect, fill, wait_db

TEMPLATE = 'Platine standard 300 × 180'
COLUMNS = 'name, length_mm, width_mm, thickness_mm, hole_count, hole_diameter_mm'
QUESTION = 'Supprimer le modèle ?'


def templates(app):
    return sorted(app.db('select %s from support_templates' % COLUMNS))


def open_card_menu(app, name):
    """The card's "…" button, drawn at the right end of its title line (not a control of its
    own in the accessibility tree), clicked; its menu shown."""
    x, y, w, h = app.extents(app.find(name, role='list item'))
    app.click_xy(x + w - 28, y + 24)
    app.wait_for(app.popup_shown, 10, 'the actions menu of the card %r' % name)


def leave_editor(app):
    app.press('Annuler', role='push button')
    # The editor holds changes: they go only once the question is answered so.
    common.press_in(app, common.dialog(app, 'Abandonner les modifications ?'), 'Abandonner')
    app.wait_for(lambda: not app.has('Modifier le modèle')
                 and not app.has('Nouveau support personnalisé'), 10, 'the editor to close')
    app.find(TEMPLATE, role='list item', timeout=10)


def run(app):
    with app.step('open the library'):
        app.find('Atelier A', role='list item', timeout=30)
        app.press('Bibliothèque', role='radio button')
        app.find(TEMPLATE, role='list item')
        before = templates(app)

    with app.step('an edit left with "Annuler" stores nothing'):
        open_card_menu(app, TEMPLATE)
        app.key('Down')
        app.key('Return')
        app.wait_text('Modifier le modèle')
        fill(app, 'Longueur', '777')
        leave_editor(app)
        app.settle(0.5)
        expect(templates(app) == before, 'Annuler stored the edit: %r' % templates(app))

    with app.step('a new template left with "Annuler" adds nothing'):
        app.press('Ajouter', role='push button')
        app.wait_text('Nouveau support personnalisé')
        fill(app, 'Nom du modèle', 'Platine abandonnee')
        fill(app, 'Longueur', '260')
        leave_editor(app)
        app.settle(0.5)
        expect(templates(app) == before, 'Annuler added a template: %r' % templates(app))

    with app.step('the "…" menu\'s "Supprimer" asks; "Annuler" in the question keeps it'):
        open_card_menu(app, TEMPLATE)
        app.key('Down', 'Down')
        app.key('Return')
        question = common.dialog(app, QUESTION)
        common.press_in(app, question, 'Annuler')
        app.wait_for(lambda: not app.has(QUESTION, role='dialog'), 5, 'the question to go')
        app.settle(0.5)
        expect(templates(app) == before, 'Annuler in the question deleted: %r'
               % templates(app))

    with app.step('the "…" menu\'s "Supprimer", confirmed, deletes that template alone'):
        open_card_menu(app, TEMPLATE)
        app.key('Down', 'Down')
        app.key('Return')
        question = common.dialog(app, QUESTION)
        common.press_in(app, question, 'Supprimer')
        wait_db(app, 'select %s from support_templates' % COLUMNS,
                check=lambda r: sorted(r) == [t for t in before if t[0] != TEMPLATE],
                what='%r deleted, the others kept' % TEMPLATE)
        app.wait_gone(TEMPLATE, role='list item')

    with app.step('close the window: the program ends cleanly, the template gone'):
        common.quit_cleanly(app)
        expect(templates(app) == [t for t in before if t[0] != TEMPLATE],
               'templates at the end: %r' % templates(app))
