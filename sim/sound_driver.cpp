// The sound driver, the kit's operations under it, and voice file playback.
#include "sim/sound_driver.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "platform/basic.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "core/support.h"

std::vector<uint8_t> DRIVER_IMAGE(2);
std::span<const uint8_t> DRIVER_SEGMENT;
int16_t DRIVER_LOADED = 0;
int16_t DRIVER_ACTIVE = 0;
int16_t AUDIO_CAPS = 0;
std::vector<uint8_t> SOUND_BUFFER(2);
int32_t VOC_SIZE = 0;
int32_t VOC_POS = 0;
int16_t MORE_BLOCKS = 0;
int16_t PLAY_BITS = 0, PLAY_CHANNELS = 0, PLAY_FORMAT = 0;
SoundBlock SOUND_BLOCK;
int16_t PLAY_STATUS = 0;

namespace {

// ---- The kit ------------------------------------------------------------------

// What a driver image carries at byte 3.
constexpr std::string_view KIT_SIGNATURE = "SOUNDKIT";
constexpr size_t KIT_SIGNATURE_AT = 3;
// The card plays all four modes: bit m for mode m.
constexpr int16_t CARD_MODES = 0x000F;

struct Kit {
    bool active = false;
    int16_t mode = PLAY_8BIT_MONO;
    int16_t* status = nullptr; // the status word of the block playing
};
Kit kit;

void clear_status()
{
    if (kit.status)
        *kit.status = 0;
    kit.status = nullptr;
}

// ---- The module -----------------------------------------------------------------

constexpr std::string_view VOC_SIGNATURE = "CREATIVE VOICE FILE\x1A";
constexpr size_t VOC_SIGNATURE_BYTES = 20;
constexpr int32_t FIRST_BLOCK_OFFSET_AT = 20;

// The file being played, for messages.
std::string voc_name;
// LOADNEXTBLOCK left a block in SOUND_BLOCK that may be started.
bool block_ready = false;
// DigPlay2 started the block last prepared.
bool block_started = false;

// The message at text row 1, column 1.
void print_at_top(const std::string& text)
{
    gfx::locate(1, 1);
    gfx::print(text);
}

// A number as PRINT writes it: sign blank or minus, digits, trailing blank.
std::string printed(int v) { return basic::STR(v) + " "; }

uint32_t le(const std::vector<uint8_t>& b, int32_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(b[size_t(at) + size_t(i)]) << (8 * i);
    return v;
}

// The bytes of the buffer that belong to the file.
int32_t file_end() { return std::min<int32_t>(VOC_SIZE, int32_t(SOUND_BUFFER.size())); }

// A block that does not fit the file is abandoned with the rest of it.
void abandon_damaged(int32_t at)
{
    gfx::print(voc_name + " is damaged at byte" + printed(at));
    VOC_POS = VOC_SIZE;
}

int16_t play_mode()
{
    if (PLAY_BITS == 8)
        return PLAY_CHANNELS == 2 ? PLAY_8BIT_STEREO : PLAY_8BIT_MONO;
    if (PLAY_BITS == 16)
        return PLAY_CHANNELS == 2 ? PLAY_16BIT_STEREO : PLAY_16BIT_MONO;
    return PLAY_8BIT_MONO;
}

// Hands the samples at byte start (length bytes) of the block at VOC_POS
// (length field block_length) to the driver.
void play_block(int32_t start, int32_t length, int32_t block_length, uint32_t rate)
{
    SOUND_BLOCK.samples = SOUND_BUFFER.data();
    SOUND_BLOCK.count = uint16_t(length & 0xFFFF);
    SOUND_BLOCK.status = &PLAY_STATUS;
    SOUND_BLOCK.rate = uint16_t(rate & 0xFFFF);
    // The samples move to the buffer's start over the header and the blocks
    // already played; the source lies above the destination.
    const auto count = uint16_t(length & 0xFFFF);
    MEMCOPY(std::span<const uint8_t>(SOUND_BUFFER).subspan(size_t(start), count),
            std::span<uint8_t>(SOUND_BUFFER).first(count), count);
    VOC_POS += block_length + 4;
    const int16_t mode = play_mode();
    if (SetPlayMode(mode) == 0) {
        print_at_top("Sound file mode" + printed(mode) + " not supported");
        VOC_POS = VOC_SIZE;
    } else {
        block_ready = true;
    }
    MassageAudio(SOUND_BLOCK);
}

} // namespace

