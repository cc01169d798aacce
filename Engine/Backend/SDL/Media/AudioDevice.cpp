/*
 * Runs the mixer and the table of channels that sources play on. A sound goes from LoadClip or
 * MakePcmClip to StartVoice, which claims a slot, sets its volume and starts the mixer channel
 * with the same index. When a channel ends, the mixer's hook queues its number and generation, and
 * Update later frees the slot and tells the owner on the main thread. The slots belong to the main
 * thread; the audio thread shares the queue, the generation counters and the limiter. Open must
 * come before mixing, and PrepareClip, LoadClip and MakePcmClip call it themselves when the device
 * is closed.
 */
#include "Engine/Backend/SDL/Media/AudioDevice.h"

#include "Engine/Backend/SDL/Audio/MasterLimiter.h"
#include "Engine/Backend/SDL/Media/AudioDeviceImpl.h"
#include "Engine/Backend/SDL/Media/AudioSourceCore.h"
#include "Engine/Core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace Engine::Backend {

namespace {

// SDL_mixer's channel-finished hook has no user pointer.
std::atomic<AudioDevice::Impl*> activeImpl{nullptr};

// Runs on the audio thread (or inside Mix_HaltChannel on the main thread): queue only.
void OnMixerChannelFinished(int channel) {
    // Reads the pointer once, so the null check and the uses below see the same value even if
    // Close clears it meanwhile.
    AudioDevice::Impl* impl = activeImpl.load();
    if (impl == nullptr || channel < 0 || channel >= AudioDevice::Impl::MaxChannels) {
        return;
    }
    std::lock_guard lock(impl->queueMutex);
    // Records the generation at the moment of the finish. If channel 3 ends at generation 7 and
    // the main thread frees it before Update runs, the counter is 8 by then and the report {3, 7}
    // is skipped.
    impl->finishedQueue.push_back({channel, impl->generations[channel].load()});
}

// Runs on the audio thread after every channel is summed: the mix is float, so a sum past full scale
// is still whole here and the limiter brings it back before the card sees it.
void LimitMasterOutput(void* limiter, Uint8* stream, int len) {
    // `len` counts bytes, while the limiter takes a number of floats over all output channels:
    // 4096 bytes are 1024 floats, or 512 stereo frames.
    static_cast<MasterLimiter*>(limiter)->Process(reinterpret_cast<float*>(stream),
                                                  static_cast<std::size_t>(len) / sizeof(float));
}

// Maps 0..1 onto the mixer's integer scale of 0..128, so 0.5 gives 64. The clamp also catches
// products above 1, which a one-shot scale greater than 1 can produce.
int ToMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// With neither a sound card nor a sound server, probing the ALSA driver makes libasound print its
// own complaints; such a machine goes straight to the silent driver (with our one warning line).
bool NoSoundOutput() {
    if (SDL_getenv("SDL_AUDIODRIVER") != nullptr)
        return false; // the user or a test chose
    // The error_code overloads keep a failed lookup from throwing; such a path counts as absent.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec) || SDL_getenv("PULSE_SERVER") != nullptr)
        return false;
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    return true;
}

// On failure `error` holds the reason and the audio subsystem is shut down again, so Open can call
// this a second time with another driver selected.
bool OpenMixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    // Float samples: the channels' sum keeps its headroom until the limiter at the end of the mix;
    // SDL converts to whatever the card takes.
    if (Mix_OpenAudio(AudioDevice::MixRate, AUDIO_F32SYS, 2, 512) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL_mixer marks a paused channel with the tick count of the pause, and 0 means "not paused":
    // a pause in SDL's first millisecond would be lost and the sound would play on. Opening the
    // dummy driver takes well under a millisecond, so wait for the clock to leave 0.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    return true;
}

} // namespace

