"""Report menu, "Enregistrer le PDF", through the real file chooser: once cancelled, then saved
twice in a row to the same file (the second time over the first, confirmed in the chooser). The
PDF is whole and its text names the room."""
import _report_menu as rm


def run(app):
    target = app.path('Documents', 'rapport-local-01.pdf')
    rm.open_demo_room(app)
    rm.chooser_journey(app, rm.SAVE_PDF, 'save the PDF', [target, target],
                       lambda path: rm.check_pdf(app, path))
