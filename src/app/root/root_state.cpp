#include "root_state.h"

#include "errors.h"
#include "future_watch.h"
#include "local_store.h"
#include "localized_strings.h"
#include "saved_color.h"

#include <QLoggingCategory>
#include <QPromise>

Q_LOGGING_CATEGORY(lcRoot, "tavolune.app")

namespace tavolune {

namespace {

QFuture<void> doneFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// Ends a promise from the interface thread once a store write is done.
template<typename T, typename OnDone>
void finishAfter(QFuture<T> write, QObject *receiver, std::shared_ptr<QPromise<void>> promise,
                 OnDone onDone)
{
    onResultReady(
        write, receiver,
        [promise, onDone](auto &&...) mutable {
            onDone(std::exception_ptr());
            promise->finish();
        },
        [promise, onDone](std::exception_ptr error) mutable {
            onDone(error);
            promise->setException(error);
            promise->finish();
        });
}

// The six preference reads of an open, started together; they run one after the other on the
// database thread.
struct PreferenceReads
{
    QString language;
    MeasureUnit unit = MeasureUnit::mm;
    std::optional<QString> theme, floor, wall, ceiling;
    int pending = 6;
    bool failed = false;
};

} // namespace

RootState::RootState(StoreOpener opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener ? std::move(opener) : StoreOpener([] { return LocalStore::open(); }))
{}

RootState::~RootState()
{
    if (m_store)
        m_store->close();
    if (m_opening)
        m_opening->close();
    if (m_openRunning) {
        // Nobody will show this store: close it as soon as the open hands it over.
        m_pendingOpen.then([](std::shared_ptr<LocalStore> store) {
            if (store)
                store->close();
        });
    }
}

void RootState::open()
{
    if (m_openRunning || m_opening || m_store)
        return;
    m_openFailed = false;
    emit stateChanged();
    m_openRunning = true;
    try {
        m_pendingOpen = m_opener();
    } catch (...) {
        m_openRunning = false;
        openFailedWith(std::current_exception());
        return;
    }
    onResultReady(
        m_pendingOpen, this,
        [this](std::shared_ptr<LocalStore> store) {
            m_openRunning = false;
            m_opening = store;
            readPreferences(std::move(store));
        },
        [this](std::exception_ptr error) {
            m_openRunning = false;
            openFailedWith(error);
        });
}

void RootState::readPreferences(std::shared_ptr<LocalStore> store)
{
    auto reads = std::make_shared<PreferenceReads>();
    auto onError = [this, reads](std::exception_ptr error) {
        if (reads->failed)
            return;
        reads->failed = true;
        openFailedWith(error);
    };
    auto arrived = [this, reads] {
        if (--reads->pending > 0 || reads->failed)
            return;
        Preferences preferences;
        preferences.language = Strings::supportedLanguages().contains(reads->language)
                                   ? reads->language
                                   : QStringLiteral("fr");
        preferences.unit = reads->unit;
        preferences.themeStyle = themeStyleFromSetting(reads->theme);
        preferences.palette
            = SurfacePalette{savedColor(reads->floor, SurfacePalette::kDefaultFloor),
                             savedColor(reads->wall, SurfacePalette::kDefaultWall),
                             savedColor(reads->ceiling, SurfacePalette::kDefaultCeiling)};
        // One change: the shell appears with every preference already in force.
        m_store = std::exchange(m_opening, nullptr);
        m_preferences = preferences;
        emit opened();
    };
    onResultReady(
        store->language(), this,
        [reads, arrived](const QString &value) {
            reads->language = value;
            arrived();
        },
        onError);
    onResultReady(
        store->measureUnit(), this,
        [reads, arrived](MeasureUnit value) {
            reads->unit = value;
            arrived();
        },
        onError);
    const std::pair<const char *, std::optional<QString> PreferenceReads::*> settings[] = {
        {"desktop_theme", &PreferenceReads::theme},
        {"color_floor", &PreferenceReads::floor},
        {"color_wall", &PreferenceReads::wall},
        {"color_ceiling", &PreferenceReads::ceiling},
    };
    for (const auto &[key, field] : settings) {
        onResultReady(
            store->setting(QString::fromLatin1(key)), this,
            [reads, arrived, field = field](const std::optional<QString> &value) {
                (*reads).*field = value;
                arrived();
            },
            onError);
    }
}

void RootState::openFailedWith(const std::exception_ptr &error)
{
    // C++ exceptions carry no stack trace; the message says where the open stopped.
    qCWarning(lcRoot).noquote() << "ERREUR OUVERTURE : " + errorMessage(error);
    if (m_opening)
        std::exchange(m_opening, nullptr)->close();
    m_openFailed = true;
    emit stateChanged();
}

QFuture<void> RootState::changeLanguage(const QString &language)
{
    if (m_savingLanguage || language == m_preferences.language || !m_store)
        return doneFuture();
    m_savingLanguage = true;
    emit stateChanged();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    finishAfter(m_store->setLanguage(language), this, promise,
                [this, language](std::exception_ptr error) {
                    m_savingLanguage = false;
                    if (!error) {
                        m_preferences.language = language;
                        emit languageChanged();
                    }
                    emit stateChanged();
                });
    return promise->future();
}

QFuture<void> RootState::changeMeasureUnit(MeasureUnit unit)
{
    if (m_savingUnit || unit == m_preferences.unit || !m_store)
        return doneFuture();
    m_savingUnit = true;
    emit stateChanged();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    finishAfter(m_store->setMeasureUnit(unit), this, promise,
                [this, unit](std::exception_ptr error) {
                    m_savingUnit = false;
                    if (!error) {
                        m_preferences.unit = unit;
                        emit unitChanged();
                    }
                    emit stateChanged();
                });
    return promise->future();
}

QFuture<void> RootState::changeTheme(TavolThemeStyle style)
{
    if (!m_store)
        return doneFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    finishAfter(m_store->setSetting(QStringLiteral("desktop_theme"), storedName(style)), this,
                promise, [this, style](std::exception_ptr error) {
                    if (error)
                        return;
                    m_preferences.themeStyle = style;
                    emit themeChanged();
                });
    return promise->future();
}

QFuture<void> RootState::changePalette(const SurfacePalette &palette)
{
    if (!m_store)
        return doneFuture();
    // The three writes start together; the palette is shown once all of them are stored.
    const QList<QFuture<void>> writes{
        m_store->setSetting(QStringLiteral("color_floor"), colorSettingText(palette.floor)),
        m_store->setSetting(QStringLiteral("color_wall"), colorSettingText(palette.wall)),
        m_store->setSetting(QStringLiteral("color_ceiling"), colorSettingText(palette.ceiling)),
    };
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    struct Join
    {
        int pending = 3;
        std::exception_ptr error;
    };
    auto join = std::make_shared<Join>();
    for (const QFuture<void> &write : writes) {
        auto settle = [this, join, promise, palette](std::exception_ptr error) {
            if (error && !join->error)
                join->error = error;
            if (--join->pending > 0)
                return;
            if (join->error) {
                promise->setException(join->error);
            } else {
                m_preferences.palette = palette;
                emit paletteChanged();
            }
            promise->finish();
        };
        onResultReady(
            write, this, [settle] { settle(nullptr); }, settle);
    }
    return promise->future();
}

} // namespace tavolune
