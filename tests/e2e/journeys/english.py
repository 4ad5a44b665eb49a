"""An English interface from end to end: the language switched in the settings with the pointer,
then the library and the demonstration room read through the accessibility tree — the snap and
route choices, the save status, the drawing's hints, the undo shortcut, the
template descriptions and a refused coordinate all speak English, and no French text of the
workspace is left anywhere."""
from _common import expect, field, message_shown, quit_cleanly, wait_db

DEMO = 'Atelier A'
PUMP = 'Console pompe'
# Texts an English user used to meet in the workspace, each a French fragment of its own.
FRENCH_LEFTOVERS = ('Précision', 'Tracé', 'Enregistré à', 'Sauvegarde automatique',
                    'Glisser pour', 'Tuyauterie · passage', 'Coordonnée en dehors du local',
                    'Reprendre la session', ' trous ', 'Tube Ø', '⌘')


def leftovers(app):
    found = []
    for line in app.texts():
        found += ['%s in %r' % (french, line) for french in FRENCH_LEFTOVERS if french in line]
    return found


def run(app):
    with app.step('the settings switch the language to English with the pointer'):
        app.find(DEMO, role='list item', timeout=30)
        app.press('Réglages')
        app.press('English')
        app.wait_text('Language')
        wait_db(app, "select value from settings where key = 'language'",
                check=lambda r: r == [('en',)], what='language stored')

    with app.step('the library describes its templates in English'):
        app.press('Library')
        card = app.find(contains='Platine standard', role='list item', timeout=10)
        app.wait_for(lambda: ' holes ' in (card.description or ''), 5,
                     'the template card to count its holes in English (reads %r)'
                     % card.description)
        expect(not leftovers(app), 'French in the library: %r' % leftovers(app))

    with app.step('the demonstration room opens in English'):
        app.press('Projects')
        app.click_at(app.find(DEMO, role='list item', timeout=15))
        app.find('Add support', role='push button', timeout=30)
        app.find(contains='Snap ', role='push button')
        app.find(contains='Route ', role='push button')
        app.find('Undo  Ctrl+Z', role='push button')
        app.wait_text('Saved at', timeout=15)
        app.wait_text('Drag to rotate')
        app.press('Top view', role='radio button')
        app.wait_text('Drag to pan')
        expect(not leftovers(app), 'French in the workspace: %r' % leftovers(app))
        app.shot('english-workspace')

    with app.step('a coordinate outside the room is refused in English'):
        app.press(contains=PUMP + ',', role='list item')
        x = field(app, 'X (mm)')
        app.set_text(x, '999999')
        app.key('Return')
        message_shown(app, 'Coordinate outside the room.')
        expect(not leftovers(app), 'French after the refusal: %r' % leftovers(app))

    with app.step('back in the shell, the resume button speaks English'):
        app.press('Back', role='push button')
        app.find('Resume session', role='push button', timeout=15)
        expect(not leftovers(app), 'French in the shell: %r' % leftovers(app))

    with app.step('close the window: the program ends cleanly, English kept'):
        quit_cleanly(app)
        expect(app.db("select value from settings where key = 'language'") == [('en',)],
               'language after the end')
