#include "cream/CreamDispenser.h"

#include <algorithm>
#include <cmath>

#include "cream/CreamMachine.h"
#include "cream/CreamParticle.h"
#include "cream/CreamRenderer.h"
#include "cream/PourController.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/flavorConfig.h"

namespace cream {

namespace {

constexpr engine::Vec3 kPressedTapAngles{-30.f, 0.f, 0.f};
constexpr engine::Vec3 kRaisedTapAngles{0.f, 0.f, 0.f};
constexpr float kTapTurnTime = 0.5f;
constexpr float kPressedButtonY = 0.f;
constexpr float kRaisedButtonY = 12.5f;
constexpr float kButtonMoveTime = 0.25f;
// The game's frame interval (it asks for 60 frames per second): every emission step lowers the landing
// plane by the nozzle's turn in this time.
constexpr float kTargetFrameInterval = 1.f / 60.f;

void restart(engine::tween::Tween& slot, engine::tween::Tween next) {
    // A tap that is pressed again before its last move ended follows the new move only.
    if (slot.active())
        slot.kill();
    slot = std::move(next);
}

} // namespace

PourController* CreamDispenser::gameManager() const {
    // A controller counts only while the component that implements it lives.
    return gameManagerScript.get();
}

int CreamDispenser::flavorOfSlot(int slot) const {
    PourController* gm = gameManager();
    if (!gm)
        return -1;
    const auto flavors = gm->levelFlavors();
    if (slot < 0 || size_t(slot) >= flavors.size())
        return -1;
    const int f = flavors[size_t(slot)];
    const auto* table = _flavorConfig;
    if (!table || f < 0 || size_t(f) >= table->flavorData.size())
        return -1;
    return f;
}

void CreamDispenser::init() {
    // 1. The game controller.
    gameManagerScript = nullptr;
    if (engine::Node* manager = scene().findWithTag("manager")) {
        for (const auto& c : manager->components()) {
            if (auto* gm = dynamic_cast<PourController*>(c.get())) {
                gameManagerScript = gm;
                break;
            }
        }
    }
    if (!gameManagerScript)
        engine::Log::warning("CreamDispenser: no game controller on an object tagged \"manager\"; "
                             "poured portions are not counted");

    // 2. The nozzle, above the dispenser at the landing height and arm radius.
    if (creamTap)
        creamTap->setPosition(node().position() + engine::vec::up * height +
                              engine::vec::forward * armRadius);
    else
        engine::Log::warning("CreamDispenser: no nozzle (creamTap) set");

    // 3. Tap colours and labels of the level's flavours.
    const auto* table = _flavorConfig;
    for (int s = 0; s < 3; ++s) {
        const int f = flavorOfSlot(s);
        if (f < 0) {
            engine::Log::warning("CreamDispenser: no flavour for tap slot " + std::to_string(s));
            continue;
        }
        const game::config::flavorData& flavor = table->flavorData[size_t(f)];
        if (taps[size_t(s)] && taps[size_t(s)]->childCount() > 0) {
            if (auto* mr = taps[size_t(s)]->child(0).getComponent<engine::MeshRenderer>()) {
                // Tinting one tap leaves a material it shares with others alone.
                mr->ownMaterial().setColor(flavor.tapColor);
            }
        }
        if (engine::Node* btn = tapBtns[size_t(s)].get()) {
            if (btn->childCount() > 0)
                if (auto* image = btn->child(0).getComponent<engine::ui::Image>())
                    image->color = flavor.tapBtnColor;
            if (btn->parent() && btn->parent()->childCount() > 1)
                if (auto* label = btn->parent()->child(1).getComponent<engine::ui::Text>())
                    label->text = isChinese ? flavor.flavorNameCN : flavor.flavorName;
        }
    }

    // 4. A fresh strand list.
    strands.clear();
    _currentStrand = -1;

    // 5. The emission timer, for the life of the dispenser.
    if (_emissionTimer != 0)
        scene().scheduler().cancel(_emissionTimer);
    _emissionTimer = scene().scheduler().invokeRepeating(*this, kEmissionInterval, kEmissionInterval,
                                                         [this] { generateCream(); });
}

void CreamDispenser::Orbit(engine::Node& t, float angle) {
    const engine::Vec3 own = node().position();
    const engine::Vec3 pos = t.position();
    const engine::Vec3 centre(own.x, pos.y, own.z);
    const engine::Vec3 offset = pos - centre;
    engine::Vec3 dir = engine::vec::unit(offset);
    if (allowRotation)
        dir = engine::vec::rotate(engine::vec::angleAxis(angle, engine::vec::up), dir);
    t.setPosition(centre + armRadius * dir);
}

void CreamDispenser::update() {
    if (!_isPouring)
        return;
    const float step = rotationSpeed * deltaTime();
    coveredAngle += step;
    if (coveredAngle > 360.f) {
        // The part beyond the full turn is dropped: the next turn starts from 0.
        ++dispenserRotations;
        coveredAngle = 0.f;
    }
    if (creamTap)
        Orbit(*creamTap, step);
}

void CreamDispenser::generateCream() {
    if (!_isPouring || activeFlavorID.size() != 2 || _currentStrand < 0)
        return;
    const int a = activeFlavorID[0];
    const int b = activeFlavorID[1];

    // 1. Progress: one tap gains a portion per step; two taps one portion each on every second step.
    PourController* gm = gameManager();
    if (a == b) {
        if (gm)
            gm->addXp(a);
    } else if (doubleXpFlag != 0) {
        doubleXpFlag = 0;
    } else {
        doubleXpFlag = 1;
        if (gm) {
            gm->addXp(a);
            gm->addXp(b);
        }
    }

    // 2. A particle at the nozzle, falling the current landing height.
    if (creamParticleTemplate && creamTap) {
        engine::Node& clone = scene().instantiate(*creamParticleTemplate, creamTap->position(),
                                                  engine::Quat(1.f, 0.f, 0.f, 0.f));
        if (auto* p = clone.getComponent<CreamParticle>()) {
            p->fallInitialSpeed = pourInitialSpeed;
            p->fallAcceleration = pourGravity;
            p->maxDistance = height;
            p->dispenser = this;
            strands[size_t(_currentStrand)].Particles.emplace_back(p);
        } else {
            engine::Log::warning("CreamDispenser: the particle template has no CreamParticle");
        }
    }

    // 3. Lower the landing plane by what the nozzle turns in one frame of the game's 60 frames per
    // second. A fixed interval, not the frame's dt: at 60 fps the two agree, and at any other frame rate
    // the stack still rises by the same amount per turn, so the ice cream has one shape on every machine.
    height = height + thickness * ((rotationSpeed * kTargetFrameInterval) / -360.f);
}

bool CreamDispenser::inPair(int slot) const {
    return std::find(activeFlavorID.begin(), activeFlavorID.end(), slot) != activeFlavorID.end();
}

void CreamDispenser::StartPouring(int i) {
    if (creamMachineScript && creamMachineScript->iceCreamCompleted)
        return;
    if (i < 0 || i > 2) {
        engine::Log::error("CreamDispenser: tap slot " + std::to_string(i) +
                           " pressed; slots are 0, 1 and 2");
        return;
    }
    // Every press spins the nozzle up again from rest.
    rotationSpeed = 0.f;
    restart(_speedTween, engine::tween::value(*this, scene(), 0.f, kPourRotationSpeed, kSpinUpTime,
                                              [this](float v) { rotationSpeed = v; }));
    if (creamMachineScript)
        creamMachineScript->Run();

    currentFlavorIndex = i;
    if (!activeFlavorID.empty())
        activeFlavorID.erase(activeFlavorID.begin());
    else
        activeFlavorID.push_back(i);
    activeFlavorID.push_back(i);

    updateCreamStrand();
    _isPouring = true;
}

void CreamDispenser::StopPouring(int i) {
    const auto count = std::count(activeFlavorID.begin(), activeFlavorID.end(), i);
    if (count == 1) {
        activeFlavorID.erase(activeFlavorID[0] == i ? activeFlavorID.begin() : activeFlavorID.begin() + 1);
        activeFlavorID.push_back(activeFlavorID.front());
        updateCreamStrand();
    } else if (count == 2) {
        activeFlavorID.clear();
        if (creamMachineScript)
            creamMachineScript->Stop();
        _isPouring = false;
    }
    raiseTapsNotInPair();
}

void CreamDispenser::StopPouring() {
    if (creamMachineScript)
        creamMachineScript->Stop();
    for (int k = 0; k < int(taps.size()); ++k)
        raiseTap(k);
    _isPouring = false;
}

void CreamDispenser::updateCreamStrand() {
    if (activeFlavorID.size() != 2)
        return;
    // 1. The two cream colours of the pair (equal for one tap).
    const auto* table = _flavorConfig;
    const int f1 = flavorOfSlot(activeFlavorID[0]);
    const int f2 = flavorOfSlot(activeFlavorID[1]);
    if (f1 >= 0)
        color1 = table->flavorData[size_t(f1)].creamColor;
    if (f2 >= 0)
        color2 = table->flavorData[size_t(f2)].creamColor;

    // 2. The strand's own copy of the cream material.
    curFlavorMat = flavorMat ? std::make_shared<engine::Material>(*flavorMat)
                             : std::make_shared<engine::Material>("cream");
    curFlavorMat->setColor("_Color1", color1);
    curFlavorMat->setColor("_Color2", color2);

    // 3. The strand.
    CreateCreamStrand();

    // 4. Tap visuals.
    for (int slot : activeFlavorID)
        pressTap(slot);
    raiseTapsNotInPair();
}

void CreamDispenser::CreateCreamStrand() {
    const int previous = _currentStrand;

    // 1. The strand node, after the dispenser's own children, on the strand layer.
    CreamSkin* skin = nullptr;
    if (creamStrandTemplate) {
        engine::Node& clone = scene().instantiate(*creamStrandTemplate, node().position(),
                                                  engine::Quat(1.f, 0.f, 0.f, 0.f), &node());
        clone.setLayer(kStrandLayer);
        // 2. Its skin: the strand material, the cream thickness.
        skin = clone.getComponent<CreamSkin>();
        if (auto* mr = clone.getComponent<engine::MeshRenderer>())
            mr->material = curFlavorMat;
        if (skin)
            skin->radius = thickness;
        else
            engine::Log::warning("CreamDispenser: the strand template has no CreamSkin");
    } else {
        engine::Log::warning("CreamDispenser: no strand template set");
    }
    // Skin and strand are appended together, also when the skin is missing, so that skin k and strand k
    // always belong together.
    if (creamRenderer)
        creamRenderer->creamSkins.emplace_back(skin);

    // 3. The record.
    strands.emplace_back();
    _currentStrand = int(strands.size()) - 1;

    // The bridge: the new strand starts where the previous one ended.
    if (attachFlavours && _attachStrand && previous >= 0) {
        const auto& before = strands[size_t(previous)].Particles;
        CreamParticle* last = before.empty() ? nullptr : before.back().get();
        if (last) {
            engine::Node& copy =
                scene().instantiate(last->node(), last->node().position(), engine::Quat(1.f, 0.f, 0.f, 0.f));
            if (auto* p = copy.getComponent<CreamParticle>()) {
                p->dispenser = this;
                strands.back().Particles.emplace_back(p);
            }
            _attachStrand = false;
        }
    }
}

void CreamDispenser::pressTap(int k) {
    moveTap(k, kPressedTapAngles, kPressedButtonY);
}

void CreamDispenser::raiseTap(int k) {
    moveTap(k, kRaisedTapAngles, kRaisedButtonY);
}

void CreamDispenser::moveTap(int k, const engine::Vec3& tapAngles, float buttonY) {
    if (k < 0 || k >= int(taps.size()))
        return;
    if (engine::Node* tap = taps[size_t(k)].get())
        restart(_tapTweens[size_t(k)], engine::tween::rotateTo(*tap, tapAngles, kTapTurnTime));
    if (engine::Node* btn = tapBtns[size_t(k)].get())
        restart(_tapBtnTweens[size_t(k)], engine::tween::localMoveYTo(*btn, buttonY, kButtonMoveTime));
}

void CreamDispenser::raiseTapsNotInPair() {
    for (int k = 0; k < int(taps.size()); ++k)
        if (!inPair(k))
            raiseTap(k);
}

} // namespace cream
