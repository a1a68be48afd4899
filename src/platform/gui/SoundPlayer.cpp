// The two sounds on QSoundEffect, with the beep as their fallback.
#include "platform/gui/SoundPlayer.h"

#include "platform/System.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

// Plays one of two sounds from a file, falling back to the system beep when the file or the
// application object is missing. One process-wide state holds the chosen paths, the effect objects
// and the test record. play() resolves the path, checks that the file exists, then either records
// the request or hands it to a reused effect.
struct State {
    QHash<int, QString> files;
    // One effect per sound, owned by the application so that it goes before the audio system.
    QHash<int, QPointer<QSoundEffect>> effects;
    bool testMode = false;
    QList<SoundPlayer::Played> played;
};

State& state() {
    static State s;
    return s;
}

int key(SoundPlayer::Sound sound) {
    return static_cast<int>(sound);
}

QString defaultFile(SoundPlayer::Sound sound) {
    // The program's folder is known only once the application object exists; before that the bare
    // name is used, relative to the working directory.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString name =
        sound == SoundPlayer::Sound::Erro ? QStringLiteral("Erro.wav") : QStringLiteral("Ok.wav");
    return folder.isEmpty() ? name : folder + u'/' + name;
}

QSoundEffect* effectFor(SoundPlayer::Sound sound, const QString& file) {
    // The first request inserts a null pointer. QPointer also turns null when the application
    // deletes the effect, so a dead one is replaced and not used.
    QPointer<QSoundEffect>& effect = state().effects[key(sound)];
    if (!effect)
        effect = new QSoundEffect(QCoreApplication::instance());
    const QUrl url = QUrl::fromLocalFile(file);
    // A path changed through setSoundFile() takes effect here, at the next play, on the same
    // effect object.
    if (effect->source() != url)
        effect->setSource(url);
    return effect;
}

}  // namespace

void SoundPlayer::setSoundFile(Sound sound, const QString& path) {
    state().files.insert(key(sound), path);
}

QString SoundPlayer::soundFile(Sound sound) {
    const auto it = state().files.constFind(key(sound));
    // A stored path wins even when empty; available() then reports false and play() beeps.
    return it != state().files.constEnd() ? it.value() : defaultFile(sound);
}

bool SoundPlayer::available(Sound sound) {
    const QString file = soundFile(sound);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

void SoundPlayer::play(Sound sound) {
    try {
        if (!available(sound)) {
            // Recorded before the beep, so the entry exists even if the handler throws.
            if (state().testMode)
                state().played.push_back({sound, false});
            System::beep();
            return;
        }
        if (state().testMode) {
            state().played.push_back({sound, true});
            return;
        }
        if (!QCoreApplication::instance()) {
            System::beep();
            return;
        }
        effectFor(sound, soundFile(sound))->play();
    } catch (...) {
        // A sound is never worth an error.
    }
}

void SoundPlayer::setTestMode(bool on) {
    // Switching in either direction clears the record, so a test starts with no entries from an
    // earlier one.
    state().testMode = on;
    state().played.clear();
}

QList<SoundPlayer::Played> SoundPlayer::takePlayed() {
    QList<Played> played;
    // The swap leaves the shared list empty, so each entry is handed out once.
    played.swap(state().played);
    return played;
}

}  // namespace platform
