"""Report menu, "Exporter les coordonnées (CSV)", through the real file chooser: once cancelled,
then exported twice in a row (to a new file, then over it). The file holds one row per support of
the room, each with its name, and the notice says the coordinates were saved there."""
import csv
import io

from driver import AppError
import _report_menu as rm

SAVED = 'Coordonn\u00e9es enregistr\u00e9es :'  # the notice, followed by the path

SUPPORTS = ('Console pompe', 'Support chemin de câbles', 'Suspente instrumentation')


def check_csv(path):
    with open(path, 'rb') as f:
        raw = f.read()
    text = raw.decode('utf-8-sig')  # a spreadsheet's byte order mark is welcome, not required
    sample = text.splitlines()[0]
    dialect = csv.Sniffer().sniff(sample, delimiters=';,\t')
    rows = [r for r in csv.reader(io.StringIO(text), dialect) if any(c.strip() for c in r)]
    if len(rows) != 1 + len(SUPPORTS):
        raise AppError('%s has %d rows, expected a header and %d supports:\n%s'
                       % (path, len(rows), len(SUPPORTS), text))
    widths = {len(r) for r in rows}
    if len(widths) != 1:
        raise AppError('%s has rows of different widths %r:\n%s' % (path, widths, text))
    for name in SUPPORTS:
        if not any(name in cell for r in rows[1:] for cell in r):
            raise AppError('the support %r is not in %s:\n%s' % (name, path, text))


def run(app):
    first = app.path('Exports', 'coordonnees.csv')
    rm.open_demo_room(app)
    rm.chooser_journey(app, rm.COORDINATES_CSV, 'export the coordinates (CSV)', [first, first],
                       lambda path: saved_and_announced(app, path))


def saved_and_announced(app, path):
    """The notice says what was saved and where; the file holds what it should."""
    app.find('%s %s' % (SAVED, path), role='alert', timeout=10)
    check_csv(path)
