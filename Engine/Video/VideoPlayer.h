#pragma once
// The engine's video player on a scene object: plays a local MP4 (H.264) or WebM file into
// `targetTexture`, which a raw image shows. Opening and decoding run off the main thread; nothing
// here waits for them. A file that cannot be prepared writes one error line naming the file, fires
// errorReceived and leaves the texture empty.
//
// Designer fields: clip (a video asset name, "Video/Intro"), url (a file path, used when clip is
// empty), targetImage (a raw image of the same file that shows the video), playOnAwake, isLooping.
// The clock starts with the first decoded picture and runs on real time, so a clip plays on while
// the game's time scale is 0. In fixed-step runs (headless, tests) Play and each frame wait, bounded,
// for the pictures due by then, so the film shows from the frame that starts it and a replay shows
// the same picture at the same frame.

#include "Engine/Core/Callback.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/RawImage.h"

#include <memory>
#include <string>

namespace Engine {

class VideoPlayback;

class VideoPlayer : public Component {
public:
    std::string clip;
    std::string url;
    Ref<UI::RawImage> targetImage;
    // Plays whenever the player becomes active and has a source.
    bool playOnAwake = true;
    // At the end, start again from the beginning (loopPointReached still fires).
    bool isLooping = false;
    // Filled with each new picture (its serial bumped); emptied by Stop and by a new source. Shared
    // with targetImage, and with any raw image a caller gives it to.
    std::shared_ptr<Texture> targetTexture;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> loopPointReached; // the clip played to its end
    Event<VideoPlayer*, std::string> errorReceived;

    VideoPlayer();
    ~VideoPlayer() override;

    // A file path, or a video asset name under the content folder. Either stops what plays.
    void SetSource(std::string path);
    void SetClip(std::string assetName);
    // The file the player opens: the clip's file when a clip is set, else url.
    std::string SourcePath() const;

    // Starts opening the clip; IsPrepared() turns true once its size and length are known.
    void Prepare();
    bool IsPrepared() const;
    // The clip could not be opened or prepared (reported as an error on the next update).
    bool PrepareFailed() const;
    // Plays from the current time (preparing first when needed); after the end, from the start.
    void Play();
    void Pause();
    // Ends playback, empties the texture and rewinds.
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const;

    // Known once prepared, 0 before.
    double Length() const;
    int Width() const;
    int Height() const;
    double Time() const;

    static void Describe(Fields<VideoPlayer>& f);
    std::string_view TypeName() const override { return "VideoPlayer"; }

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static bool FixedStepRun();
    VideoPlayback& Playback();
    // Hands the source to the decoder if it changed; false (reported) when there is none to play.
    bool Bind();
    void Report(const std::string& error);
    void ClearTexture();
    void ShowOnTargetImage();

    std::unique_ptr<VideoPlayback> playback;
    std::string boundPath;
    bool bound = false;
    bool failed = false;
    bool preparedReported = false;
};

} // namespace Engine
