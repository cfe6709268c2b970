#pragma once

#include <array>
#include <memory>
#include <vector>

#include "cream/CreamStrand.h"
#include "cream/PourController.h"
#include "edition/Edition.h"
#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"

namespace game::config {
struct flavorConfig;
}

namespace cream {

class CreamMachine;
class CreamRenderer;
class CreamSkin;

/// The dispenser: a nozzle that circles the vertical axis through the dispenser's position at
/// `armRadius` while at least one of the three flavour taps is held. It emits one cream particle every
/// 0.02 s of game time into the current strand, reports one portion per tap slot to the game controller,
/// and lowers the landing plane so that each turn of cream lies on the one before. Every change of the
/// held taps starts a new strand with its own two-colour material. It also colours and animates the tap
/// handles and the on-screen tap buttons.
class CreamDispenser final : public engine::Behaviour {
public:
    /// Time between two emission steps, in seconds of game time.
    static constexpr float kEmissionInterval = 0.02f;
    /// Orbit speed every press drives the nozzle to, in degrees per second.
    static constexpr float kPourRotationSpeed = 250.f;
    /// Time the nozzle takes to reach full speed after a press.
    static constexpr float kSpinUpTime = 0.1f;
    /// Layer of the strand nodes.
    static constexpr int kStrandLayer = 8;

    engine::Ref<engine::Node> creamTap;              ///< scene; the visible nozzle, where particles appear
    engine::Ref<engine::Node> creamParticleTemplate; ///< scene; cloned once per particle (a CreamParticle)
    engine::Ref<engine::Node>
        creamStrandTemplate;                  ///< scene; cloned once per strand (a CreamSkin and its mesh)
    engine::Ref<CreamRenderer> creamRenderer; ///< scene; receives every new skin
    bool allowRotation = false; ///< scene; whether orbiting turns nodes; set when the first particle lands
    float height = 2.5f;        ///< scene; distance from the nozzle down to the landing plane
    float thickness = 0.2f;     ///< scene; radius of the strand tubes and scale of the rise per turn
    float rotationSpeed = 0.f;  ///< scene; orbit speed in degrees per second, driven to 250 by every press
    float pourGravity = -12.f;  ///< scene; handed to each particle as its fall acceleration
    float pourInitialSpeed = 100.f;   ///< handed to each particle as its starting fall speed
    float armRadius = 1.f;            ///< scene; distance of the nozzle from the axis; driven by the machine
    int dispenserRotations = 0;       ///< turns completed while pouring
    float coveredAngle = 0.f;         ///< degrees covered within the current turn
    std::vector<CreamStrand> strands; ///< every strand of the level, in creation order
    std::shared_ptr<engine::Material> flavorMat;      ///< scene; cream material with "_Color1" and "_Color2"
    engine::Color color1;                             ///< first cream colour of the current strand
    engine::Color color2;                             ///< second cream colour of the current strand
    int currentFlavorIndex = 0;                       ///< tap slot of the most recent press
    engine::Ref<CreamMachine> creamMachineScript;     ///< scene; the machine that shapes the stack
    std::array<engine::Ref<engine::Node>, 3> taps;    ///< scene; tap handles, child 0 shows the tap colour
    std::array<engine::Ref<engine::Node>, 3> tapBtns; ///< scene; tap buttons, child 0 is the tinted image
    const game::config::flavorConfig* _flavorConfig = nullptr; ///< scene; the flavour table
    /// The active tap pair: empty before the first press, otherwise two tap slots, the older first;
    /// [a, a] while one tap pours.
    std::vector<int> activeFlavorID;
    engine::Ref<PourController> gameManagerScript; ///< found by init() on the object tagged "manager"
    bool attachFlavours = true; ///< join strands across a flavour change when the bridge is armed
    /// scene; arms the bridge at every change of the tap pair while cream flows, so that the new strand
    /// starts where the one before ends and the cream reads as one flow (off: every strand starts with
    /// the next emitted particle).
    bool bridgeTapChanges = false;

    /// Scene start, once the level and its flavours are chosen: finds the game controller, places the
    /// nozzle, colours and labels the taps, starts a fresh strand list and the emission timer.
    void init();
    /// True from an accepted press until the last held tap is released or the machine stops the pour.
    bool IsPouring() const { return _isPouring; }
    /// Tap button i (0..2) pressed: tap slot i joins the active pair and pouring starts.
    void StartPouring(int i);
    /// Tap button i released: slot i leaves the active pair; pouring stops when no tap is left.
    void StopPouring(int i);
    /// The stack is complete: stops pouring at once and raises every tap. The active pair stays.
    void StopPouring();
    /// Turns node t about the dispenser's vertical axis by `angle` degrees (only while allowRotation)
    /// and places it at exactly armRadius from the axis, at its own height.
    void Orbit(engine::Node& t, float angle);
    /// One emission step of the repeating timer: reports the portion, emits a particle, lowers the
    /// landing plane. Does nothing unless pouring.
    void generateCream();
    /// New material and strand for the current pair, and the tap visuals that go with it.
    void updateCreamStrand();
    /// Creates one strand node (a child of the dispenser, on layer 8) with its skin, and its record.
    void CreateCreamStrand();

    /// Arms the bridge between strands: the next strand starts with a copy of the last particle of the
    /// strand before it (when attachFlavours is set), so a flavour change leaves no gap in the cream.
    /// With bridgeTapChanges the dispenser arms it itself at every change of the pair while pouring.
    void armStrandBridge() { _attachStrand = true; }
    /// The game controller, or none when it was not found or has been destroyed.
    PourController* gameManager() const;
    /// Whether the bridge is armed for the next strand.
    bool strandBridgeArmed() const { return _attachStrand; }
    /// Strands that began on a copy of the last particle of the one before (the copies are cream of the
    /// strand, not emitted portions).
    int strandJoins() const { return _strandJoins; }
    /// The material copy of the current strand (none before the first press).
    const std::shared_ptr<engine::Material>& currentMaterial() const { return curFlavorMat; }
    /// The alternation flag of two-tap reporting: set after a step that reported both taps.
    bool doubleXpPending() const { return doubleXpFlag != 0; }

    /// Every frame while pouring: counts the turn (dropping the part beyond 360 degrees) and orbits
    /// the nozzle.
    void update() override;

private:
    void pressTap(int k);
    void raiseTap(int k);
    /// Turns tap slot k to `tapAngles` and slides its button to `buttonY`, replacing any move under way.
    void moveTap(int k, const engine::Vec3& tapAngles, float buttonY);
    void raiseTapsNotInPair();
    /// Turns the node of a strand that continues `ending` so that its ridges start where those end.
    static void alignStrandStart(CreamSkin& start, CreamSkin& ending);
    bool inPair(int slot) const;
    int flavorOfSlot(int slot) const;

    bool _attachStrand = false;
    int _strandJoins = 0;
    bool _isPouring = false;
    int _currentStrand = -1; // index into strands; always its last element once one exists
    std::shared_ptr<engine::Material> curFlavorMat;
    int doubleXpFlag = 0;
    bool isChinese = edition::Edition::isChinese();
    engine::Scheduler::Id _emissionTimer = 0;
    engine::tween::Tween _speedTween;
    std::array<engine::tween::Tween, 3> _tapTweens;
    std::array<engine::tween::Tween, 3> _tapBtnTweens;
};

} // namespace cream