// The counters sit in an array of the full MaxChannels size because the audio thread reads them
// without a lock; growing it like `slots` would move them under that thread. The loop gives each
// counter a defined starting value.
AudioDevice::Impl::Impl() : generations(new std::atomic<std::uint32_t>[MaxChannels]) {
    for (int i = 0; i < MaxChannels; ++i) {
        generations[i] = 0;
    }
    finishedQueue.reserve(64);
}

// Sources use -1 for "no channel", so a null result here lets them pass their index on unchecked.
AudioDevice::Impl::Slot* AudioDevice::Impl::SlotOf(int channel) {
    if (channel < 0 || channel >= static_cast<int>(slots.size())) {
        return nullptr;
    }
    return &slots[static_cast<std::size_t>(channel)];
}

// Finds an unowned, silent channel or doubles the table: 32, 64, 128, 256, 512, then -1. A sound
// that has ended keeps its owner until Update handles the report, so its channel is not handed out
// before that.
int AudioDevice::Impl::FindFreeChannel() {
    for (int ch = 0; ch < static_cast<int>(slots.size()); ++ch) {
        if (slots[static_cast<std::size_t>(ch)].owner == nullptr && Mix_Playing(ch) == 0) {
            return ch;
        }
    }
    const int count = static_cast<int>(slots.size());
    if (count >= MaxChannels) {
        return -1;
    }
    const int grown = std::min(count * 2, MaxChannels);
    // The mixer's channels and `slots` grow together because one index addresses both. `count`,
    // the old size, is the first of the new channels.
    Mix_AllocateChannels(grown);
    slots.resize(static_cast<std::size_t>(grown));
    return count;
}

// Returns the channel, or -1 when nothing was started: device off, no clip, a clip without
// samples, no free channel, or a refusal by the mixer. No slot is claimed in those cases.
int AudioDevice::Impl::StartVoice(AudioSourceCore* owner, const AudioClipPtr& clip, bool loops, float volume,
                                  float scale) {
    if (!IsMixing() || !clip || clip->NativeChunk() == nullptr) {
        return -1;
    }
    const int channel = FindFreeChannel();
    if (channel < 0) {
        if (!warnedNoChannel) {
            warnedNoChannel = true;
            Log::Warning("Audio: all " + std::to_string(MaxChannels) + " channels busy, dropping " +
                         clip->Path());
        }
        return -1;
    }
    // A mixer channel keeps the volume of its previous sound, so the new one is set before
    // playback begins.
    Mix_Volume(channel, ToMixerVolume(volume * scale));
    if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(clip->NativeChunk()), loops ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play " + clip->Path() + ": " + Mix_GetError());
        return -1;
    }
    // The reference is taken after FindFreeChannel, which may resize `slots` and move its
    // elements. Filling the slot after playback has started is fine even for a very short clip:
    // the finish hook reads the generation, not the slot, and Update runs on this same thread.
    Slot& slot = slots[static_cast<std::size_t>(channel)];
    slot = Slot{};
    slot.owner = owner;
    slot.clip = clip;
    slot.scale = scale;
    slot.mixerLoops = loops;
    slot.startTicks = SDL_GetTicks();
    return channel;
}

void AudioDevice::Impl::FreeSlot(int channel) {
    if (Slot* slot = SlotOf(channel)) {
        *slot = Slot{};
        // Makes reports already queued for this channel stale, so they cannot end the next sound
        // that uses it.
        generations[channel].fetch_add(1);
    }
}

void AudioDevice::Impl::HaltVoice(int channel) {
    if (SlotOf(channel) == nullptr) {
        return;
    }
    // Halting comes first: it runs the finish hook, which queues the old generation, and FreeSlot
    // then outdates that report. In the reverse order the report would carry the new generation
    // and could end a later sound on this channel. The slot's clip reference also lasts until the
    // mixer has stopped reading.
    Mix_HaltChannel(channel);
    FreeSlot(channel);
}

