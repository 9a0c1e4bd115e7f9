#pragma once

// Extension declarations of the CLAP 1.2 ABI that the CLAP 1.1 headers we compile against lack.
// Layouts and identifiers follow the published CLAP ABI exactly: hosts compare the ids byte for
// byte and read the structs through their own headers.

#include <clap/plugin.h>
#include <clap/string-sizes.h>

#ifdef __cplusplus
extern "C" {
#endif

//==============================================================================
// clap.tail
static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";

typedef struct clap_plugin_tail
{
    // Tail length in samples; INT32_MAX or more means an infinite tail.
    // [main-thread, audio-thread]
    uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
    // [audio-thread]
    void (CLAP_ABI* changed) (const clap_host_t* host);
} clap_host_tail_t;

//==============================================================================
// clap.render
static CLAP_CONSTEXPR const char CLAP_EXT_RENDER[] = "clap.render";

enum
{
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
    // [main-thread]
    bool (CLAP_ABI* has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    // [main-thread]
    bool (CLAP_ABI* set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

//==============================================================================
// clap.note-name
static CLAP_CONSTEXPR const char CLAP_EXT_NOTE_NAME[] = "clap.note-name";

typedef struct clap_note_name
{
    char name[CLAP_NAME_SIZE];
    int16_t port;    // -1 for every port
    int16_t key;     // -1 for every key
    int16_t channel; // -1 for every channel
} clap_note_name_t;

typedef struct clap_plugin_note_name
{
    // [main-thread]
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    // [main-thread]
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, clap_note_name_t* noteName);
} clap_plugin_note_name_t;

typedef struct clap_host_note_name
{
    // [main-thread]
    void (CLAP_ABI* changed) (const clap_host_t* host);
} clap_host_note_name_t;

//==============================================================================
// clap.track-info (1.2 stable id, and the draft id that older hosts still ask for)
static CLAP_CONSTEXPR const char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
static CLAP_CONSTEXPR const char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";

enum
{
    CLAP_TRACK_INFO_HAS_TRACK_NAME = (1 << 0),
    CLAP_TRACK_INFO_HAS_TRACK_COLOR = (1 << 1),
    CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = (1 << 2),
    CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = (1 << 3),
    CLAP_TRACK_INFO_IS_FOR_BUS = (1 << 4),
    CLAP_TRACK_INFO_IS_FOR_MASTER = (1 << 5),
};

typedef struct clap_color
{
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} clap_color_t;

typedef struct clap_track_info
{
    uint64_t flags;
    char name[CLAP_NAME_SIZE];
    clap_color_t color;
    int32_t audio_channel_count;
    const char* audio_port_type;
} clap_track_info_t;

typedef struct clap_plugin_track_info
{
    // [main-thread]
    void (CLAP_ABI* changed) (const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

typedef struct clap_host_track_info
{
    // [main-thread]
    bool (CLAP_ABI* get) (const clap_host_t* host, clap_track_info_t* info);
} clap_host_track_info_t;

//==============================================================================
// clap.audio-ports-activation (1.2 stable id, and the draft id that older hosts still ask for)
static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_ACTIVATION[] = "clap.audio-ports-activation/2";
static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_ACTIVATION_COMPAT[] = "clap.audio-ports-activation/draft-2";

typedef struct clap_plugin_audio_ports_activation
{
    // [main-thread]
    bool (CLAP_ABI* can_activate_while_processing) (const clap_plugin_t* plugin);
    // sampleSize is 32, 64 or 0 when unspecified.
    // [active ? audio-thread : main-thread]
    bool (CLAP_ABI* set_active) (const clap_plugin_t* plugin,
                                 bool isInput,
                                 uint32_t portIndex,
                                 bool isActive,
                                 uint32_t sampleSize);
} clap_plugin_audio_ports_activation_t;

#ifdef __cplusplus
}
#endif
