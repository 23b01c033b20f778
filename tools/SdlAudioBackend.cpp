#include "SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

#include "base/Log.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

namespace {

float gainOf(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

void SDLCALL audioCallback(void* self, Uint8* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    static_cast<SdlAudioBackend*>(self)->mix(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(2 * sizeof(float)));
}

// Adds `voice` into `out` at `gain`; false when a one-shot voice has ended.
bool mixVoice(SdlAudioBackend::Voice& voice, float gain, float* out, int frames) {
    if (!voice.sound || voice.paused)
        return true;
    const std::size_t length = voice.sound->frames();
    const float* samples = voice.sound->samples.data();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= length) {
            if (!voice.loop)
                return false;
            voice.position = 0;
        }
        out[2 * i] += samples[2 * voice.position] * gain;
        out[2 * i + 1] += samples[2 * voice.position + 1] * gain;
        ++voice.position;
    }
    return voice.loop || voice.position < length;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    av_log_set_level(AV_LOG_ERROR);
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    std::string firstError;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->m_device == 0) {
        firstError = SDL_GetError();
        // No sound card: the dummy driver keeps the timing of a device without sound.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        kiln::logWarn("Sound: no sound device (%s); the game plays silently", firstError.c_str());
    } else {
        backend->m_realDevice = true;
    }
    if (backend->m_device != 0) {
        backend->m_rate = have.freq;
        SDL_PauseAudioDevice(backend->m_device, 0);
    }
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

template <class F>
void SdlAudioBackend::locked(F&& change) {
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
    change();
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void SdlAudioBackend::mix(float* out, int frames) {
    if (!mixVoice(m_music, m_musicGain, out, frames)) {
        m_music = Voice{};
        m_musicStarted = false;
    }
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (mixVoice(it->second, m_effectsGain, out, frames))
            ++it;
        else
            it = m_effects.erase(it);
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::shared_ptr<const DecodedSound> SdlAudioBackend::load(const std::string& file) {
    if (const auto it = m_cache.find(file); it != m_cache.end())
        return it->second;
    if (m_failed.count(file))
        return nullptr;
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(file);
    std::string why;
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
    locked([&] {
        m_musicFile = file;
        m_music = Voice{sound, 0, loop, false};
        m_musicStarted = sound != nullptr;
    });
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    locked([&] {
        m_music = Voice{};
        m_musicStarted = false;
    });
    if (releaseData && !m_musicFile.empty()) {
        m_cache.erase(m_musicFile);
        m_musicFile.clear();
    }
}

void SdlAudioBackend::pauseMusic() {
    locked([&] { m_music.paused = true; });
}

void SdlAudioBackend::resumeMusic() {
    locked([&] { m_music.paused = false; });
}

void SdlAudioBackend::rewindMusic() {
    locked([&] {
        m_music.position = 0;
        m_music.paused = false;
    });
}

bool SdlAudioBackend::isMusicPlaying() const {
    return m_musicStarted && !m_music.paused;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    m_musicVolume = volume;
    locked([&] { m_musicGain = gainOf(volume); });
}

void SdlAudioBackend::preloadEffect(const std::string& file) {
    load(file);
}

void SdlAudioBackend::unloadEffect(const std::string& file) {
    // Voices keep their own reference; only the cache forgets it.
    m_cache.erase(file);
}

bool SdlAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    std::shared_ptr<const DecodedSound> sound = load(file);
    if (!sound)
        return false;
    locked([&] { m_effects[id] = Voice{sound, 0, loop, false}; });
    return true;
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    locked([&] {
        if (auto it = m_effects.find(id); it != m_effects.end())
            it->second.paused = true;
    });
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    locked([&] {
        if (auto it = m_effects.find(id); it != m_effects.end())
            it->second.paused = false;
    });
}

void SdlAudioBackend::stopEffect(unsigned id) {
    locked([&] { m_effects.erase(id); });
}

void SdlAudioBackend::pauseAllEffects() {
    locked([&] {
        for (auto& [id, voice] : m_effects)
            voice.paused = true;
    });
}

void SdlAudioBackend::resumeAllEffects() {
    locked([&] {
        for (auto& [id, voice] : m_effects)
            voice.paused = false;
    });
}

void SdlAudioBackend::stopAllEffects() {
    locked([&] { m_effects.clear(); });
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    locked([&] { m_effectsGain = gainOf(volume); });
}

}  // namespace tuvrina::player