void AudioDevice::Impl::PauseVoice(int channel) {
    Slot* slot = SlotOf(channel);
    // A second pause must not move `pausedAt`, or the time already spent paused would count as
    // playing time.
    if (slot == nullptr || slot->paused) {
        return;
    }
    Mix_Pause(channel);
    slot->paused = true;
    slot->pausedAt = SDL_GetTicks();
}

void AudioDevice::Impl::ResumeVoice(int channel) {
    Slot* slot = SlotOf(channel);
    if (slot == nullptr || !slot->paused) {
        return;
    }
    Mix_Resume(channel);
    slot->paused = false;
    slot->pausedTotal += SDL_GetTicks() - slot->pausedAt;
}

void AudioDevice::Impl::SetVoiceVolume(int channel, float volume) {
    if (Slot* slot = SlotOf(channel)) {
        Mix_Volume(channel, ToMixerVolume(volume * slot->scale));
    }
}

// Wall time since the start minus all pauses, counted over all passes of a loop. Started at 1000,
// with 200 ms of earlier pauses, paused at 2000 and asked at 2500: 2500 - 1000 - 200 - 500 = 800
// ms. The unsigned subtraction stays right across a wrap of the tick counter.
double AudioDevice::Impl::VoicePositionMs(const Slot& slot) const {
    const std::uint32_t now = SDL_GetTicks();
    const std::uint32_t pausedNow = slot.paused ? now - slot.pausedAt : 0;
    return static_cast<double>(now - slot.startTicks - slot.pausedTotal - pausedNow);
}

void AudioDevice::Impl::EndLoopAfterPass(int channel) {
    Slot* slot = SlotOf(channel);
    if (slot == nullptr) {
        return;
    }
    slot->loopAfterFinish = false;
    // A clip started to play once ends by itself, so clearing the restart flag was enough.
    if (!slot->mixerLoops || !slot->clip) {
        return;
    }
    // SDL_mixer cannot change a playing channel's loop count; ending it at the pass boundary is the
    // same to the ear. The mixer shifts the deadline by any pause that follows.
    const double lengthMs = slot->clip->Length() * 1000.0;
    if (lengthMs <= 0) {
        HaltVoice(channel);
        return;
    }
    // With a 2000 ms clip at position 4500, the current pass is 500 ms in and 1500 ms remain. The
    // result is kept at 1 or more because 0 would cancel the deadline instead of setting one.
    const double remaining = lengthMs - std::fmod(VoicePositionMs(*slot), lengthMs);
    Mix_ExpireChannel(channel, std::max(1, static_cast<int>(std::ceil(remaining))));
}

void AudioDevice::Impl::KeepLooping(int channel) {
    Slot* slot = SlotOf(channel);
    if (slot == nullptr) {
        return;
    }
    if (slot->mixerLoops) {
        Mix_ExpireChannel(channel, 0); // cancels a pending end of the loop
    } else {
        // The mixer will end this channel after its single pass; Update sees the flag and starts
        // the clip again through the owner.
        slot->loopAfterFinish = true;
    }
}

