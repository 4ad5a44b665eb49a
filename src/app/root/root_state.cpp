#include "app/root/root_state.h"

#include "async/async.h"
#include "core/database/local_store.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/saved_color.h"
#include "core/settings_keys.h"
#include "l10n/strings.h"

namespace tavolune {

namespace {

// The first failure among writes that have all finished, or null.
std::exception_ptr firstFailure(const QList<QFuture<void>> &writes)
{
    for (QFuture<void> write : writes) {
        try {
            write.waitForFinished(); // already finished: rethrows its exception
        } catch (...) {
            return std::current_exception();
        }
    }
    return nullptr;
}

// Ends a promise from the interface thread once a store write (or every write of a list) is
// done, with the write's error if it failed.
template<typename T, typename OnDone>
void finishAfter(QFuture<T> write, QObject *receiver, Promise<void> promise, OnDone onDone)
{
    onResultReady(
        write, receiver,
        [promise, onDone](auto &&...results) mutable {
            std::exception_ptr error;
            if constexpr (std::is_same_v<T, QList<QFuture<void>>>)
                error = firstFailure(results...);
            onDone(error);
            if (error)
                promise.reject(error);
            else
                promise.resolve();
        },
        [promise, onDone](std::exception_ptr error) mutable {
            onDone(error);
            promise.reject(error);
        });
}

// Opens the store and reads the six preferences in their order, then the window's placement. The
// reads start on the database thread as soon as the open hands the store over, and their answers
// are gathered there too: the interface thread is reached once, with everything. Jobs on the store
// run one at a time in submission order, so when the last read is answered the others are too.
QFuture<RootState::Opened> openAndRead(QFuture<std::shared_ptr<LocalStore>> open)
{
    return open
        .then(QtFuture::Launch::Sync,
              [](std::shared_ptr<LocalStore> store) {
                  const QFuture<QString> language = store->language();
                  const QFuture<MeasureUnit> unit = store->measureUnit();
                  const QFuture<std::optional<QString>> theme
                      = store->setting(settingKeys::desktopTheme);
                  const QFuture<std::optional<QString>> floor
                      = store->setting(settingKeys::colorFloor);
                  const QFuture<std::optional<QString>> wall
                      = store->setting(settingKeys::colorWall);
                  const QFuture<std::optional<QString>> ceiling
                      = store->setting(settingKeys::colorCeiling);
                  QFuture<std::optional<QString>> geometry
                      = store->setting(settingKeys::windowGeometry);
                  return geometry.then(
                      QtFuture::Launch::Sync, [=](QFuture<std::optional<QString>> last) {
                          try {
                              RootState::Opened opened{store, {}, {}};
                              Preferences &p = opened.preferences;
                              const QString code = language.result();
                              p.language = Strings::supportedLanguages().contains(code)
                                               ? code
                                               : QStringLiteral("fr");
                              p.unit = unit.result();
                              p.themeStyle = themeStyleFromSetting(theme.result());
                              p.palette = SurfacePalette{
                                  savedColor(floor.result(), SurfacePalette::kDefaultFloor),
                                  savedColor(wall.result(), SurfacePalette::kDefaultWall),
                                  savedColor(ceiling.result(), SurfacePalette::kDefaultCeiling)};
                              opened.windowGeometry = last.result();
                              return opened;
                          } catch (...) {
                              // A store that cannot be read is closed at once.
                              store->close();
                              throw;
                          }
                      });
              })
        .unwrap();
}

} // namespace

RootState::RootState(StoreOpener opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener ? std::move(opener) : StoreOpener([] { return LocalStore::open(); }))
{}

RootState::~RootState()
{
    if (m_store)
        m_store->close();
    if (m_openRunning) {
        // Nobody will show this store: close it as soon as the open hands it over.
        m_pendingOpen.then([](const Opened &opened) {
            if (opened.store)
                opened.store->close();
        });
    }
}

void RootState::open()
{
    if (m_openRunning || m_store)
        return;
    m_openFailed = false;
    m_openError = nullptr;
    emit stateChanged();
    m_openRunning = true;
    try {
        m_pendingOpen = openAndRead(m_opener());
    } catch (...) {
        m_openRunning = false;
        openFailedWith(std::current_exception());
        return;
    }
    onResultReady(
        m_pendingOpen, this,
        [this](const Opened &result) {
            m_openRunning = false;
            // One change: the shell appears with every preference already in force.
            m_store = result.store;
            m_preferences = result.preferences;
            m_windowGeometry = result.windowGeometry;
            emit opened();
        },
        [this](std::exception_ptr error) {
            m_openRunning = false;
            openFailedWith(error);
        });
}

void RootState::openFailedWith(const std::exception_ptr &error)
{
    // C++ exceptions carry no stack trace; the message says where the open stopped.
    qCWarning(lcApp).noquote() << QStringLiteral("ERREUR OUVERTURE : ") + errorMessage(error);
    m_openFailed = true;
    m_openError = error;
    emit stateChanged();
}

QFuture<void> RootState::changeLanguage(const QString &language)
{
    if (m_savingLanguage || language == m_preferences.language || !m_store)
        return QtFuture::makeReadyFuture();
    m_savingLanguage = true;
    emit stateChanged();
    Promise<void> promise;
    finishAfter(m_store->setLanguage(language), this, promise,
                [this, language](std::exception_ptr error) {
                    m_savingLanguage = false;
                    if (!error) {
                        m_preferences.language = language;
                        emit languageChanged();
                    }
                    emit stateChanged();
                });
    return promise.future();
}

QFuture<void> RootState::changeMeasureUnit(MeasureUnit unit)
{
    if (m_savingUnit || unit == m_preferences.unit || !m_store)
        return QtFuture::makeReadyFuture();
    m_savingUnit = true;
    emit stateChanged();
    Promise<void> promise;
    finishAfter(m_store->setMeasureUnit(unit), this, promise,
                [this, unit](std::exception_ptr error) {
                    m_savingUnit = false;
                    if (!error) {
                        m_preferences.unit = unit;
                        emit unitChanged();
                    }
                    emit stateChanged();
                });
    return promise.future();
}

QFuture<void> RootState::changeTheme(TavolThemeStyle style)
{
    if (!m_store)
        return QtFuture::makeReadyFuture();
    Promise<void> promise;
    finishAfter(m_store->setSetting(settingKeys::desktopTheme, storedName(style)), this, promise,
                [this, style](std::exception_ptr error) {
                    if (error)
                        return;
                    m_preferences.themeStyle = style;
                    emit themeChanged();
                });
    return promise.future();
}

QFuture<void> RootState::changePalette(const SurfacePalette &palette)
{
    if (!m_store)
        return QtFuture::makeReadyFuture();
    // The three writes start together; the palette is shown once all of them are stored.
    QList<QFuture<void>> writes{
        m_store->setSetting(settingKeys::colorFloor, colorSettingText(palette.floor)),
        m_store->setSetting(settingKeys::colorWall, colorSettingText(palette.wall)),
        m_store->setSetting(settingKeys::colorCeiling, colorSettingText(palette.ceiling)),
    };
    Promise<void> promise;
    // whenAll waits for every write, the failed ones too; the first failure is the answer.
    finishAfter(QtFuture::whenAll(writes.begin(), writes.end()), this, promise,
                [this, palette](std::exception_ptr error) {
                    if (error)
                        return;
                    m_preferences.palette = palette;
                    emit paletteChanged();
                });
    return promise.future();
}

} // namespace tavolune
