/*
 * Drives the audio engine singleton from both sides: the tests call it as a game would, then read
 * back what it passed on and what state it holds. SetUp throws away the old engine, gives a new
 * one a backend that starts voices without sounding them, then hands it a recorder as listener.
 * The expectations mostly read that recorder, or the engine's own getters where it has them.
 * Requested sound names gather in FileUtils, a separate singleton, so they are cleared on their
 * own. The last test does without the fixture and cleans up by hand.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/AudioRecorder.h"
#include "storage/FileUtils.h"

namespace kiln {
namespace {

// The silent backend whose voices a test can end, as a one-shot ends when it has played.
class EndingBackend final : public NullAudioBackend {
public:
    // Only marks the voice. The engine is not told, so it can learn of the end only by asking
    // isActive.
    void end(VoiceId voice) { m_ended.insert(voice); }
    // Both conditions must hold: a voice the base class no longer counts as active stays inactive,
    // and an ended one reads as inactive even while the base class still counts it.
    bool isActive(VoiceId voice) const override {
        return NullAudioBackend::isActive(voice) && m_ended.count(voice) == 0;
    }

private:
    // Ids are added and never removed, so an ended voice stays ended for as long as this backend
    // lives.
    std::set<VoiceId> m_ended;
};

// The accessors ask for the singleton on each call instead of keeping a reference, so they follow
// whichever engine is current.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left an engine behind, with its ids and volumes; the first
        // audio() call below gets a new one.
        AudioEngine::destroyInstance();
        FileUtils::getInstance()->clearRequestedNames();
        audio().setBackend(std::make_unique<EndingBackend>());
        auto recorder = std::make_unique<AudioRecorder>(audio());
        // The pointer has to be taken before the move below, which leaves the unique_ptr empty.
        m_recorder = recorder.get();
        audio().setListener(std::move(recorder));
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        FileUtils::getInstance()->clearRequestedNames();
    }
    AudioEngine& audio() { return *AudioEngine::getInstance(); }
    const AudioRecorder& recorder() const { return *m_recorder; }
    // Usable only while an EndingBackend is installed: for a backend of another type backendAs
    // gives null, and the dereference would be invalid.
    EndingBackend& backend() { return *audio().backendAs<EndingBackend>(); }

    // Not owned: SetUp gives the recorder away to the engine, so this must not be used once the
    // engine has been destroyed.
    AudioRecorder* m_recorder = nullptr;
};

TEST_F(AudioEngineTest, RecordsEveryCallInOrderWithItsArguments) {
    audio().preloadBackgroundMusic("BGSOUND.m4a");
    audio().playBackgroundMusic("BGSOUND.m4a", true);
    audio().setBackgroundMusicVolume(10.0f);
    const unsigned click = audio().playEffect("Click.mp3");
    const unsigned loop = audio().playEffect("Dril.mp3", true);
    audio().pauseEffect(loop);
    audio().stopEffect(click);
    audio().stopAllEffects();
    audio().setEffectsVolume(0.0f);
    audio().stopBackgroundMusic(true);

    // Each row is call, file, loop flag, effect id and number; what a call does not use stays
    // false, 0 or 0.0. The playEffect rows carry the id that was returned to the caller, and
    // stopBackgroundMusic(true) records its flag as the number 1.0. Comparing whole vectors also
    // catches an extra, lost or reordered call.
    const std::vector<AudioCall> expected = {
        {"preloadMusic", "BGSOUND.m4a", false, 0, 0.0f},
        {"playMusic", "BGSOUND.m4a", true, 0, 0.0f},
        {"setMusicVolume", "", false, 0, 10.0f},
        {"playEffect", "Click.mp3", false, click, 0.0f},
        {"playEffect", "Dril.mp3", true, loop, 0.0f},
        {"pauseEffect", "", false, loop, 0.0f},
        {"stopEffect", "", false, click, 0.0f},
        {"stopAllEffects", "", false, 0, 0.0f},
        {"setEffectsVolume", "", false, 0, 0.0f},
        {"stopMusic", "", false, 0, 1.0f},
    };
    EXPECT_EQ(recorder().calls(), expected);
    // Goes through the member because recorder() hands out a const reference.
    m_recorder->clearCalls();
    EXPECT_TRUE(recorder().calls().empty());
}

// The same file is played twice on purpose: ids belong to a playing, not to a file name.
TEST_F(AudioEngineTest, EffectIdsAreDistinctAndNeverZero) {
    const unsigned a = audio().playEffect("btnpress.mp3");
    const unsigned b = audio().playEffect("btnpress.mp3");
    const unsigned c = audio().playEffect("other button.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    ASSERT_EQ(recorder().effects().size(), 3u);
    EXPECT_EQ(recorder().effects().at(c).file, "other button.mp3");
    EXPECT_TRUE(recorder().effects().at(c).loop);
    EXPECT_FALSE(recorder().effects().at(a).loop);
    // Ids keep counting across a backend change, so an old id cannot hit a new effect.
    audio().setBackend(std::make_unique<EndingBackend>());
    // The recorder is still the listener here, so the empty list shows that effects do not outlive
    // the backend that held their voices.
    EXPECT_TRUE(recorder().effects().empty());
    // The first id this engine gave out was a, so a counter that started over would return it
    // again here.
    EXPECT_NE(audio().playEffect("btnpress.mp3"), a);
}

TEST_F(AudioEngineTest, EffectStateFollowsPauseResumeAndStop) {
    const unsigned shower = audio().playEffect("Shower.mp3", true);
    const unsigned dryer = audio().playEffect("Dryer.mp3", true);
    const unsigned spray = audio().playEffect("Spray.mp3", true);
    audio().pauseEffect(dryer);
    EXPECT_TRUE(recorder().isEffectPlaying(shower));
    EXPECT_TRUE(recorder().isEffectPaused(dryer));
    EXPECT_FALSE(recorder().isEffectPlaying(dryer));
    audio().resumeEffect(dryer);
    EXPECT_TRUE(recorder().isEffectPlaying(dryer));
    // A stopped effect is neither playing nor paused, which sets it apart from the paused dryer
    // above.
    audio().stopEffect(shower);
    EXPECT_FALSE(recorder().isEffectPlaying(shower));
    EXPECT_FALSE(recorder().isEffectPaused(shower));
    // Unknown ids (0 is what a scene holds before its first sound) change nothing.
    audio().stopEffect(0);
    audio().pauseEffect(9999);
    // Dryer and spray are left, as only the shower was stopped.
    EXPECT_EQ(recorder().effects().size(), 2u);

    audio().pauseAllEffects();
    EXPECT_TRUE(recorder().isEffectPaused(dryer));
    EXPECT_TRUE(recorder().isEffectPaused(spray));
    audio().resumeAllEffects();
    EXPECT_TRUE(recorder().isEffectPlaying(dryer));
    EXPECT_TRUE(recorder().isEffectPlaying(spray));
    audio().stopAllEffects();
    EXPECT_TRUE(recorder().effects().empty());
}

TEST_F(AudioEngineTest, MusicStateFollowsTheCalls) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("BGSOUND.m4a", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(recorder().musicFile(), "BGSOUND.m4a");
    EXPECT_TRUE(recorder().isMusicLooping());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(recorder().isMusicPaused());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(recorder().isMusicPaused());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(recorder().isMusicPaused());
    // A plain stop keeps the music loaded, which is what lets the rewind below start it again.
    EXPECT_EQ(recorder().musicFile(), "BGSOUND.m4a");
    // Pausing stopped music does nothing; rewinding starts the loaded music again.
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(recorder().isMusicPaused());
    audio().rewindBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Passing true releases the music as well, so the rewind that follows has nothing to start.
    audio().stopBackgroundMusic(true);
    EXPECT_EQ(recorder().musicFile(), "");
    audio().rewindBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreKeptAsGiven) {
    // The game's "on" is 10.0 and its "off" 0: neither is clamped to a mixer's range.
    for (float volume : {10.0f, 0.0f, 0.35f, 250.0f}) {
        audio().setBackgroundMusicVolume(volume);
        audio().setEffectsVolume(volume);
        // Exact float comparison is right here, since the value is meant to come back without any
        // arithmetic done on it.
        EXPECT_EQ(audio().getBackgroundMusicVolume(), volume);
        EXPECT_EQ(audio().getEffectsVolume(), volume);
        EXPECT_EQ(recorder().musicVolume(), volume);
        EXPECT_EQ(recorder().effectsVolume(), volume);
    }
}

TEST_F(AudioEngineTest, PreloadAndUnloadTrackEffects) {
    audio().preloadEffect("Sneeze.m4a");
    audio().preloadEffect("Click.mp3");
    audio().unloadEffect("Sneeze.m4a");
    EXPECT_EQ(recorder().preloadedEffects(), std::set<std::string>{"Click.mp3"});
}

TEST_F(AudioEngineTest, SoundNamesAreRecordedAsRequestedAssets) {
    audio().playBackgroundMusic("BGSOUND.m4a", true);
    audio().playEffect("Click.mp3");
    audio().preloadEffect("tissue.mp3");
    audio().playEffect("Click.mp3");
    // Preloading counts as a request just as playing does. A name is listed once, at its first
    // request: four calls leave three names.
    EXPECT_EQ(FileUtils::getInstance()->requestedNames(),
              (std::vector<std::string>{"BGSOUND.m4a", "Click.mp3", "tissue.mp3"}));
}

TEST_F(AudioEngineTest, FinishedEffectsLeaveTheState) {
    const unsigned once = audio().playEffect("Click.mp3");
    // The map is keyed by the engine's effect id, while the backend knows only its own voice id,
    // so the voice has to be looked up before it can be ended.
    backend().end(recorder().effects().at(once).voice);
    // No engine call comes between the end and this query, so the state must be brought up to date
    // when it is read.
    EXPECT_FALSE(recorder().isEffectPlaying(once));
    EXPECT_TRUE(recorder().effects().empty());
}

// A backend that cannot play anything: the caller gets the "no effect" id.
class RefusingBackend final : public AudioBackend {
public:
    void preload(const std::string&) override {}
    void unload(const std::string&) override {}
    // Voice id 0 means that nothing was started; the engine must turn it into effect id 0 and keep
    // no entry for it.
    VoiceId start(VoiceGroup, const std::string&, bool, float) override { return 0; }
    void stop(VoiceId) override {}
    void pause(VoiceId) override {}
    void resume(VoiceId) override {}
    void setGain(VoiceId, float) override {}
    bool isActive(VoiceId) const override { return false; }
};

TEST_F(AudioEngineTest, UnplayableEffectGivesIdZero) {
    audio().setBackend(std::make_unique<RefusingBackend>());
    EXPECT_EQ(audio().playEffect("missing.mp3"), 0u);
    EXPECT_TRUE(recorder().effects().empty());
    audio().playBackgroundMusic("missing.m4a", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Asking for the wrong backend type gives null, not a bad cast.
    EXPECT_EQ(audio().backendAs<EndingBackend>(), nullptr);
}

// Runs without the fixture, so there is neither a recorder nor a chosen backend, and the engine
// has to answer from its own state.
TEST(AudioEngine, DefaultsToASilentBackendAndKeepsItsState) {
    AudioEngine::destroyInstance();
    AudioEngine& audio = *AudioEngine::getInstance();
    EXPECT_NE(audio.backendAs<NullAudioBackend>(), nullptr);
    // The state is the engine's: the silent backend's music sounds until it is stopped.
    audio.playBackgroundMusic("BGSOUND.m4a", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(audio.playEffect("Click.mp3"), 0u);
    audio.setBackgroundMusicVolume(10.0f);
    audio.setEffectsVolume(0.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 10.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    // Null is a valid argument: it puts a silent backend in place, so the engine is never left
    // without one.
    audio.setBackend(nullptr);
    EXPECT_NE(audio.backendAs<NullAudioBackend>(), nullptr);
    // No TearDown runs for a plain TEST, so the singletons are reset here for the tests that
    // follow. The audio reference is dead from this point on.
    AudioEngine::destroyInstance();
    FileUtils::getInstance()->clearRequestedNames();
}

}  // namespace
}  // namespace kiln