AudioDevice& AudioDevice::Instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::AudioDevice() : impl(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() {
    if (impl->mode != Mode::Closed) {
        Close();
    }
}

// Tries the real output first, then the dummy driver, and settles on Off if that fails too. Until
// Close, further calls just report whether the mode is Sound.
bool AudioDevice::Open() {
    if (impl->mode != Mode::Closed) {
        return impl->mode == Mode::Sound;
    }
    std::string error;
    const bool nothingToOpen = NoSoundOutput();
    if (nothingToOpen)
        error = "no sound card or sound server found";
    if (!nothingToOpen && OpenMixer(error)) {
        impl->mode = Mode::Sound;
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver != nullptr && std::string_view(driver) == "dummy") {
            impl->mode = Mode::Silent; // asked for explicitly (headless runs, tests)
        }
    } else {
        // No device: SDL's dummy driver consumes sound in real time, so clips still start and end.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        const bool dummy = OpenMixer(dummyError);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        impl->mode = dummy ? Mode::Silent : Mode::Off;
        Log::Warning("Audio: no sound device (" + error + "), running silently" +
                     (dummy ? std::string() : " without timing (" + dummyError + ")"));
    }
    if (!impl->IsMixing()) {
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Uint16 format = 0;
    // Asks what was really opened, since the rate and channel count may differ from those
    // requested. Clip lengths and the limiter depend on these values.
    Mix_QuerySpec(&impl->frequency, &format, &impl->mixerChannels);
    impl->bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    impl->floatMix = SDL_AUDIO_ISFLOAT(format) && impl->bytesPerSample == 4;
    if (impl->floatMix) {
        // The limiter is configured before it is hooked in, because the audio thread may call it
        // at once.
        impl->limiter.Configure(impl->frequency, impl->mixerChannels);
        Mix_SetPostMix(&LimitMasterOutput, &impl->limiter);
    } else {
        Log::Warning("Audio: the mixer did not take float samples; loud moments may clip");
    }
    impl->slots.assign(static_cast<std::size_t>(Impl::InitialChannels), Impl::Slot{});
    Mix_AllocateChannels(Impl::InitialChannels);
    // Set before the hook is registered, so the first finished channel already finds its target.
    activeImpl = impl.get();
    Mix_ChannelFinished(&OnMixerChannelFinished);
    return impl->mode == Mode::Sound;
}

// Voices stop first, while the mixer is still open. HaltVoice does not notify the owners, so the
// sources are then told to forget their channels. The cache is emptied before the mixer closes,
// and the hooks are removed before the state they use is torn down. In Off mode the mixer steps
// are skipped.
void AudioDevice::Close() {
    if (impl->mode == Mode::Closed) {
        return;
    }
    for (int ch = 0; ch < static_cast<int>(impl->slots.size()); ++ch) {
        if (impl->slots[static_cast<std::size_t>(ch)].owner != nullptr) {
            impl->HaltVoice(ch);
        }
    }
    for (AudioSourceCore* source : impl->sources) {
        source->OnDeviceClosed();
    }
    impl->clips.clear();
    impl->preloader.Stop();
    if (impl->IsMixing()) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        activeImpl = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    {
        // Reports left from this session must not reach the slots of a later Open. The generation
        // counters are kept, not reset.
        std::lock_guard lock(impl->queueMutex);
        impl->finishedQueue.clear();
    }
    impl->slots.clear();
    impl->pausedAll = false;
    impl->mode = Mode::Closed;
}

AudioDevice::Mode AudioDevice::GetMode() const {
    return impl->mode;
}
int AudioDevice::Frequency() const {
    return impl->frequency;
}
int AudioDevice::ChannelCount() const {
    return static_cast<int>(impl->slots.size());
}

bool AudioDevice::CheckClipFile(const std::string& path, bool& known, double& length, std::string& error) {
    known = false;
    length = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "audio clip " + path + ": no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    // A file shorter than the buffer gives a shorter view, and the size checks below rely on that.
    const std::string_view bytes(head, static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    // Not an Ogg file: the result is true with `known` still false, which leaves the verdict to a
    // real decode.
    if (bytes.substr(0, 4) != "OggS")
        return true;
    known = true;
    // Reads `n` bytes, lowest first, whatever the machine's byte order: 22 56 00 00 in hex becomes
    // 0x5622, or 22050.
    auto little = [](std::string_view b, std::size_t at, std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + k])) << (8 * k);
        return v;
    };
    // The first page holds the Vorbis identification packet (after its segment table): the rate is
    // its 13th to 16th bytes.
    const std::size_t segments = bytes.size() > 26 ? static_cast<unsigned char>(bytes[26]) : 0;
    // With one segment the packet starts at byte 28 and the rate is at 40 to 43, so at least 44
    // bytes are needed. The size test comes first because substr throws when its start lies past
    // the end.
    const std::size_t packet = 27 + segments;
    if (bytes.size() < packet + 16 || bytes.substr(packet, 7) != "\x01vorbis") {
        error = "audio clip " + path + ": an Ogg file without a Vorbis stream";
        return false;
    }
    const std::uint64_t rate = little(bytes, packet + 12, 4);
    // The last page's granule position is the stream's length in samples.
    in.clear();
    // The stream state was cleared first because a file shorter than `head` leaves it failed, and
    // the seek would then do nothing.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An Ogg page is at most 65307 bytes, so this much from the end reaches the header of a last
    // page that closes the file.
    const std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(end.data(), tail);
    const std::size_t last = end.rfind("OggS");
    if (rate == 0 || !in || last == std::string::npos || last + 14 > end.size()) {
        error = "audio clip " + path + ": a broken Ogg file (no last page)";
        return false;
    }
    const std::uint64_t samples = little(end, last + 6, 8);
    // For example, 44100 samples at a rate of 22050 give 2 seconds.
    length = static_cast<double>(samples) / static_cast<double>(rate);
    return true;
}