// ---- The kit ------------------------------------------------------------------

int16_t InitDP(std::span<const uint8_t> driver)
{
    clear_status();
    kit = Kit{};
    if (driver.size() < KIT_SIGNATURE_AT + KIT_SIGNATURE.size() ||
        !std::equal(KIT_SIGNATURE.begin(), KIT_SIGNATURE.end(), driver.begin() + KIT_SIGNATURE_AT))
        return 0;
    if (!platform::sound::available())
        return 0;
    platform::sound::stop();
    kit.active = true;
    return 1;
}

void DeInitDP(std::span<const uint8_t>)
{
    if (kit.active)
        platform::sound::stop();
    clear_status();
    kit = Kit{};
}

int16_t AudioCapabilities() { return kit.active ? CARD_MODES : 0; }

int16_t SetPlayMode(int16_t mode)
{
    if (!kit.active || mode < PLAY_8BIT_MONO || mode > PLAY_16BIT_STEREO || (CARD_MODES & (1 << mode)) == 0)
        return 0;
    kit.mode = mode;
    return 1;
}

void MassageAudio(SoundBlock& block)
{
    if (!block.samples)
        return;
    // Bytes of one frame in the current mode, and how to read its level.
    const bool wide = kit.mode == PLAY_16BIT_MONO || kit.mode == PLAY_16BIT_STEREO;
    const int channels = kit.mode == PLAY_8BIT_STEREO || kit.mode == PLAY_16BIT_STEREO ? 2 : 1;
    const size_t frame = size_t(channels) * (wide ? 2 : 1);
    if (frame == 1)
        return;
    uint8_t* s = block.samples;
    const size_t frames = block.count / frame;
    // Each frame becomes one unsigned byte at or below its own position.
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uint8_t* p = s + i * frame + size_t(c) * (wide ? 2 : 1);
            sum += wide ? (int(int16_t(uint16_t(p[0] | (p[1] << 8)))) + 32768) >> 8 : int(p[0]);
        }
        s[i] = uint8_t(sum / channels);
    }
    block.count = uint16_t(frames);
}

int16_t DigPlay2(SoundBlock& block)
{
    if (!kit.active)
        return 0;
    clear_status();
    const bool playing = platform::sound::play_pcm8(block.samples, block.count, block.rate);
    if (playing && block.status) {
        kit.status = block.status;
        *kit.status = 1;
    }
    return playing ? 1 : 0;
}

int16_t AudioPendingStatus()
{
    if (!kit.active)
        return 0;
    if (platform::sound::pending() != 0)
        return 1;
    clear_status();
    return 0;
}

void StopSound()
{
    if (kit.active)
        platform::sound::stop();
    clear_status();
    MORE_BLOCKS = 0;
}

// ---- The module -----------------------------------------------------------------

void INITIALIZESOUNDBLASTER(int16_t& enable, int16_t& caps)
{
    if (LOADDIGPAK("soundrv.com") != -1) {
        int16_t flag = 0;
        UNLOADDIGPAK(flag);
        enable = 0;
    } else if (INITDIGPAK() != -1) {
        print_at_top("Failed to initialize Sound Driver");
        enable = 0; // the image stays loaded
    }
    if (enable != 0) {
        AUDIO_CAPS = AudioCapabilities();
        caps = AUDIO_CAPS;
    }
}

int16_t LOADDIGPAK(const std::string& name)
{
    if (DRIVER_LOADED != 0)
        return 0;
    DRIVER_SEGMENT = LOADDRV(name);
    if (!DRIVER_SEGMENT.empty())
        DRIVER_LOADED = -1;
    return DRIVER_LOADED;
}

