"""The shortest session: the home shell comes up, the settings switch the language to English, and
the choice is in the database."""


def run(app):
    with app.step('the home shell is shown'):
        app.find('Réglages')
        app.shot('smoke-home')

    with app.step('open the settings'):
        app.press('Réglages')
        app.find('Français')

    with app.step('switch the language to English'):
        app.press('English')
        app.find('Settings')  # the shell speaks English at once

    with app.step('the choice is stored'):
        app.wait_for(lambda: app.setting('language') == 'en', 10,
                     "settings.language = 'en' in the database")
