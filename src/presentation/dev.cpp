/*
 * Connects four colour pickers to the frame images, the camera background, the ground material and
 * the fog, and offers two toggles for the frame and the backdrop. start() registers the change
 * handlers before it gives the pickers their starting colours, so a change raised by setColor()
 * finds them in place.
 */
#include "presentation/dev.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"

namespace presentation {

void dev::start() {
    // The handlers stay in the pickers' lists after start() returns, so each tests this reference
    // before it touches the panel.
    const engine::Ref<dev> self(*this);
    if (frameColorPicker)
        frameColorPicker->onColorChanged.push_back([self](engine::Color c) {
            if (!self)
                return;
            for (const auto& img : self->frameImgs)
                if (img)
                    img->color = c;
        });
    if (bgColorPicker)
        bgColorPicker->onColorChanged.push_back([self](engine::Color c) {
            if (self && self->mainCamera)
                self->mainCamera->backgroundColor = c;
        });
    if (groundColorPicker)
        groundColorPicker->onColorChanged.push_back([self](engine::Color c) {
            if (!self || !self->groundMr)
                return;
            // The ground's material may be shared (a builder's, a template's): the panel paints a copy.
            self->groundMr->ownMaterial().setColor(c);
        });
    if (fogColorPicker)
        fogColorPicker->onColorChanged.push_back([self](engine::Color c) {
            if (self && self->sceneLook)
                self->sceneLook->fogColor = c;
        });
    if (!mainCamera || !groundMr || !sceneLook)
        engine::Log::warning("dev: the panel misses the main camera, the ground or the render settings; "
                             "those pickers change nothing");

    if (frameColorPicker)
        frameColorPicker->setColor(frameColor);
    if (bgColorPicker)
        bgColorPicker->setColor(bgColor);
    if (groundColorPicker)
        groundColorPicker->setColor(groundColor);
    if (fogColorPicker)
        fogColorPicker->setColor(fogColor);
}

void dev::enableFrame() {
    // The first image decides for the whole list: if it is active and the second hidden, both end
    // up hidden. Without a first image nothing changes.
    if (frameImgs.empty() || !frameImgs.front())
        return;
    const bool show = !frameImgs.front()->node().activeSelf();
    for (const auto& img : frameImgs)
        if (img)
            img->node().setActive(show);
}

void dev::enablebg() {
    // Read once before anything switches, as all three settings follow from it: normal backdrop
    // shown gives fog on, normal off, shop on. A missing normal backdrop counts as hidden.
    const bool normalShown = normalBg && normalBg->activeSelf();
    if (sceneLook)
        sceneLook->fog = normalShown;
    if (normalBg)
        normalBg->setActive(!normalShown);
    if (shopBg)
        shopBg->setActive(normalShown);
}

} // namespace presentation
