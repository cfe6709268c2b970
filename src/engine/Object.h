#pragma once

#include <memory>
#include <string>

namespace engine {

/// Shared by an object and every reference to it; tells the references when the object has gone.
struct LifeToken {
    bool alive = true;
};

/// Base of everything a reference can point at (nodes and components). Copying an object gives a new
/// identity: the copy has its own life token, so references to the original never see the copy.
class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    Object(const Object&) : _life(std::make_shared<LifeToken>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { _life->alive = false; }

    /// True until the object is destroyed (at the end of the frame in which destruction was asked for).
    bool alive() const { return _life->alive; }
    /// The token references share; used by Ref.
    const std::shared_ptr<LifeToken>& lifeToken() const { return _life; }

protected:
    /// Marks the object as gone for every reference, before its memory is released.
    void markDead() { _life->alive = false; }

private:
    std::shared_ptr<LifeToken> _life;
};

} // namespace engine
