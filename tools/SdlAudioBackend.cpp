/*
 * Plays the game's music and effects through an SDL audio device. The game's thread decodes files
 * into a cache by way of load and changes the mixer through locked, while SDL's thread pulls the
 * mix through audioCallback and fill. Only the mixer is shared by the two threads; the cache, the
 * failed names and the volume copies are never touched by the callback and need no lock. create
 * has to settle the sample rate before the first load, since sounds are decoded to it.
 */
#include "SdlAudioBackend.h"

#include <SDL.h>

#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "base/Log.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

namespace {

void SDLCALL audioCallback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioBackend*>(self)->fill(stream, bytes);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    // Made before the device is opened because the callback is given its address. Returning the
    // pointer moves only the ownership, not the object.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // This level is global to the process, so it covers every use of ffmpeg's libraries.
    av_log_set_level(AV_LOG_ERROR);
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Counted in stereo pairs: 1024 at 44100 Hz is about 23 ms a callback.
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // The final 0 allows no change of format: SDL converts for the hardware if it must, so fill
    // can count on stereo floats.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (backend->m_device != 0 && driver && std::string(driver) == "dummy") {
        // Asked for by the environment (SDL_AUDIODRIVER=dummy): silent all the same.
        kiln::logWarn("Sound: no sound device (the dummy audio driver); the game plays silently");
    } else if (backend->m_device != 0) {
        backend->m_realDevice = true;
    } else {
        // Copied now, because the SDL calls below may replace the error text.
        const std::string why = SDL_GetError();
        // No sound card: the dummy driver keeps the timing of a device, without sound.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL picks its driver when the audio subsystem starts, so the hint goes between the stop
        // and the new start.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        kiln::logWarn("Sound: no sound device (%s); the game plays silently", why.c_str());
    }
    // Devices open paused, so no callback runs until the rate is set. If even the dummy driver
    // failed, the backend stays usable without a device and keeps its default rate.
    if (backend->m_device != 0) {
        backend->m_rate = have.freq;
        SDL_PauseAudioDevice(backend->m_device, 0);
    }
    return backend;
}

// Closing the device ends the callback, which has to happen before the mixer is destroyed with the
// other members.
SdlAudioBackend::~SdlAudioBackend() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

template <class F>
auto SdlAudioBackend::locked(F&& change) const {
    // Unlocks on every way out, exceptions included. Without a device there is no callback to hold
    // off, so nothing is locked.
    struct Lock {
        std::uint32_t device;
        explicit Lock(std::uint32_t d) : device(d) {
            if (device != 0)
                SDL_LockAudioDevice(device);
        }
        ~Lock() {
            if (device != 0)
                SDL_UnlockAudioDevice(device);
        }
        // A copy would unlock the device a second time.
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    } lock(m_device);
    // The result is computed before the guard is destroyed, so it too is read under the lock.
    return change(m_mixer);
}

// A stereo pair of floats takes 8 bytes, so a buffer of 8192 bytes asks the mixer for 1024 pairs.
void SdlAudioBackend::fill(unsigned char* stream, int bytes) {
    // The callback already runs under the device's lock.
    m_mixer.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::shared_ptr<const DecodedSound> SdlAudioBackend::load(const std::string& file) {
    if (const auto it = m_cache.find(file); it != m_cache.end())
        return it->second;
    // Names stay here for the backend's lifetime, so a bad file is neither tried nor logged again.
    if (m_failed.count(file))
        return nullptr;
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(file);
    std::string why;
    // Decodes the whole file on the calling thread, outside the device lock, so sound already
    // playing is not held up.
    std::shared_ptr<const DecodedSound> sound = decodeSound(path, m_rate, &why);
    if (!sound) {
        kiln::logError("Sound: cannot play %s: %s", file.c_str(), why.c_str());
        m_failed[file] = true;
        return nullptr;
    }
    m_cache[file] = sound;
    return sound;
}

void SdlAudioBackend::preloadMusic(const std::string& file) {
    load(file);
}

void SdlAudioBackend::playMusic(const std::string& file, bool loop) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    // Remembered for stopMusic, which is not told the file.
    m_musicFile = file;
    locked([&](SoundMixer& mixer) { mixer.playMusic(sound, loop); });
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    locked([](SoundMixer& mixer) { mixer.stopMusic(); });
    // When the data is kept, the name is kept too, so a later call can still release it. Effects
    // share this cache: one with the same file name would be decoded again on its next load.
    if (releaseData && !m_musicFile.empty()) {
        m_cache.erase(m_musicFile);
        m_musicFile.clear();
    }
}

void SdlAudioBackend::pauseMusic() {
    locked([](SoundMixer& mixer) { mixer.setMusicPaused(true); });
}

void SdlAudioBackend::resumeMusic() {
    locked([](SoundMixer& mixer) { mixer.setMusicPaused(false); });
}

void SdlAudioBackend::rewindMusic() {
    locked([](SoundMixer& mixer) { mixer.rewindMusic(); });
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Paused music counts as not playing.
    return locked([](SoundMixer& mixer) { return mixer.hasMusic() && !mixer.isMusicPaused(); });
}

void SdlAudioBackend::setMusicVolume(float volume) {
    // The value is kept as given, so musicVolume returns exactly what was set.
    m_musicVolume = volume;
    locked([volume](SoundMixer& mixer) { mixer.setMusicVolume(volume); });
}

void SdlAudioBackend::preloadEffect(const std::string& file) {
    load(file);
}

void SdlAudioBackend::unloadEffect(const std::string& file) {
    // Voices keep their own reference; only the cache forgets the sound.
    m_cache.erase(file);
}

bool SdlAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    // False tells the caller that no voice was started under this id.
    if (!sound)
        return false;
    locked([&](SoundMixer& mixer) { mixer.playEffect(id, sound, loop); });
    return true;
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.setEffectPaused(id, true); });
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.setEffectPaused(id, false); });
}

void SdlAudioBackend::stopEffect(unsigned id) {
    locked([id](SoundMixer& mixer) { mixer.stopEffect(id); });
}

void SdlAudioBackend::pauseAllEffects() {
    locked([](SoundMixer& mixer) { mixer.setAllEffectsPaused(true); });
}

void SdlAudioBackend::resumeAllEffects() {
    locked([](SoundMixer& mixer) { mixer.setAllEffectsPaused(false); });
}

void SdlAudioBackend::stopAllEffects() {
    locked([](SoundMixer& mixer) { mixer.stopAllEffects(); });
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    locked([volume](SoundMixer& mixer) { mixer.setEffectsVolume(volume); });
}

}  // namespace tuvrina::player
