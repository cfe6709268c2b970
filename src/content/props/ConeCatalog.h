#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"

namespace content {

/// What each of the 36 cones of the shop looks like, in shop order: four tiers of nine (tier 0 waffle
/// cones, tier 1 cake and sugar cones in colours, tier 2 cones dipped in chocolate and coated, tier 3 the
/// royal cones of gold, stripes, glitter and jewels). The cone models are made from these designs by
/// ConeLineup; the shop's tier names and prices are not part of it.
class ConeCatalog {
public:
    /// The body shape: a waffle with the grid of the iron, a smooth sugar cone with spiral ribs, a cake
    /// cone (a ridged cup on a short flat-bottomed foot), a plain smooth cone, or a cut-gem cone of facets.
    enum class Body { Waffle, Sugar, Cake, Smooth, Faceted };
    /// Colours baked into the body: none (the tint only), spiral stripes, or bands round the cone.
    enum class Pattern { None, Stripes, Bands };
    /// The top of the cone: a rolled lip, a straight band (cake cones) or a thin lip (sugar cones).
    enum class Rim { Rolled, Band, Thin };
    /// What the cone is dressed with: nothing, a paper sleeve, a dip of chocolate over the top third,
    /// or a dip with long drips.
    enum class Coat { None, Sleeve, Dip, Drip };
    /// Small pieces on the cone (on the dip when there is one).
    enum class Topping {
        None,
        Sprinkles,
        Nuts,
        Chips,
        Crumbs,
        Drizzle,
        Sugar,
        Flakes,
        Glitter,
        Gems,
        Pearls,
        Stars,
        Hearts
    };

    /// One cone.
    struct Design {
        std::string name; ///< what the shop would call it
        Body body = Body::Waffle;
        int cells = 10;          ///< waffle diamonds, sugar ribs or facets round the cone
        engine::Color bodyColor; ///< the batter's colour (tint of the body)
        float gloss = 0.2f;      ///< shine of the body
        Pattern pattern = Pattern::None;
        std::vector<engine::Color> patternColors; ///< stripe or band colours, in order
        Rim rim = Rim::Rolled;
        engine::Color rimColor; ///< tint of the rim (a dip colours the rim too)
        Coat coat = Coat::None;
        engine::Color coatColor;  ///< dip or sleeve colour
        engine::Color coatSecond; ///< the sleeve's print colour
        Topping topping = Topping::None;
        std::vector<engine::Color> toppingColors; ///< colours of the pieces (one or several)
    };

    /// Cones per tier, and tiers.
    static constexpr int perTier = 9;
    static constexpr int tiers = 4;
    /// Every cone, indexed by cone id.
    static const std::vector<Design>& all();
};

} // namespace content
