#include "key_walk.h"

#include <iterator>

#include "shell/game_keys.h"

namespace kulibrix::soak {

namespace {

// Stands for "any symbol at all", from SDLK_FIRST to just below SDLK_LAST.
constexpr SDLKey AnyKey = SDLK_LAST;

struct WeightedKey {
    SDLKey key;
    int weight;
};

// Title and credits: one event in ten leads on to the menu.
constexpr WeightedKey PictureScreenKeys[] = {
    {SDLK_SPACE, 2},     {SDLK_RETURN, 2}, {SDLK_ESCAPE, 2}, {SDLK_LCTRL, 2},  {SDLK_LALT, 2},
    {SDLK_UP, 10},       {SDLK_DOWN, 10},  {SDLK_LEFT, 10},  {SDLK_RIGHT, 10}, {SDLK_TAB, 8},
    {SDLK_BACKSPACE, 8}, {SDLK_F4, 4},     {AnyKey, 30},
};

// The menu: the highlight moves a lot, an entry is chosen about every eighth event,
// and ESC is rare, so Play, Credits and Exit all follow often.
constexpr WeightedKey MenuKeys[] = {
    {SDLK_UP, 20},    {SDLK_DOWN, 20}, {SDLK_LCTRL, 6},     {SDLK_LALT, 6},  {SDLK_ESCAPE, 1},
    {SDLK_RETURN, 4}, {SDLK_TAB, 6},   {SDLK_BACKSPACE, 6}, {SDLK_SPACE, 5}, {SDLK_LEFT, 3},
    {SDLK_RIGHT, 3},  {SDLK_F4, 2},    {AnyKey, 18},
};

// Play: the arrows act through the held keys; giving up and restarting are rare enough that
// many levels run into their time limit.
constexpr WeightedKey PlayKeys[] = {
    {SDLK_UP, 1200},       {SDLK_DOWN, 1200}, {SDLK_LEFT, 1200}, {SDLK_RIGHT, 1200}, {keys::Back, 12},
    {keys::Restart, 4},    {SDLK_RETURN, 20}, {SDLK_LCTRL, 200}, {SDLK_LALT, 200},   {SDLK_TAB, 300},
    {SDLK_BACKSPACE, 300}, {SDLK_F4, 50},     {AnyKey, 2000},
};

// Play in a marathon: the same without the keys that end a level (keys::Back and
// keys::Restart).
constexpr WeightedKey MarathonKeys[] = {
    {SDLK_UP, 1200},       {SDLK_DOWN, 1200}, {SDLK_LEFT, 1200}, {SDLK_RIGHT, 1200},
    {SDLK_RETURN, 20},     {SDLK_LCTRL, 200}, {SDLK_LALT, 200},  {SDLK_TAB, 300},
    {SDLK_BACKSPACE, 300}, {SDLK_F4, 50},     {AnyKey, 2000},
};
constexpr bool endsALevel(SDLKey key) { return key == keys::Back || key == keys::Restart; }

// The keys the game reads or reacts to, shuffled in the held state now and then.
constexpr SDLKey ShuffledKeys[] = {
    SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_SPACE, SDLK_ESCAPE, SDLK_LCTRL, SDLK_LALT,
};

template <std::size_t N>
SDLKey pickFrom(const WeightedKey (&table)[N], std::mt19937_64& random) {
    int total = 0;
    for (const WeightedKey& entry : table) total += entry.weight;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const WeightedKey& entry : table) {
        if (pick < entry.weight) return entry.key;
        pick -= entry.weight;
    }
    return table[N - 1].key;
}

}  // namespace

bool KeyWalk::chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

Uint32 KeyWalk::nextGap() {
    const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    const auto between = [this](Uint32 low, Uint32 high) {
        return std::uniform_int_distribution<Uint32>(low, high)(random_);
    };
    if (roll < 0.90) return between(0, 40);
    if (roll < 0.995) return between(100, 400);
    return between(1501, 3000);
}

SDLKey KeyWalk::pickKey(ScreenState state) {
    SDLKey key = AnyKey;
    switch (state) {
        case ScreenState::Menu:
            key = pickFrom(MenuKeys, random_);
            break;
        case ScreenState::Play:
            key = marathon_ ? pickFrom(MarathonKeys, random_) : pickFrom(PlayKeys, random_);
            break;
        default:
            key = pickFrom(PictureScreenKeys, random_);
            break;
    }
    // Any symbol at all; in a marathon not the keys that would end it.
    while (key == AnyKey || (marathon_ && endsALevel(key))) {
        key = static_cast<SDLKey>(std::uniform_int_distribution<int>(SDLK_FIRST, SDLK_LAST - 1)(random_));
    }
    return key;
}

FrameEvents KeyWalk::nextEvents(ScreenState state, HeldKeys& held) {
    // Most frames see no event at all; a few see a burst.
    constexpr int CountWeights[MaxEventsPerFrame + 1] = {55, 30, 10, 4, 1};
    FrameEvents frame;
    frame.count = std::discrete_distribution<int>(std::begin(CountWeights), std::end(CountWeights))(random_);
    for (int i = 0; i < frame.count; ++i) {
        KeyEvent& event = frame.events[static_cast<std::size_t>(i)];
        event.key = pickKey(state);
        event.pressed = chance(0.65);
        held[event.key] = event.pressed ? 1 : 0;
    }
    return frame;
}

void KeyWalk::maybeShuffleHeldKeys(HeldKeys& held) {
    if (!chance(0.05)) return;
    for (const SDLKey key : ShuffledKeys) held[key] = chance(0.3) ? 1 : 0;
    if (chance(0.5)) {
        const auto other = std::uniform_int_distribution<int>(SDLK_FIRST, SDLK_LAST - 1)(random_);
        held[static_cast<std::size_t>(other)] ^= 1;
    }
}

}  // namespace kulibrix::soak