void AudioDevice::PrepareClip(const std::string& path) {
    if (impl->mode == Mode::Closed) {
        Open();
    }
    if (impl->IsMixing() && !impl->clips.count(path))
        impl->preloader.Request(path);
}

AudioClipPtr AudioDevice::LoadClip(const std::string& path, std::string& error) {
    if (impl->mode == Mode::Closed) {
        Open();
    }
    // The cache is asked before the disk, so a loaded clip stays available even if its file has
    // gone. Failures are not cached, and the next call tries again.
    if (const auto found = impl->clips.find(path); found != impl->clips.end()) {
        return found->second;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "audio clip " + path + ": no such file";
        return nullptr;
    }
    AudioClipPtr clip;
    if (impl->IsMixing()) {
        Mix_Chunk* chunk = nullptr;
        std::string decodeError;
        // False means the preloader has nothing for this path, so it is decoded here. True with a
        // null chunk is a failed decode, reported without a second attempt.
        if (!impl->preloader.Take(path, chunk, decodeError)) {
            chunk = Mix_LoadWAV(path.c_str());
            if (chunk == nullptr)
                decodeError = Mix_GetError();
        }
        if (chunk == nullptr) {
            error = "audio clip " + path + ": cannot decode: " + decodeError;
            return nullptr;
        }
        const double bytesPerSecond =
            static_cast<double>(impl->frequency) * impl->mixerChannels * impl->bytesPerSample;
        // The chunk is already in the mixer's format, so its byte count gives the time: at 22050
        // Hz, stereo float, a second takes 176400 bytes and 352800 bytes last 2 seconds.
        const double length = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0.0;
        // The constructor is private to AudioClip and its friend AudioDevice, so make_shared could
        // not call it.
        clip.reset(new AudioClip(path, chunk, length));
    } else {
        clip.reset(new AudioClip(path, nullptr, 0.0));
    }
    impl->clips.emplace(path, clip);
    return clip;
}

