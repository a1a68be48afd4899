#pragma once
// The module's two sounds, the error sound of the message windows and the OK sound of the pallet
// windows: a WAV file played when it exists, the system beep otherwise. Where an installation
// keeps the files is a setting.

#include <QList>
#include <QString>

namespace platform {

class SoundPlayer {
public:
    enum class Sound { Erro, Ok };

    SoundPlayer() = delete;

    // The file of a sound. Defaults: "Erro.wav" and "Ok.wav" in the program's folder.
    static void setSoundFile(Sound sound, const QString& path);
    static QString soundFile(Sound sound);
    // True when the sound's file exists (the player is enabled).
    static bool available(Sound sound);
    // Plays the sound's file, or beeps when it does not exist; errors are ignored.
    static void play(Sound sound);

    // ---- test hook ---------------------------------------------------------------------------
    // In test mode every sound asked for is recorded; one whose file exists is not played, one
    // whose file is missing still beeps through System::beep().
    struct Played {
        Sound sound;
        bool fromFile;
    };
    static void setTestMode(bool on);
    static QList<Played> takePlayed();
};

}  // namespace platform
