"""Report menu, "Exporter le plan (DXF)", through the real file chooser: once cancelled, then
exported twice in a row (to a new file, then over it). The file is a whole DXF drawing (sections,
entities, the end-of-file mark) whose texts give the room's sides and name every support; the
notice says the plan was saved there."""
from driver import AppError
import _report_menu as rm

SAVED = 'Plan enregistr\u00e9 :'  # the notice, followed by the path


def check_dxf(path):
    with open(path, 'rb') as f:
        raw = f.read()
    # Before AutoCAD 2007 the file's texts are in the code page its header names.
    codec = 'cp1252' if b'ANSI_1252' in raw else 'utf-8'
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError as e:
        raise AppError('%s is not %s text: %s' % (path, codec, e))
    # A DXF is pairs of lines: a group code, then its value.
    lines = [line.strip() for line in text.splitlines()]
    if len(lines) % 2:
        raise AppError('%s has an odd number of lines: a group code without its value' % path)
    pairs = list(zip(lines[0::2], lines[1::2]))
    if pairs[0] != ('0', 'SECTION') or pairs[-1] != ('0', 'EOF'):
        raise AppError('%s does not open with a SECTION and end with EOF: %r ... %r'
                       % (path, pairs[:2], pairs[-2:]))
    names = [pairs[i + 1][1] for i, p in enumerate(pairs[:-1]) if p == ('0', 'SECTION')]
    if 'ENTITIES' not in names:
        raise AppError('%s has no ENTITIES section (sections: %r)' % (path, names))
    entities = [v for c, v in pairs if c == '0' and v in ('LINE', 'LWPOLYLINE', 'POLYLINE',
                                                          'CIRCLE', 'TEXT', 'MTEXT', 'INSERT')]
    if not entities:
        raise AppError('%s draws nothing' % path)
    texts = {v for c, v in pairs if c == '1'}
    wanted = {'X : 8000 mm', 'Y : 6000 mm', 'Console pompe', 'Support chemin de câbles',
              'Suspente instrumentation'}
    if not wanted <= texts:
        raise AppError('%s lacks the texts %r (it has %r)' % (path, wanted - texts, texts))


def run(app):
    target = app.path('Exports', 'plan.dxf')
    rm.open_demo_room(app)
    rm.chooser_journey(app, rm.PLAN_DXF, 'export the plan (DXF)', [target, target],
                       lambda path: saved_and_announced(app, path))


def saved_and_announced(app, path):
    """The notice says what was saved and where; the file holds what it should."""
    app.find('%s %s' % (SAVED, path), role='alert', timeout=10)
    check_dxf(path)