AudioClipPtr AudioDevice::MakePcmClip(const std::string& name,
                                      std::shared_ptr<const std::vector<std::int16_t>> pcm,
                                      std::size_t firstFrame, std::string& error) {
    if (impl->mode == Mode::Closed) {
        Open();
    }
    const std::size_t channels = static_cast<std::size_t>(std::max(1, impl->mixerChannels));
    const std::size_t total = pcm ? pcm->size() : 0;
    // Frames become samples here: frame 100 in stereo is sample 200. A start past the end is cut
    // to the end and leaves an empty clip.
    const std::size_t first = std::min(total, firstFrame * channels);
    const double length = impl->frequency > 0 ? static_cast<double>(total - first) /
                                                    (static_cast<double>(impl->frequency) * channels)
                                              : 0.0;
    AudioClipPtr clip;
    if (!impl->IsMixing()) {
        clip.reset(new AudioClip(name, nullptr, length));
        return clip;
    }
    std::shared_ptr<const void> kept;
    Uint8* bytes = nullptr;
    std::size_t byteCount = 0;
    if (impl->floatMix) {
        // The mixer's own format, converted once per start (a film's sound starts once, and again
        // only when it drifted).
        auto converted = std::make_shared<std::vector<float>>(total - first);
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5, so the result stays within -1 up
        // to just below 1.
        std::transform(pcm->begin() + static_cast<std::ptrdiff_t>(first), pcm->end(), converted->begin(),
                       [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
        // Moving the shared pointer into `kept` below does not move the vector's buffer, so this
        // address stays valid.
        bytes = reinterpret_cast<Uint8*>(converted->data());
        byteCount = converted->size() * sizeof(float);
        kept = std::move(converted);
    } else if (impl->bytesPerSample == 2) {
        bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->data() + first));
        byteCount = (total - first) * sizeof(std::int16_t);
        kept = std::move(pcm);
    } else {
        error = "audio clip " + name + ": the mixer takes neither float nor 16-bit samples";
        return nullptr;
    }
    // The mixer neither copies nor owns these bytes. The clip therefore holds `kept` for as long
    // as the chunk exists.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(byteCount));
    if (chunk == nullptr) {
        error = "audio clip " + name + ": " + Mix_GetError();
        return nullptr;
    }
    clip.reset(new AudioClip(name, chunk, length));
    clip->samples = std::move(kept);
    return clip;
}

int AudioDevice::OutputChannels() const {
    return impl->mixerChannels;
}

bool AudioDevice::MixesFloat() const {
    return impl->floatMix;
}

// The chunk is freed in the body, before the members go, so samples it points into outlive it. A
// playing voice's slot holds a reference, so this does not run under a sounding clip.
AudioClip::~AudioClip() {
    if (chunk != nullptr) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    }
}

// Clips still referenced by a source or a playing slot live on; loading such a path again creates
// a separate clip.
void AudioDevice::ClearClipCache() {
    impl->clips.clear();
}

void AudioDevice::Update() {
    std::vector<Impl::Finished> finished;
    {
        // The lock covers just the swap. The finish hook takes the same mutex from inside the
        // mixer, so calling the mixer while holding it could deadlock.
        std::lock_guard lock(impl->queueMutex);
        finished.swap(impl->finishedQueue);
    }
    for (const Impl::Finished& f : finished) {
        Impl::Slot* slot = impl->SlotOf(f.channel);
        if (slot == nullptr || slot->owner == nullptr ||
            impl->generations[f.channel].load() != f.generation) {
            continue; // a sound the main thread already stopped
        }
        // Owner and flag are copied out because FreeSlot wipes the slot. The owner then forgets
        // the channel before Play, which may get the same index back; the other order would erase
        // the restarted sound's channel.
        AudioSourceCore* owner = slot->owner;
        const bool restartLooping = slot->loopAfterFinish;
        impl->FreeSlot(f.channel);
        owner->OnChannelFinished(f.channel);
        if (restartLooping && owner->Loop()) {
            owner->Play();
        }
    }
}

void AudioDevice::PauseAll() {
    for (AudioSourceCore* source : impl->sources) {
        // Sources that are paused already are not marked, which is how ResumeAll knows to leave
        // them alone. The flag does not hold back sounds started later.
        if (!source->pausedByDevice && source->IsSounding()) {
            source->Pause();
            source->pausedByDevice = true;
        }
    }
    impl->pausedAll = true;
}

void AudioDevice::ResumeAll() {
    for (AudioSourceCore* source : impl->sources) {
        if (source->pausedByDevice) {
            source->pausedByDevice = false;
            source->UnPause();
        }
    }
    impl->pausedAll = false;
}

bool AudioDevice::IsPausedAll() const {
    return impl->pausedAll;
}

} // namespace Engine::Backend
