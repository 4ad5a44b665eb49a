"""The settings: language, measure unit and theme, each changing what is shown at once, stored in
the settings table, and still in force when the program starts again on the same data."""
import _common as common
from _common import expect, quit_cleanly, wait_db

TEMPLATE = 'Platine standard 200 × 120'
SETTINGS = ("select key, value from settings where key in ('language', 'measure_unit', "
            "'desktop_theme') order by key")
FRENCH_MM_DARK = [('desktop_theme', 'anthracite'), ('language', 'fr'), ('measure_unit', 'mm')]


def template_description(app):
    card = app.find(TEMPLATE, role='list item', timeout=10)
    return card.description or ''


def run(app):
    with app.step('the interface starts in French, in millimetres, anthracite'):
        app.find('Atelier A', role='list item', timeout=30)  # the shell has read the database
        app.press('Bibliothèque')
        mm_text = template_description(app)
        expect('mm' in mm_text, 'template card reads %r' % mm_text)
        dark = common.window_luminance(app)
        app.press('Réglages')
        app.wait_text('Langue')

    with app.step('English: the interface texts change'):
        app.press('English')
        app.wait_text('Language')
        app.find('Settings')
        app.find('Projects')
        expect(not app.has('Langue') and not app.has('Réglages'), 'French texts remain')
        wait_db(app, "select value from settings where key = 'language'",
                check=lambda r: r == [('en',)], what='language stored')

    with app.step('decimal inches: a shown dimension changes'):
        app.press('Decimal inches')
        wait_db(app, "select value from settings where key = 'measure_unit'",
                check=lambda r: r == [('inch',)], what='unit stored')
        app.press('Library')
        app.wait_for(lambda: template_description(app) != mm_text, 5, 'dimension in inches')
        inch_text = template_description(app)
        expect('mm' not in inch_text and '7.87' in inch_text, 'template card reads %r' % inch_text)

    with app.step('beige: the light theme'):
        app.press('Settings')
        # The keyboard's focus left on Anthracite, then Beige clicked with the pointer: the focus
        # ring must not stay on the theme that was not chosen.
        app.find('Anthracite').queryComponent().grabFocus()
        app.wait_for(lambda: (app.focused() or None) and app.focused().name == 'Anthracite', 5,
                     'the focus on Anthracite')
        app.click_at(app.find('Beige'))
        wait_db(app, "select value from settings where key = 'desktop_theme'",
                check=lambda r: r == [('beige',)], what='theme stored')
        app.wait_for(lambda: common.window_luminance(app) > dark + 0.3, 5, 'light window')
        app.wait_for(lambda: (app.focused() or None) and app.focused().name == 'Beige', 5,
                     'the focus ring on the theme clicked')

    with app.step('after a restart on the same data, all three are in force'):
        app = common.restart(app)
        app.wait_text('Projects', timeout=15)
        expect(not app.has('Réglages'), 'French after the restart')
        app.press('Library')
        expect(template_description(app) == inch_text, 'unit after the restart')
        light = common.window_luminance(app)
        expect(light > dark + 0.3, 'theme after the restart: luminance %.2f' % light)

    with app.step('back to French, millimetres and anthracite'):
        app.press('Settings')
        app.press('Français')
        app.wait_text('Langue')
        app.press('Millimètres')
        app.press('Anthracite')
        wait_db(app, SETTINGS, check=lambda r: r == FRENCH_MM_DARK, what='settings stored')
        app.wait_for(lambda: common.window_luminance(app) < dark + 0.1, 5, 'dark window')
        app.press('Bibliothèque')
        app.wait_for(lambda: template_description(app) == mm_text, 5, 'dimension in millimetres')

    with app.step('close the window: the program ends cleanly, the settings kept'):
        quit_cleanly(app)
        expect(app.db(SETTINGS) == FRENCH_MM_DARK, 'settings after the end: %r' % app.db(SETTINGS))
