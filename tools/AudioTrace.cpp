/*
 * Turns each audio event into at most one line of the trace. A single switch on the event's kind
 * picks the line's name and its fields, and two small lambdas cover the names that carry no field
 * or only an id. Nothing is kept from one event to the next, so a reader matches a stop, pause or
 * resume to its effect by the id.
 */
#include "AudioTrace.h"

#include <string>
#include <vector>

#include "Json.h"

namespace tuvrina::player {

void AudioTrace::onAudio(const kiln::AudioEvent& event) {
    // With the trace off, this returns before any line or list of ids is built.
    if (!m_trace.enabled())
        return;
    using Kind = kiln::AudioEvent::Kind;
    const auto plain = [this](const char* name) { m_trace.write(m_trace.event(name)); };
    const auto withId = [this, &event](const char* name) {
        m_trace.write(m_trace.event(name).add("id", event.id));
    };
    switch (event.kind) {
        case Kind::Music:
            m_trace.write(m_trace.event("music").add("file", event.file).add("loop", event.loop));
            break;
        case Kind::MusicStop:
            plain("music-stop");
            break;
        case Kind::MusicPause:
            plain("music-pause");
            break;
        case Kind::MusicResume:
            plain("music-resume");
            break;
        // Music and effects volumes share the event name "volume"; the field's key, "music" or
        // "effects", tells them apart.
        case Kind::MusicVolume:
            m_trace.write(m_trace.event("volume").add("music", event.value));
            break;
        case Kind::Effect:
            m_trace.write(m_trace.event("effect")
                              .add("file", event.file)
                              .add("loop", event.loop)
                              .add("id", event.id));
            break;
        case Kind::EffectStop:
            withId("effect-stop");
            break;
        case Kind::EffectPause:
            withId("effect-pause");
            break;
        case Kind::EffectResume:
            withId("effect-resume");
            break;
        case Kind::EffectsStopAll:
            // The "spare" field appears only when some effects play on, and holds their ids.
            if (event.spared.empty()) {
                plain("effects-stop-all");
            } else {
                std::vector<std::string> ids;
                for (unsigned id : event.spared)
                    ids.push_back(std::to_string(id));
                m_trace.write(m_trace.event("effects-stop-all").addRaw("spare", jsonArray(ids)));
            }
            break;
        case Kind::EffectsPauseAll:
            plain("effects-pause-all");
            break;
        case Kind::EffectsResumeAll:
            plain("effects-resume-all");
            break;
        case Kind::EffectsVolume:
            m_trace.write(m_trace.event("volume").add("effects", event.value));
            break;
        // Named one by one with no default, so a compiler that checks switches over enums can
        // point out a kind added later.
        case Kind::MusicPreload:
        case Kind::MusicRewind:
        case Kind::EffectPreload:
        case Kind::EffectUnload:
            // Not outward events: nothing is heard.
            break;
    }
}

}  // namespace tuvrina::player
