#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class MeshRenderer;
class Node;
class RenderSettings;
namespace ui {
class ColorPicker;
class Image;
} // namespace ui
} // namespace engine

namespace presentation {

/// The developer's colour panel: four colour pickers recolour the frame images, the main camera's
/// background, the ground and the fog while the game runs, and two keys switch the frame images and the
/// background sets. Nothing it changes is saved or read by the game's logic; the ground gets a material
/// of its own before its first recolouring, so nothing that shared its material changes with it.
class dev final : public engine::Behaviour {
public:
    engine::Ref<engine::ui::ColorPicker> frameColorPicker;  ///< scene; the frame colour
    std::vector<engine::Ref<engine::ui::Image>> frameImgs;  ///< scene; tinted and switched together
    engine::Ref<engine::ui::ColorPicker> bgColorPicker;     ///< scene; the camera background colour
    engine::Ref<engine::ui::ColorPicker> groundColorPicker; ///< scene; the ground colour
    engine::Ref<engine::MeshRenderer> groundMr;             ///< scene; the ground
    engine::Ref<engine::Node> normalBg;                     ///< scene; the normal background set
    engine::Ref<engine::Node> shopBg;                       ///< scene; the shop background set
    engine::Ref<engine::ui::ColorPicker> fogColorPicker;    ///< scene; the fog colour
    engine::Color frameColor;                               ///< scene; the frame picker's first colour
    engine::Color bgColor;                                  ///< scene; the background picker's first colour
    engine::Color groundColor;                              ///< scene; the ground picker's first colour
    engine::Color fogColor;                                 ///< scene; the fog picker's first colour
    engine::Ref<engine::Camera> mainCamera;                 ///< scene; the game's view
    engine::Ref<engine::RenderSettings> sceneLook;          ///< scene; the scene's fog

    /// Registers the four colour handlers (frame, background, ground, fog), then gives each picker its
    /// first colour in the same order.
    void start() override;
    /// Switches every frame image to the opposite of the first one's state.
    void enableFrame();
    /// Swaps the normal and the shop background sets; the shop set comes with fog.
    void enablebg();
};

} // namespace presentation
