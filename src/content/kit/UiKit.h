#pragma once

#include <string>

#include "content/kit/IconPainter.h"
#include "engine/Color.h"
#include "engine/Vec.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace content {

class ButtonSink;

/// The pieces the game's screens are made of, in one look: canvases, cards with a soft shadow and a
/// coloured border, round keys with a lip that sink when pressed, labels in the rounded display face
/// that shrink to fit, icons, bars and dim backdrops behind modal cards. Placement follows SceneKit:
/// a point of the parent (anchor), the node's own pivot, a size and an offset, in canvas units.
class UiKit {
public:
    /// Where a piece goes in its parent.
    struct Place {
        engine::Vec2 anchor{0.5f, 0.5f}; ///< point of the parent, 0..1
        engine::Vec2 size{100.f, 100.f}; ///< the visible size (a shadow reaches beyond it)
        engine::Vec2 offset{0.f};        ///< of the pivot from the anchor
        engine::Vec2 pivot{0.5f, 0.5f};  ///< of the piece, 0..1; defaults to the anchor's point
        Place() = default;
        Place(engine::Vec2 at, engine::Vec2 sz, engine::Vec2 off = engine::Vec2(0.f))
            : anchor(at), size(sz), offset(off), pivot(at) {}
        Place(engine::Vec2 at, engine::Vec2 sz, engine::Vec2 off, engine::Vec2 piv)
            : anchor(at), size(sz), offset(off), pivot(piv) {}
    };

    /// A raised plate: the node placed as asked (its own image is the soft shadow, drawn first; it
    /// reaches `shadowMargin` beyond the visible size), with child 0 the face: the lip in a darker tone
    /// and, on it, the top in a gradient of `color` with a sheen. Pieces laid on the face go on `root`
    /// (so they count among its children) and sink with it when `sink` is given a button.
    struct Plate {
        engine::Node* root = nullptr;
        engine::Node* face = nullptr;     ///< child 0 of root, the visible size
        engine::ui::Image* lip = nullptr; ///< the face's own image; catches pointers
        engine::ui::Image* top = nullptr; ///< the coloured top: a button's tinted graphic
        ButtonSink* sink = nullptr;       ///< on root; moves the top and what is laid on it
    };
    /// A plate with a button on its root (the top shows its tint) and, when a text is given, a label
    /// over the face (child 1).
    struct Key {
        Plate plate;
        engine::Node* root = nullptr; ///< = plate.root, the button's node
        engine::ui::Button* button = nullptr;
        engine::ui::Text* label = nullptr; ///< null without text
    };
    /// A card: its root's image is the soft shadow; child 0 the border, whose child 0 is the face in
    /// which the content goes.
    struct Card {
        engine::Node* root = nullptr;
        engine::Node* border = nullptr;
        engine::Node* face = nullptr;
    };
    /// A rounded track with a fill that grows from the left.
    struct Bar {
        engine::Node* root = nullptr; ///< the track
        engine::ui::Image* fill = nullptr;
        engine::Node* fillNode = nullptr;
    };

    /// How far a shadow reaches beyond what casts it, canvas units.
    static constexpr float shadowMargin = 30.f;
    /// The lip's height under a key's face.
    static constexpr float lipHeight = 12.f;

    /// A canvas stretched over the screen, matching the screen's width (portrait phones differ in
    /// height), drawn in `sortOrder`.
    static engine::Node& canvas(engine::Scene& scene, const std::string& name, int sortOrder);
    /// A node stretched over its parent with a dim colour that catches every pointer (behind a modal
    /// card).
    static engine::Node& backdrop(engine::Scene& scene, engine::Node* parent,
                                  engine::Color color = engine::Color(0.22f, 0.09f, 0.06f, 0.55f));
    static Plate plate(engine::Scene& scene, const std::string& name, engine::Node* parent,
                       const Place& place, engine::Color color, float radius);
    static Key key(engine::Scene& scene, const std::string& name, engine::Node* parent, const Place& place,
                   engine::Color color, float radius, const std::string& text = {}, float fontSize = 64.f);
    /// A node laid over a plate's face (a child of its root), moving with the face when pressed;
    /// `anchorMin`..`anchorMax` are fractions of the face, `inset` shrinks the span.
    static engine::Node& onFace(engine::Scene& scene, const std::string& name, const Plate& plate,
                                engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                engine::Vec2 inset = engine::Vec2(0.f),
                                engine::Vec2 offset = engine::Vec2(0.f));
    /// An icon laid over a plate's face (onFace, the icon painted at the span's size).
    static engine::Node& faceIcon(engine::Scene& scene, const std::string& name, const Plate& plate,
                                  IconPainter::Icon icon, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                  engine::Vec2 inset = engine::Vec2(0.f),
                                  engine::Vec2 offset = engine::Vec2(0.f));
    /// A white label in the display face with a dark outline in `ink`, shrinking to fit its rectangle
    /// (down to 40 % of its size).
    static engine::ui::Text& displayLabel(engine::Node& node, const std::string& text, float size,
                                          engine::Color ink = engine::Color(0.3f, 0.13f, 0.08f, 0.6f));
    /// A heading at the top of a card's face: the display face in `color` with a white rim, `top` units
    /// below the face's top edge, `width` wide.
    static engine::ui::Text& heading(engine::Scene& scene, engine::Node& face, const std::string& text,
                                     float size, engine::Color color, float top, float width);
    /// A label in the body face for reading on cards, wrapping and shrinking to fit.
    static engine::ui::Text& bodyLabel(engine::Node& node, const std::string& text, float size,
                                       engine::Color color);
    /// A modal dialog: its own canvas (drawn in `sortOrder`, the Modal on it, so nothing under it takes
    /// input), a dim backdrop that catches every pointer, and a card that pops in.
    struct Dialog {
        engine::Node* root = nullptr; ///< the canvas, hidden by the caller when it is done
        Card card;
    };
    static Dialog dialog(engine::Scene& scene, const std::string& name, int sortOrder, const Place& place,
                         engine::Color border, engine::Color face,
                         engine::Color dim = engine::Color(0.22f, 0.09f, 0.06f, 0.55f),
                         float borderWidth = 12.f);
    static Card card(engine::Scene& scene, const std::string& name, engine::Node* parent, const Place& place,
                     engine::Color border, engine::Color face, float radius = 56.f, float borderWidth = 12.f);
    /// An icon picture on a new node, painted at its size.
    static engine::Node& icon(engine::Scene& scene, const std::string& name, engine::Node* parent,
                              IconPainter::Icon icon, const Place& place);
    static Bar bar(engine::Scene& scene, const std::string& name, engine::Node* parent, const Place& place,
                   engine::Color fill);
    /// The darker tone of a colour for lips and outlines.
    static engine::Color deep(engine::Color c, float k = 0.72f);
};

} // namespace content
