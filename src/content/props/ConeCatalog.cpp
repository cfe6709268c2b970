/*
 * Holds the look of each shop cone as plain data, written as nested calls. A base maker (waffle,
 * cake or sugar) returns a Design with its shape and batter; each wrapper round it takes that
 * Design by value, changes a few fields and hands it on, so the outermost call has the last word.
 * makeAll() lists the results in shop order, and all() builds that list once and keeps it for the
 * rest of the run. The index in the list is the cone id.
 */
#include "content/props/ConeCatalog.h"

namespace content {

namespace {

using Design = ConeCatalog::Design;
using Body = ConeCatalog::Body;
using Pattern = ConeCatalog::Pattern;
using Rim = ConeCatalog::Rim;
using Coat = ConeCatalog::Coat;
using Topping = ConeCatalog::Topping;

// Text that does not parse gives white, so a mistyped colour shows up as a white part and not as
// an error.
engine::Color hex(const char* text) {
    return engine::Color::fromHex(text).value_or(engine::Color::white());
}

// The palette the cones share: batters, chocolates and the bright colours of sprinkles and sugar.
const engine::Color kBaked = hex("#DDA05A");
const engine::Color kDarkChoc = hex("#4A2617");
const engine::Color kMilkChoc = hex("#8A5232");
const engine::Color kWhiteChoc = hex("#FFF4E0");
const engine::Color kGold = hex("#F2C14E");
const std::vector<engine::Color> kRainbow = {hex("#FF6F91"), hex("#FFC75F"), hex("#7BD389"),
                                             hex("#5FB8FF"), hex("#B388FF"), hex("#FFFFFF")};

/// A plain cone of a body shape, its rim in the batter's colour.
Design plain(std::string name, Body body, int cells, engine::Color batter, Rim rim, float gloss) {
    // Fields not set here keep Design's defaults: no pattern, no coat, no topping. The rim starts
    // in the batter's colour until dipped() or shiny() replaces it.
    Design d;
    d.name = std::move(name);
    d.body = body;
    d.cells = cells;
    d.bodyColor = batter;
    d.rimColor = batter;
    d.rim = rim;
    d.gloss = gloss;
    return d;
}

Design waffle(std::string name, engine::Color batter, int cells) {
    return plain(std::move(name), Body::Waffle, cells, batter, Rim::Rolled, 0.2f);
}

Design cake(std::string name, engine::Color batter) {
    return plain(std::move(name), Body::Cake, 14, batter, Rim::Band, 0.25f);
}

Design sugar(std::string name, engine::Color batter) {
    return plain(std::move(name), Body::Sugar, 18, batter, Rim::Thin, 0.35f);
}

// Meant for Dip or Drip. The rim takes the dip's colour, while the body keeps its batter, which
// shows below the edge of the dip.
Design dipped(Design d, Coat coat, engine::Color dip, Topping topping, std::vector<engine::Color> colors) {
    d.coat = coat;
    d.coatColor = dip;
    d.rimColor = dip;
    d.topping = topping;
    d.toppingColors = std::move(colors);
    return d;
}

// An empty colour list leaves the cone bare whatever the topping, since ConeShapes::topping() then
// returns no mesh.
Design with(Design d, Topping topping, std::vector<engine::Color> colors) {
    d.topping = topping;
    d.toppingColors = std::move(colors);
    return d;
}

// The body tint multiplies the colours baked into the mesh, so it is set to white here to let the
// pattern show as listed. The batter given to the base maker then lives on only in the rim.
Design striped(Design d, Pattern pattern, std::vector<engine::Color> colors) {
    d.pattern = pattern;
    d.patternColors = std::move(colors);
    d.bodyColor = engine::Color::white();
    return d;
}

Design sleeved(Design d, engine::Color paper, engine::Color print) {
    d.coat = Coat::Sleeve;
    d.coatColor = paper;
    d.coatSecond = print;
    return d;
}

// A gloss above 0.6 also changes the tip of an undipped cone: ConeLineup gives it the rim's colour
// in place of a darker batter. Wrap it outside the base maker, which sets both fields itself.
Design shiny(Design d, float gloss, engine::Color rim) {
    d.gloss = gloss;
    d.rimColor = rim;
    return d;
}

// Position is identity: the first entry is cone 0 and each tier fills nine places, so inserting or
// moving an entry shifts the ids after it. Names matter too, as ConeShapes seeds the scatter of
// pieces and the layout of drips from them; renaming a cone can rearrange its topping.
std::vector<Design> makeAll() {
    std::vector<Design> c;
    // Tier 0: waffle cones from the iron, each batter and grid its own.
    c.push_back(waffle("Classic Waffle", kBaked, 10));
    c.push_back(waffle("Honey Waffle", hex("#F0BE62"), 14));
    c.push_back(waffle("Dark Roast Waffle", hex("#A8643A"), 8));
    c.push_back(with(waffle("Cinnamon Sugar Waffle", hex("#C9784A"), 10), Topping::Sugar, {hex("#FFF8EE")}));
    c.push_back(sleeved(waffle("Pink Sleeve Waffle", kBaked, 10), hex("#FF9DB5"), hex("#FFFFFF")));
    c.push_back(with(waffle("Sugar Rim Waffle", hex("#E6AA60"), 12), Topping::Sprinkles,
                     {hex("#FFFFFF"), hex("#FFE6EE")}));
    c.push_back(waffle("Butter Waffle", hex("#F5D58A"), 16));
    c.push_back(waffle("Cocoa Waffle", hex("#7A4328"), 10));
    c.push_back(sleeved(waffle("Mint Sleeve Waffle", hex("#E3A95E"), 9), hex("#8EE3C8"), hex("#FFFFFF")));
    // Tier 1: cake and sugar cones in the colours of their flavours.
    c.push_back(cake("Vanilla Cake Cone", hex("#F6DFAE")));
    c.push_back(cake("Strawberry Cake Cone", hex("#FFA9BE")));
    c.push_back(cake("Blueberry Cake Cone", hex("#9FB6FF")));
    c.push_back(cake("Matcha Cake Cone", hex("#A9D98A")));
    c.push_back(cake("Lemon Cake Cone", hex("#FFE680")));
    c.push_back(cake("Taro Cake Cone", hex("#CDB4F0")));
    c.push_back(sugar("Golden Sugar Cone", hex("#D99A4E")));
    c.push_back(striped(sugar("Rainbow Sugar Cone", kBaked), Pattern::Bands,
                        {hex("#FF9EB3"), hex("#FFD27A"), hex("#A6E39A"), hex("#8FCBFF"), hex("#C9A7FF")}));
    c.push_back(sugar("Cocoa Sugar Cone", hex("#6E3B22")));
    // Tier 2: dipped in chocolate and coated.
    c.push_back(
        dipped(waffle("Chocolate Drip", hex("#F0BE62"), 12), Coat::Drip, kDarkChoc, Topping::None, {}));
    c.push_back(dipped(waffle("Nutty Milk Dip", kBaked, 10), Coat::Dip, kMilkChoc, Topping::Nuts,
                       {hex("#E8C48E"), hex("#D4A266"), hex("#F2D7A8")}));
    c.push_back(
        dipped(waffle("White Rainbow Dip", kBaked, 12), Coat::Dip, kWhiteChoc, Topping::Sprinkles, kRainbow));
    c.push_back(dipped(waffle("Strawberry Dip", hex("#E6A860"), 10), Coat::Dip, hex("#FF8FAB"),
                       Topping::Sprinkles, {hex("#FFFFFF")}));
    c.push_back(
        dipped(waffle("Blue Party Dip", kBaked, 8), Coat::Dip, hex("#7FB2FF"), Topping::Sprinkles, kRainbow));
    c.push_back(
        dipped(waffle("Caramel Drip", hex("#E8B06A"), 10), Coat::Drip, hex("#D9822B"), Topping::None, {}));
    c.push_back(
        dipped(waffle("Double Drizzle", kBaked, 10), Coat::Dip, kDarkChoc, Topping::Drizzle, {kWhiteChoc}));
    c.push_back(dipped(sugar("Mint Chip Dip", hex("#E2B577")), Coat::Dip, hex("#9BE8CF"), Topping::Chips,
                       {kDarkChoc}));
    c.push_back(dipped(cake("Cookie Crumble", hex("#F3D9A6")), Coat::Drip, kMilkChoc, Topping::Crumbs,
                       {hex("#3B2317"), hex("#FFF1DC")}));
    // Tier 3: the royal cones.
    c.push_back(
        with(shiny(waffle("Gold Leaf Waffle", hex("#E9B864"), 10), 0.7f, kGold), Topping::Flakes, {kGold}));
    // Stripes repeat their colour list three times round the cone, so these two colours make six
    // stripes.
    c.push_back(
        shiny(striped(sugar("Candy Stripe", kBaked), Pattern::Stripes, {hex("#F23D5B"), hex("#FFF6F0")}),
              0.75f, hex("#F23D5B")));
    c.push_back(
        with(shiny(striped(sugar("Rainbow Glitter", kBaked), Pattern::Bands,
                           {hex("#FF9EC0"), hex("#FFD98C"), hex("#9EF0C6"), hex("#9CCBFF"), hex("#D3AEFF")}),
                   0.8f, hex("#FFE9F4")),
             Topping::Glitter, {hex("#FFFFFF"), hex("#FFF2A8"), hex("#FFC8F0")}));
    c.push_back(with(shiny(cake("Pearl Cone", hex("#FFF3F6")), 0.85f, hex("#FFF3F6")), Topping::Pearls,
                     {hex("#FFFFFF"), hex("#FFE9F0")}));
    // The first and last band share a colour because the top band softens into the first colour of
    // the list at its upper edge; here that blend cannot be seen.
    c.push_back(with(shiny(striped(sugar("Galaxy Cone", kBaked), Pattern::Bands,
                                   {hex("#2B2D6E"), hex("#4B2C83"), hex("#6A3FA0"), hex("#2B2D6E")}),
                           0.8f, hex("#3A2C7A")),
                     Topping::Stars, {hex("#FFE27A"), hex("#FFFFFF")}));
    c.push_back(with(shiny(
                         [] {
                             // Starts from a sugar cone for its thin rim and swaps the body
                             // afterwards, so the bands lie on a surface without ribs.
                             Design d =
                                 striped(sugar("Rose Gold Hearts", kBaked), Pattern::Bands,
                                         {hex("#F4B3A2"), hex("#F2C66A"), hex("#F4B3A2"), hex("#F2C66A")});
                             d.body = Body::Smooth;
                             return d;
                         }(),
                         0.75f, hex("#F7B7A3")),
                     Topping::Hearts, {hex("#FF5C8A"), hex("#FFFFFF")}));
    {
        Design d = shiny(cake("Jewel Crown", kGold), 0.9f, kGold);
        d.topping = Topping::Gems;
        d.toppingColors = {hex("#FF3B6B"), hex("#3BC8FF"), hex("#7CFF6B"), hex("#B36BFF")};
        c.push_back(d);
    }
    c.push_back(shiny(striped(sugar("Unicorn Swirl", kBaked), Pattern::Stripes,
                              {hex("#FFB3D1"), hex("#C7B3FF"), hex("#A8F0DA"), hex("#FFF3B0")}),
                      0.75f, kGold));
    {
        // Filled in by hand because plain() would give the rim the body's colour, and this rim has
        // a tint of its own.
        Design d;
        d.name = "Diamond Cone";
        d.body = Body::Faceted;
        d.cells = 12;
        d.bodyColor = hex("#D2EAFF");
        d.rimColor = hex("#B6DAFF");
        d.rim = Rim::Thin;
        d.gloss = 0.95f;
        d.topping = Topping::Glitter;
        d.toppingColors = {hex("#FFFFFF"), hex("#CFF3FF")};
        c.push_back(d);
    }
    return c;
}

} // namespace

// Built on the first call; the reference stays good until the program ends. Call it only after
// static initialisation is over, since makeAll() reads the palette constants, which are themselves
// filled in at start-up.
const std::vector<ConeCatalog::Design>& ConeCatalog::all() {
    static const std::vector<Design> designs = makeAll();
    return designs;
}

} // namespace content