std::span<const uint8_t> LOADDRV(const std::string& name)
{
    if (FILEEXIST(name) == 0) {
        gfx::print("Couldn't find sound driver;");
        gfx::print("run SETD.EXE to fix.");
        gfx::print("Press any key to continue.");
        // Bounded, so that a run nobody watches (a headless flight) goes on.
        platform::wait_key_timeout(10.0);
        return {};
    }
    const int32_t size = GETLOF(name);
    // One segment holds the image; what lies past it is never read.
    const int64_t held = std::clamp<int64_t>(size, 1, SOUND_FILE_MAX + 1);
    DRIVER_IMAGE.assign(size_t((held + 1) / 2 * 2), 0);
    int16_t status = 0;
    DISKTOMEM(status, name, DRIVER_IMAGE, size, 0, 0);
    return DRIVER_IMAGE;
}

int16_t INITDIGPAK()
{
    DRIVER_ACTIVE = 0;
    if (DRIVER_LOADED != 0)
        DRIVER_ACTIVE = InitDP(DRIVER_SEGMENT) != 0 ? -1 : 0;
    return DRIVER_ACTIVE;
}

int16_t DEINITDIGPAK()
{
    if (DRIVER_ACTIVE == 0)
        return 0;
    DeInitDP(DRIVER_SEGMENT);
    DRIVER_ACTIVE = 0;
    return -1;
}

void UNLOADDIGPAK(int16_t& flag)
{
    DEINITDIGPAK();
    flag = DRIVER_LOADED != 0 ? -1 : 0;
    DRIVER_IMAGE.assign(2, 0);
    DRIVER_SEGMENT = {};
    DRIVER_LOADED = 0;
}

void TERMINATESOUNDBLASTER()
{
    int16_t flag = 0;
    UNLOADDIGPAK(flag);
}

int32_t GETLOF(const std::string& name)
{
    const int64_t length = dos::file_length(name);
    if (length < 0)
        return -1;
    return int32_t(std::min<int64_t>(length, std::numeric_limits<int32_t>::max()));
}

bool PLAYVOCFILE(const std::string& name)
{
    block_started = false;
    if (LOADSOUND(name) != 0 && VOCFILEOK() != 0)
        VOICESTATUS();
    return block_started;
}

int16_t LOADSOUND(const std::string& name)
{
    // Whatever was left of the last file is given up with its buffer.
    MORE_BLOCKS = 0;
    voc_name = name;
    VOC_SIZE = GETLOF(name);
    if (VOC_SIZE <= 0)
        return 0;
    if (VOC_SIZE > SOUND_FILE_MAX) {
        gfx::print(name + " is longer than" + printed(SOUND_FILE_MAX) + "bytes");
        VOC_SIZE = 0;
        return 0;
    }
    SOUND_BUFFER.assign(size_t(VOC_SIZE + 1) / 2 * 2, 0);
    int16_t status = 0;
    DISKTOMEM(status, name, SOUND_BUFFER, VOC_SIZE, 0, 0);
    return status != 0 ? 0 : -1;
}

int16_t VOCFILEOK()
{
    bool ok = file_end() >= int32_t(VOC_SIGNATURE_BYTES);
    if (ok) {
        std::string head(VOC_SIGNATURE_BYTES, '\0');
        MEMCOPY(SOUND_BUFFER, std::span<uint8_t>(reinterpret_cast<uint8_t*>(head.data()), head.size()),
                uint16_t(VOC_SIGNATURE_BYTES));
        for (char& c : head)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        ok = head == VOC_SIGNATURE;
    }
    if (!ok) {
        print_at_top(" isn't a .VOC file");
        MORE_BLOCKS = 0;
        return 0;
    }
    MORE_BLOCKS = -1;
    VOC_POS = 0;
    return -1;
}

