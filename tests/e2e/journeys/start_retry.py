"""The start screen's "Réessayer". The program is started on a data folder whose database file
another program made (tables of its own), and then on one a newer release moved on (a higher
schema version): each time the start screen says the local data cannot be opened, offers
"Réessayer", and leaves the file byte for byte as it was. Once the user's own database is back in
place, "Réessayer" clicked with the pointer opens it and the projects are there."""
import hashlib
import os
import shutil
import sqlite3
import subprocess

import _common as common
from _common import expect, wait_db

DEMO = 'Atelier A'
REFUSED = 'Impossible d’ouvrir les données locales.'
RETRY = 'Réessayer'


def digest(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def remove_database(path):
    for suffix in ('', '-wal', '-shm', '-journal'):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


def start(app):
    """Starts the program again on the same desktop and data, as common.restart does once the
    previous run has ended."""
    app.log.write('\n--- started again ---\n')
    app.log.flush()
    app.closed_by_us = False
    app.proc = subprocess.Popen([app.binary] + app.args, env=app.env, stdout=app.log,
                                stderr=subprocess.STDOUT, start_new_session=True)
    app.root = app.wait_for(app._find_app, 60, 'the program, started again')
    app.wait_for(lambda: any(app.showing(w) for w in app._windows()), 30,
                 'the program, started again, to show its window')


def refused(app, path, before):
    app.find(RETRY, role='push button', timeout=30)
    common.message_shown(app, REFUSED, timeout=10)
    expect(not app.has(DEMO, role='list item'), 'the shell is shown over a refused database')
    app.settle(0.5)
    expect(digest(path) == before, 'the refused database file was changed')
    expect(not [s for s in ('-wal', '-journal') if os.path.exists(path + s)
                and os.path.getsize(path + s) > 0],
           'the refused database was written to (a journal beside it)')


def run(app):
    with app.step('a first start makes the user\'s database; the program is closed'):
        app.find(DEMO, role='list item', timeout=30)
        path = app.db_path()
        projects = app.db('select id, name from projects')
        common.quit_cleanly(app)
        own = app.path('own.db')
        shutil.copyfile(path, own)
        remove_database(path)

    with app.step('another program\'s database at its place: refused, left untouched'):
        con = sqlite3.connect(path)
        con.execute('create table invoices (id integer primary key, amount real)')
        con.execute('insert into invoices (amount) values (12.5)')
        con.commit()
        con.close()
        before = digest(path)
        start(app)
        refused(app, path, before)
        common.quit_cleanly(app)

    with app.step('a database of a newer release: refused, left untouched'):
        remove_database(path)
        shutil.copyfile(own, path)
        con = sqlite3.connect(path)
        version = con.execute('pragma user_version').fetchone()[0]
        con.execute('pragma user_version = %d' % (version + 1))
        con.commit()
        con.close()
        before = digest(path)
        start(app)
        refused(app, path, before)

    with app.step('the user\'s own database back, "Réessayer" clicked: the projects are shown'):
        remove_database(path)
        shutil.copyfile(own, path)
        app.press(RETRY, role='push button')
        app.find(DEMO, role='list item', timeout=30)
        rows = wait_db(app, 'select id, name from projects', what='the projects')
        expect(sorted(rows) == sorted(projects), 'the projects after the retry: %r' % rows)

    with app.step('close the window: the program ends cleanly, the database whole'):
        common.quit_cleanly(app)
        con = sqlite3.connect('file:%s?mode=ro' % path, uri=True)
        try:
            expect(con.execute('pragma integrity_check').fetchone()[0] == 'ok',
                   'the database is damaged')
        finally:
            con.close()
