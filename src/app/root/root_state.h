#pragma once

#include "app/theme/tavol_theme.h"
#include "core/enums.h"
#include "core/surface_palette.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tavolune {

class LocalStore;

// Opens the store; the application uses the SQLite service the host registered, tests and
// benchmarks give their own.
using StoreOpener = std::function<QFuture<std::shared_ptr<LocalStore>>()>;

// The user's interface preferences as the root holds them.
struct Preferences
{
    QString language = QStringLiteral("fr");
    MeasureUnit unit = MeasureUnit::mm;
    TavolThemeStyle themeStyle = TavolThemeStyle::anthracite;
    SurfacePalette palette;
};

// The root's state: the one store of the run, the preferences, the open and its failure, and the
// four operations that change a preference (written to the store first, shown after). Holds no
// widget; TavoluneApp shows it.
class RootState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RootState)

public:
    // An open store with the preferences read from it.
    struct Opened
    {
        std::shared_ptr<LocalStore> store;
        Preferences preferences;
        std::optional<QString> windowGeometry;
    };

    explicit RootState(StoreOpener opener = {}, QObject *parent = nullptr);
    // Closes the store, or, while the open still runs, closes it once the open completes.
    ~RootState() override;

    std::shared_ptr<LocalStore> store() const { return m_store; }
    const Preferences &preferences() const { return m_preferences; }
    // The window's remembered placement as the open found it: read with the preferences, so that
    // the host can place and show its window without another wait on the database.
    const std::optional<QString> &windowGeometry() const { return m_windowGeometry; }
    bool openFailed() const { return m_openFailed; }
    // Why the last open failed, for the error screen; null while none has.
    std::exception_ptr openError() const { return m_openError; }
    bool savingLanguage() const { return m_savingLanguage; }
    bool savingUnit() const { return m_savingUnit; }

    // Opens the store and reads the preferences; also what "retry" runs.
    void open();

    // Each answers once its write is done; a failed write leaves the previous value in force and
    // ends the future with the error.
    QFuture<void> changeLanguage(const QString &language);
    QFuture<void> changeMeasureUnit(MeasureUnit unit);
    QFuture<void> changeTheme(TavolThemeStyle style);
    QFuture<void> changePalette(const SurfacePalette &palette);

signals:
    // The open succeeded: the store and every preference arrived together.
    void opened();
    // The store, the open failure or a busy flag changed.
    void stateChanged();
    void languageChanged();
    void unitChanged();
    void themeChanged();
    void paletteChanged();

private:
    void openFailedWith(const std::exception_ptr &error);

    StoreOpener m_opener;
    std::shared_ptr<LocalStore> m_store;
    QFuture<Opened> m_pendingOpen;
    bool m_openRunning = false;
    Preferences m_preferences;
    std::optional<QString> m_windowGeometry;
    bool m_openFailed = false;
    std::exception_ptr m_openError;
    bool m_savingLanguage = false;
    bool m_savingUnit = false;
};

} // namespace tavolune
