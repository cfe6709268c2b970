#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

#include "engine/CloneContext.h"
#include "engine/Object.h"

namespace engine {

/// Untyped part of a reference; lets a clone redirect references without knowing their types.
class RefBase {
public:
    /// The object referred to, alive or not (null when empty).
    Object* rawObject() const { return _object; }
    /// Points the reference at another object of the same type (used by cloning).
    void retarget(Object* object) {
        _object = object;
        _life = object ? object->lifeToken() : nullptr;
    }

protected:
    RefBase() = default;
    explicit RefBase(Object* object) { retarget(object); }
    RefBase(const RefBase& other) : _object(other._object), _life(other._life) {
        if (CloneContext* ctx = CloneContext::active())
            ctx->registerRef(this);
    }
    RefBase& operator=(const RefBase& other) {
        _object = other._object;
        _life = other._life;
        // A component's own copy constructor may assign its references instead of copying them.
        if (CloneContext* ctx = CloneContext::active())
            ctx->registerRef(this);
        return *this;
    }
    ~RefBase() {
        if (CloneContext* ctx = CloneContext::active())
            ctx->unregisterRef(this);
    }

    bool valid() const { return _object && _life->alive; }

    Object* _object = nullptr;
    std::shared_ptr<LifeToken> _life;
};

/// A weak reference to a node or a component. It tells when its target has been destroyed:
/// `if (!skin) continue;`. It never keeps its target alive. T may also be an interface that components
/// implement (`Ref<PourController>`): the target is then any object whose dynamic type is both an
/// engine Object and a T, found by dynamic_cast; a pointer to a T that is no engine Object gives an
/// empty reference.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(upcast(target)) {}
    Ref(T& target) : RefBase(upcast(&target)) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : RefBase(upcast(other.get())) {}
    Ref(const Ref& other) = default;
    Ref& operator=(const Ref& other) = default;

    /// True while the target exists.
    explicit operator bool() const { return valid(); }
    /// The target, or null once it has been destroyed.
    T* get() const { return valid() ? downcast(_object) : nullptr; }
    T* operator->() const {
        assert(valid() && "dereferencing a destroyed or empty reference");
        return downcast(_object);
    }
    T& operator*() const {
        assert(valid() && "dereferencing a destroyed or empty reference");
        return *downcast(_object);
    }
    /// Same target, alive or not.
    bool operator==(const Ref& other) const { return _object == other._object; }
    bool operator==(const T* other) const { return _object == upcast(const_cast<T*>(other)); }

private:
    static constexpr bool kObject = std::is_base_of_v<Object, T>;
    static Object* upcast(T* p) {
        if constexpr (kObject)
            return p;
        else
            return p ? dynamic_cast<Object*>(p) : nullptr;
    }
    static T* downcast(Object* o) {
        if constexpr (kObject)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }
};

} // namespace engine
