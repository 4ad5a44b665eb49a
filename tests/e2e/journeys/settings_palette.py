"""The settings' plate colours, one row per mounting surface: a colour clicked with the pointer in
each of the floor, wall and ceiling rows is stored in the settings table at once, ticked in its
row alone, drawn in the workspace's legend, and still in force when the program starts again."""
import _common as common
from _common import expect, wait_db

# Row, the colour clicked in it, its setting, the colour as stored (ARGB as a decimal number).
CHOICES = (('Sol', 'Vert', 'color_floor', 0xFF63A979),
           ('Murs', 'Ocre', 'color_wall', 0xFFD7B861),
           ('Plafond', 'Gris ardoise', 'color_ceiling', 0xFF84949F))
DEFAULTS = {'color_floor': 0xFFE9A35C, 'color_wall': 0xFF79ADE1, 'color_ceiling': 0xFFB59BE0}
PALETTE = "select key, value from settings where key like 'color_%' order by key"


def row(app, name):
    return app.find(name, role='panel', timeout=10)


def disc(app, row_name, colour):
    return app.find(colour, role='radio button', within=row(app, row_name))


def ticked(app, row_name):
    """The colours shown as chosen in a row."""
    import pyatspi
    return [d.name for d in app.all(role='radio button', within=row(app, row_name))
            if d.getState().contains(pyatspi.STATE_CHECKED)]


def open_settings(app):
    app.find('Atelier A', role='list item', timeout=30)
    app.press('Réglages', role='radio button')
    app.wait_text('Apparence')


def legend_colour(app, name):
    """The colour of the square drawn at the left of the workspace's legend entry `name`, read
    from a screenshot of the display."""
    from PIL import Image
    legend = app.all(name, role='filler')
    expect(legend, 'no legend entry %r in the workspace' % name)
    x, y, w, h = app.extents(legend[-1])
    image = Image.open(app.shot('legend-' + name)).convert('RGB')
    return image.getpixel((x + 5, y + h // 2))


def close_to(rgb, argb, slack=24):
    want = ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)
    return all(abs(a - b) <= slack for a, b in zip(rgb, want))


def run(app):
    with app.step('the settings show the default colours, one ticked per row'):
        open_settings(app)
        for row_name, _, key, _ in CHOICES:
            expect(len(ticked(app, row_name)) == 1, 'row %r ticks %r'
                   % (row_name, ticked(app, row_name)))

    for row_name, colour, key, argb in CHOICES:
        with app.step('%s: "%s" clicked is stored and ticked alone' % (row_name, colour)):
            app.click_at(disc(app, row_name, colour))
            wait_db(app, 'select value from settings where key = ?', (key,),
                    check=lambda r: r == [(str(argb),)],
                    what='%s stored as %s' % (key, colour))
            app.wait_for(lambda: ticked(app, row_name) == [colour], 5,
                         'only %r ticked in %r (ticked: %r)'
                         % (colour, row_name, ticked(app, row_name)))

    with app.step('the other rows kept their own colours'):
        stored = dict(app.db(PALETTE))
        expect(stored == {key: str(argb) for _, _, key, argb in CHOICES},
               'the palette stored is %r' % stored)

    with app.step('the workspace\'s legend draws each surface in its chosen colour'):
        app.press('Projets', role='radio button')
        common.open_demo_room(app)
        for row_name, colour, key, argb in CHOICES:
            rgb = app.wait_for(lambda: (lambda c: c if close_to(c, argb) else None)(
                legend_colour(app, row_name)), 10,
                'the legend square of %r in %s' % (row_name, colour))
            expect(not close_to(rgb, DEFAULTS[key]), 'legend %r still in its default colour'
                   % row_name)
        app.press('Retour', role='push button')

    with app.step('started again: the chosen colours are ticked'):
        common.restart(app)
        open_settings(app)
        for row_name, colour, _, _ in CHOICES:
            app.wait_for(lambda: ticked(app, row_name) == [colour], 10,
                         '%r ticked in %r after the restart (ticked: %r)'
                         % (colour, row_name, ticked(app, row_name)))

    with app.step('close the window: the program ends cleanly, the palette kept'):
        common.quit_cleanly(app)
        stored = dict(app.db(PALETTE))
        expect(stored == {key: str(argb) for _, _, key, argb in CHOICES},
               'the palette at the end is %r' % stored)
