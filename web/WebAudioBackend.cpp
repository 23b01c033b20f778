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
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (decoding(it->second.file)) {
            ++it;
            continue;
        }
        const kiln::VoiceId voice = it->first;
        const Waiting waiting = std::move(it->second);
        it = m_waiting.erase(it);
        if (play(voice, waiting.group, waiting.file, waiting.loop, waiting.gain) && waiting.paused)
            MixingAudioBackend::pause(voice);
    }
}

void WebAudioBackend::preload(const std::string& file) {
    if (!decoding(file))
        MixingAudioBackend::preload(file);
}

void WebAudioBackend::unload(const std::string& file) {
    g_taken.erase(pathOf(file));
    MixingAudioBackend::unload(file);
}

kiln::VoiceId WebAudioBackend::start(kiln::VoiceGroup group, const std::string& file, bool loop,
                                     float gain) {
    // Before the first gesture there is no sound: single effects would only pile up.
    if (group == kiln::VoiceGroup::Effects && !loop && !tuvrina_audio_running()) {
        preload(file);
        return newVoice();
    }
    if (!decoding(file))
        return MixingAudioBackend::start(group, file, loop, gain);
    const kiln::VoiceId voice = newVoice();
    m_waiting[voice] = Waiting{group, file, loop, gain, false};
    return voice;
}

void WebAudioBackend::stop(kiln::VoiceId voice) {
    m_waiting.erase(voice);
    MixingAudioBackend::stop(voice);
}

void WebAudioBackend::pause(kiln::VoiceId voice) {
    if (const auto it = m_waiting.find(voice); it != m_waiting.end())
        it->second.paused = true;
    MixingAudioBackend::pause(voice);
}

void WebAudioBackend::resume(kiln::VoiceId voice) {
    if (const auto it = m_waiting.find(voice); it != m_waiting.end())
        it->second.paused = false;
    MixingAudioBackend::resume(voice);
}

void WebAudioBackend::setGain(kiln::VoiceId voice, float gain) {
    if (const auto it = m_waiting.find(voice); it != m_waiting.end())
        it->second.gain = gain;
    MixingAudioBackend::setGain(voice, gain);
}

bool WebAudioBackend::isActive(kiln::VoiceId voice) const {
    return m_waiting.count(voice) != 0 || MixingAudioBackend::isActive(voice);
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