void LOADNEXTBLOCK()
{
    block_ready = false;
    const int32_t end = file_end();
    if (VOC_POS == 0) {
        if (end < FIRST_BLOCK_OFFSET_AT + 2) {
            abandon_damaged(FIRST_BLOCK_OFFSET_AT);
            MORE_BLOCKS = 0;
            return;
        }
        VOC_POS = int32_t(le(SOUND_BUFFER, FIRST_BLOCK_OFFSET_AT, 2));
    }
    // The rate of a sound block follows an extended block only when that
    // directly precedes it in this walk.
    bool extended = false;
    uint32_t rate = 0;
    for (;;) {
        const int32_t at = VOC_POS;
        if (at < 0 || at + 4 > end) {
            abandon_damaged(at);
            break;
        }
        const int type = SOUND_BUFFER[size_t(at)];
        const int32_t length = int32_t(le(SOUND_BUFFER, at + 1, 3));
        if (type == 0) {
            VOC_POS = VOC_SIZE;
            gfx::print("Term Block Found");
            break;
        }
        if (type == 1) {
            if (length < 2 || at + 4 + length > end) {
                abandon_damaged(at);
                break;
            }
            if (!extended) {
                const int tc = SOUND_BUFFER[size_t(at) + 4];
                rate = 1000000u / uint32_t(256 - tc);
                PLAY_BITS = 8;
                PLAY_CHANNELS = 1;
                PLAY_FORMAT = 0;
            }
            play_block(at + 6, length - 2, length, rate);
            break;
        }
        if (type == 8) {
            if (at + 8 > end) {
                abandon_damaged(at);
                break;
            }
            const uint32_t tc16 = le(SOUND_BUFFER, at + 4, 2);
            const bool stereo = SOUND_BUFFER[size_t(at) + 7] != 0;
            rate = 256000000u / (65536u - tc16);
            PLAY_CHANNELS = stereo ? 2 : 1;
            if (stereo)
                rate /= 2;
            PLAY_BITS = 8;
            PLAY_FORMAT = 0;
            VOC_POS += 8;
            extended = true;
            continue;
        }
        if (type == 9) {
            if (length < 12 || at + 4 + length > end) {
                abandon_damaged(at);
                break;
            }
            rate = le(SOUND_BUFFER, at + 4, 3);
            PLAY_BITS = SOUND_BUFFER[size_t(at) + 8];
            PLAY_CHANNELS = SOUND_BUFFER[size_t(at) + 9];
            PLAY_FORMAT = int16_t(le(SOUND_BUFFER, at + 10, 2));
            play_block(at + 16, length - 12, length, rate);
            break;
        }
        gfx::print("UnknownBlockType" + printed(type));
        VOC_POS = VOC_SIZE;
        break;
    }
    MORE_BLOCKS = VOC_POS + 1 < VOC_SIZE ? -1 : 0;
}

int16_t VOICESTATUS()
{
    if (DRIVER_ACTIVE == 0)
        return 0;
    int16_t s = AudioPendingStatus();
    if (s == 0 && MORE_BLOCKS != 0) {
        LOADNEXTBLOCK();
        // A file that left no block to play starts nothing (the last block
        // is not replayed).
        if (block_ready && DigPlay2(SOUND_BLOCK) != 0)
            block_started = true;
        block_ready = false;
        s = AudioPendingStatus();
    }
    return s;
}

void sound_driver_program_start()
{
    if (kit.active)
        DeInitDP(DRIVER_SEGMENT);
    kit = Kit{};
    DRIVER_IMAGE.assign(2, 0);
    DRIVER_SEGMENT = {};
    DRIVER_LOADED = 0;
    DRIVER_ACTIVE = 0;
    AUDIO_CAPS = 0;
    SOUND_BUFFER.assign(2, 0);
    VOC_SIZE = 0;
    VOC_POS = 0;
    MORE_BLOCKS = 0;
    PLAY_BITS = PLAY_CHANNELS = PLAY_FORMAT = 0;
    SOUND_BLOCK = SoundBlock{};
    PLAY_STATUS = 0;
    voc_name.clear();
    block_ready = false;
    block_started = false;
}
