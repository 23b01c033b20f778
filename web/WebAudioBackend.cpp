#include "WebAudioBackend.h"

#include <emscripten.h>

#include <memory>
#include <set>
#include <vector>

#include "storage/FileUtils.h"

// The page's Web Audio side, in library_tuvrina.js.
extern "C" {
// The output's sample rate (the page's AudioContext is made on the first call).
int tuvrina_audio_rate();
// Whether the browser lets sound play yet (after the first touch or key).
int tuvrina_audio_running();
// The decoding of the file at `path`: 0 under way (started on the first ask), 1 done,
// 2 failed.
int tuvrina_audio_state(const char* path);
// Frames of a decoded file; its interleaved stereo samples copied to `out`, after which the
// page forgets them.
int tuvrina_audio_frames(const char* path);
void tuvrina_audio_take(const char* path, float* out);
}

namespace tuvrina::web {

namespace {

constexpr int kDecoding = 0;
constexpr int kDecoded = 1;

WebAudioBackend* g_instance = nullptr;
// Paths whose samples the mixer's cache holds (the page has handed them over).
std::set<std::string> g_taken;

std::string pathOf(const std::string& file) {
    return kiln::FileUtils::getInstance()->fullPathForFilename(file);
}

std::shared_ptr<const kiln::DecodedSound> decode(const std::string& path, int rate,
                                                 std::string* why) {
    if (path.empty() || !kiln::FileUtils::getInstance()->isFileExist(path)) {
        *why = "the file is missing";
        return nullptr;
    }
    if (tuvrina_audio_state(path.c_str()) != kDecoded) {
        *why = "the browser cannot decode it";
        return nullptr;
    }
    auto sound = std::make_shared<kiln::DecodedSound>();
    sound->rate = rate;
    sound->samples.resize(2 * static_cast<std::size_t>(tuvrina_audio_frames(path.c_str())));
    tuvrina_audio_take(path.c_str(), sound->samples.data());
    g_taken.insert(path);
    return sound;
}

}  // namespace

WebAudioBackend::WebAudioBackend() : MixingAudioBackend(decode, tuvrina_audio_rate()) {
    g_instance = this;
}

WebAudioBackend::~WebAudioBackend() {
    if (g_instance == this)
        g_instance = nullptr;
    g_taken.clear();
}

WebAudioBackend* WebAudioBackend::instance() {
    return g_instance;
}

bool WebAudioBackend::decoding(const std::string& file) {
    const std::string path = pathOf(file);
    if (path.empty() || g_taken.count(path) || !kiln::FileUtils::getInstance()->isFileExist(path))
        return false;
    return tuvrina_audio_state(path.c_str()) == kDecoding;
}

void WebAudioBackend::startReady() {
    if (m_musicWaits && !decoding(m_music.file)) {
        m_musicWaits = false;
        m_musicFile = m_music.file;
        MixingAudioBackend::playMusic(m_music.file, m_music.loop);
        if (m_music.paused)
            MixingAudioBackend::pauseMusic();
    }
    const auto ready = m_effects.takeIf(
        [](const kiln::RequestedSound& waiting) { return !decoding(waiting.file); });
    for (const auto& [id, waiting] : ready) {
        if (MixingAudioBackend::playEffect(id, waiting.file, waiting.loop) && waiting.paused)
            MixingAudioBackend::pauseEffect(id);
    }
}

void WebAudioBackend::preloadMusic(const std::string& file) {
    if (!decoding(file))
        MixingAudioBackend::preloadMusic(file);
}

void WebAudioBackend::playMusic(const std::string& file, bool loop) {
    if (!decoding(file)) {
        m_musicWaits = false;
        m_musicFile = file;
        MixingAudioBackend::playMusic(file, loop);
        return;
    }
    // What played stops now; the new music starts when it is decoded.
    MixingAudioBackend::stopMusic(false);
    m_musicWaits = true;
    m_music = kiln::RequestedSound{file, loop, false};
}

void WebAudioBackend::stopMusic(bool releaseData) {
    m_musicWaits = false;
    // The mixer forgets the samples of the music it was last given.
    if (releaseData && !m_musicFile.empty()) {
        g_taken.erase(pathOf(m_musicFile));
        m_musicFile.clear();
    }
    MixingAudioBackend::stopMusic(releaseData);
}

void WebAudioBackend::pauseMusic() {
    m_music.paused = true;
    MixingAudioBackend::pauseMusic();
}

void WebAudioBackend::resumeMusic() {
    m_music.paused = false;
    MixingAudioBackend::resumeMusic();
}

bool WebAudioBackend::isMusicPlaying() const {
    if (m_musicWaits)
        return !m_music.paused;
    return MixingAudioBackend::isMusicPlaying();
}

void WebAudioBackend::preloadEffect(const std::string& file) {
    if (!decoding(file))
        MixingAudioBackend::preloadEffect(file);
}

void WebAudioBackend::unloadEffect(const std::string& file) {
    g_taken.erase(pathOf(file));
    MixingAudioBackend::unloadEffect(file);
}

bool WebAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    // Before the first gesture there is no sound: single effects would only pile up.
    if (!loop && !tuvrina_audio_running()) {
        preloadEffect(file);
        return true;
    }
    if (!decoding(file)) {
        m_effects.stop(id);
        return MixingAudioBackend::playEffect(id, file, loop);
    }
    MixingAudioBackend::stopEffect(id);
    m_effects.start(id, file, loop);
    return true;
}

void WebAudioBackend::pauseEffect(unsigned id) {
    m_effects.setPaused(id, true);
    MixingAudioBackend::pauseEffect(id);
}

void WebAudioBackend::resumeEffect(unsigned id) {
    m_effects.setPaused(id, false);
    MixingAudioBackend::resumeEffect(id);
}

void WebAudioBackend::stopEffect(unsigned id) {
    m_effects.stop(id);
    MixingAudioBackend::stopEffect(id);
}

void WebAudioBackend::pauseAllEffects() {
    m_effects.setAllPaused(true);
    MixingAudioBackend::pauseAllEffects();
}

void WebAudioBackend::resumeAllEffects() {
    m_effects.setAllPaused(false);
    MixingAudioBackend::resumeAllEffects();
}

void WebAudioBackend::stopAllEffects() {
    m_effects.stopAll();
    MixingAudioBackend::stopAllEffects();
}

}  // namespace tuvrina::web

extern "C" {

// The page's audio output asks for the next `frames` stereo frames of the mix; the samples
// (interleaved) are at the returned address until the next call.
EMSCRIPTEN_KEEPALIVE float* tuvrina_audio_render(int frames) {
    static std::vector<float> buffer;
    buffer.assign(2 * static_cast<std::size_t>(frames > 0 ? frames : 0), 0.0f);
    if (tuvrina::web::WebAudioBackend* backend = tuvrina::web::WebAudioBackend::instance())
        backend->render(buffer.data(), frames);
    return buffer.data();
}

// The page has finished decoding a sound.
EMSCRIPTEN_KEEPALIVE void tuvrina_audio_decoded() {
    if (tuvrina::web::WebAudioBackend* backend = tuvrina::web::WebAudioBackend::instance())
        backend->startReady();
}

}  // extern "C"
