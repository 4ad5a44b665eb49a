"""The support library's pipe saddles and cards: a new template switched to "Tuyauterie" with the
pointer, its saddle fields and a two-hole vertical drilling clicked into and typed, saved with
Ctrl+S and stored as a pipe saddle; then its card's 3D preview turned by a drag of the real
pointer (the picture changes, nothing is stored, no editor opens) and turned back by its reset
button, and the Menu key on the
focused card opens its actions menu."""
import _common as common
from _common import expect, fill, wait_db

NAME = 'Berceau essai DN80'
PREVIEW_HEIGHT = 200  # of the 220-pixel preview drawn on a card, below its title lines
COLUMNS = ('support_kind, length_mm, width_mm, thickness_mm, support_height_mm, '
           'pipe_diameter_mm, hole_count, hole_diameter_mm, spacing_x_mm, spacing_y_mm')


def stored(app):
    return app.db('select %s from support_templates where name = ?' % COLUMNS, (NAME,))


def card_picture(app, card):
    """The pixels of the card's 3D preview (below its title and reset button), from a
    screenshot of the display."""
    from PIL import Image
    x, y, w, h = app.extents(card)
    image = Image.open(app.shot('card')).convert('RGB')
    return image.crop((x + 16, y + 110, x + w - 16, y + 110 + PREVIEW_HEIGHT))


def differing(a, b):
    """The share of pixels that differ clearly between two pictures of the preview."""
    from PIL import ImageChops
    diff = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v > 48 else 0)
    return diff.histogram()[255] / float(a.size[0] * a.size[1])


def reset_button_at(app, card):
    """The card's reset button, drawn at the right end of the line above the preview (not a
    control of its own in the accessibility tree)."""
    x, y, w, h = app.extents(card)
    return x + w - 28, y + 94


def run(app):
    with app.step('open the library and a new template'):
        app.find('Atelier A', role='list item', timeout=30)
        app.press('Bibliothèque', role='radio button')
        app.press('Ajouter', role='push button')
        app.wait_text('Nouveau support personnalisé')
        count = app.db('select count(*) from support_templates')[0][0]

    with app.step('"Tuyauterie" clicked: the saddle\'s fields come, and are typed'):
        app.press('Tuyauterie', role='radio button')
        fill(app, 'Nom du modèle', NAME)
        fill(app, 'Longueur', '220')
        fill(app, 'Largeur', '140')
        fill(app, 'Épaisseur', '12')
        fill(app, 'Hauteur du support', '450')
        fill(app, 'Diamètre extérieur du tube', '88.9')

    with app.step('two holes, "Vertical" clicked, their spacing typed'):
        fill(app, 'Nombre de trous', '2')
        app.press('Vertical', role='radio button')
        fill(app, 'Diamètre des trous', '13')
        fill(app, 'Entraxe vertical', '90')

    with app.step('Ctrl+S saves: stored as a pipe saddle with a vertical pair of holes'):
        app.key('ctrl+s')
        rows = wait_db(app, 'select %s from support_templates where name = ?' % COLUMNS,
                       (NAME,), what='the template saved with Ctrl+S')
        expect(rows == [('pipe_saddle', 220.0, 140.0, 12.0, 450.0, 88.9, 2, 13.0, 0.0, 90.0)],
               'the template is stored as %r' % rows)
        card = app.find(NAME, role='list item', timeout=10)
        expect(app.db('select count(*) from support_templates')[0][0] == count + 1,
               'template count')

    with app.step('its card\'s 3D preview turned by a drag: the picture changes, nothing stored'):
        before = stored(app)
        app.settle(0.5)
        still = card_picture(app, card)
        x, y, w, h = app.extents(card)
        cx, cy = x + w * 0.5, y + h * 0.5
        app.move_pointer(cx, cy)
        app._xdotool('mousedown', '1')
        try:
            for i in range(1, 9):
                app.move_pointer(cx + 12 * i, cy + 3 * i)
        finally:
            app._xdotool('mouseup', '1')
        app.settle(0.5)
        app.wait_for(lambda: differing(card_picture(app, card), still) > 0.01, 5,
                     'the preview to turn under the drag')
        expect(not app.has('Modifier le modèle'), 'the drag opened the editor')
        expect(stored(app) == before, 'the drag changed the stored template: %r' % stored(app))

    with app.step('the card\'s reset button, clicked, turns the preview back'):
        app.click_xy(*reset_button_at(app, card))
        app.wait_for(lambda: differing(card_picture(app, card), still) < 0.002, 5,
                     'the preview to turn back on the reset button')
        expect(not app.has('Modifier le modèle'), 'the reset button opened the editor')

    with app.step('the Menu key on the focused card opens its actions menu; Escape closes it'):
        app.click_at(card, dx=0.3, dy=0.04)
        app.wait_for(lambda: app.focused_state(card) or app.focused_state(card.parent), 3,
                     'the card to take the focus')
        app.key('Menu')
        app.wait_for(app.popup_shown, 5, 'the card\'s actions menu on the Menu key')
        app.key('Escape')
        app.wait_for(lambda: not app.popup_shown(), 5, 'the menu to close')

    with app.step('close the window: the program ends cleanly, the template kept'):
        common.quit_cleanly(app)
        expect(stored(app) == [('pipe_saddle', 220.0, 140.0, 12.0, 450.0, 88.9, 2, 13.0, 0.0,
                                90.0)], 'the template at the end: %r' % stored(app))
