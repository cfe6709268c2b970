#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/RgbaImage.h"
#include "engine/Sprite.h"

namespace content {

/// The game's pictures for its screens, painted at run time: icons (coins, gems, stars, the menu's
/// tools, the tutorial hand, the mystery box), soft shadows under cards and buttons, and gradients for
/// button faces. Each is drawn anti-aliased at the pixel size it is shown at (the canvas's reference
/// units are pixels of a 1080-wide screen) and kept, so every later request for the same picture shares
/// one sprite, across scene reloads too.
class IconPainter {
public:
    enum class Icon {
        Coin,       ///< a gold coin with a star embossed
        Gem,        ///< a cut blue gem
        Star,       ///< a lit gold star
        StarSlot,   ///< the dim socket of an unlit star
        Gallery,    ///< a framed picture (white glyph)
        Shop,       ///< a shop front with its awning (white glyph)
        Cone,       ///< a waffle cone with a pink scoop
        HapticsOn,  ///< a phone with vibration waves (white glyph)
        HapticsOff, ///< the phone crossed out
        SoundOn,    ///< a speaker with sound waves (white glyph)
        SoundOff,   ///< the speaker with a cross
        Restart,    ///< a round arrow (white glyph)
        Home,       ///< a house (white glyph)
        Back,       ///< an arrow to the left (white glyph)
        Lock,       ///< a padlock
        Check,      ///< a green tick
        Hand,       ///< a cartoon hand pointing down with its index finger
        Video,      ///< a film camera: the choice plays an ad (white glyph)
        Share,      ///< three joined dots (white glyph)
        Sparkle,    ///< a white four-pointed glint for effects
        BoxBody,    ///< the mystery box without its lid
        BoxLid,     ///< the mystery box's lid with its bow
        Rays,       ///< soft light rays round a centre, behind a prize
    };
    /// Every icon, in the order above.
    static constexpr Icon all[] = {
        Icon::Coin,  Icon::Gem,       Icon::Star,       Icon::StarSlot, Icon::Gallery,  Icon::Shop,
        Icon::Cone,  Icon::HapticsOn, Icon::HapticsOff, Icon::SoundOn,  Icon::SoundOff, Icon::Restart,
        Icon::Home,  Icon::Back,      Icon::Lock,       Icon::Check,    Icon::Hand,     Icon::Video,
        Icon::Share, Icon::Sparkle,   Icon::BoxBody,    Icon::BoxLid,   Icon::Rays};

    /// The icon painted square at `px` pixels (kept: the same icon and size give the same sprite).
    static std::shared_ptr<engine::Sprite> icon(Icon icon, int px);
    /// The icon's picture, painted anew.
    static engine::RgbaImage paint(Icon icon, int px);

    /// A soft shadow for a rounded rectangle of `width` x `height` units with corner `radius`: the
    /// sprite covers the rectangle grown by `margin` on every side, the shadow blurred over `blur` and
    /// dropped by `drop` units. Painted at a quarter of the size (it is blurred anyway) and kept.
    static std::shared_ptr<engine::Sprite> shadow(float width, float height, float radius, float margin,
                                                  float blur, float drop);
    /// A vertical gradient from `top` to `bottom` (kept), to lay over rounded images.
    static std::shared_ptr<engine::Sprite> gradient(engine::Color top, engine::Color bottom);
};

} // namespace content
