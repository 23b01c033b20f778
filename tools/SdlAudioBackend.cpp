#include "SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "SoundDecoder.h"
#include "base/Log.h"

namespace tuvrina::player {

namespace {

void SDLCALL audioCallback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioBackend*>(self)->fill(stream, bytes);
}

// ALSA writes its own lines to standard error when there is no sound card, before SDL reports
// the failure the player states once: where the library is present, its lines go to the
// log at debug level instead (shown with --verbose).
__attribute__((format(printf, 5, 6))) void alsaLine(const char*, int, const char*, int,
                                                    const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    kiln::logDebug("Sound: ALSA: %s", text);
}

void routeAlsaLines() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(alsaLine);
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() : kiln::MixingAudioBackend(decodeSound, kRate) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = backend.get();
    // No changes allowed: SDL converts to whatever the device wants, so the mix is always
    // 44,100 Hz stereo float.
    routeAlsaLines();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (backend->m_device != 0 && driver && std::string(driver) == "dummy") {
        // Asked for by the environment (SDL_AUDIODRIVER=dummy): silent all the same.
        kiln::logWarn("Sound: no sound device (the dummy audio driver); the game plays silently");
    } else if (backend->m_device != 0) {
        backend->m_realDevice = true;
    } else {
        const std::string why = SDL_GetError();
        // No sound card: the dummy driver keeps the timing of a device, without sound.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        kiln::logWarn("Sound: no sound device (%s); the game plays silently", why.c_str());
    }
    if (backend->m_device != 0)
        SDL_PauseAudioDevice(backend->m_device, 0);
    return backend;
}

// Closing the device ends the callback, which has to happen before the mixer is destroyed with the
// other members.
SdlAudioBackend::~SdlAudioBackend() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::lockMixer() const {
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
}

void SdlAudioBackend::unlockMixer() const {
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void SdlAudioBackend::setTap(Tap tap) {
    lockMixer();
    m_tap = std::move(tap);
    unlockMixer();
}

void SdlAudioBackend::fill(unsigned char* stream, int bytes) {
    // The callback runs under the device's lock (SDL's is recursive, so render() may take it
    // again), which also guards the tap.
    // The stream is SDL's buffer of the float samples it was opened for (malloc-aligned), so
    // it is read as floats through void*: a byte pointer cast straight to float* is refused
    // on 32-bit ARM, where float needs more alignment than char.
    auto* out = static_cast<float*>(static_cast<void*>(stream));
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    render(out, frames);
    if (m_tap)
        m_tap(out, frames);
}

}  // namespace tuvrina::player
