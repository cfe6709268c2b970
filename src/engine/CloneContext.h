#pragma once

#include <unordered_map>
#include <unordered_set>

namespace engine {

class Object;
class RefBase;

/// Active while a subtree is being cloned. Every reference copied during the clone registers itself
/// here; once the whole subtree exists, references that point into the original subtree are redirected
/// to the matching parts of the clone, and references that point outside it are kept.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    /// The context of the clone in progress on this thread, or none.
    static CloneContext* active();

    /// Records that `copy` is the clone of `original`.
    void map(const Object* original, Object* copy) { _map[original] = copy; }
    /// Called by a reference's copy constructor and assignment while a clone is in progress.
    void registerRef(RefBase* ref) { _refs.insert(ref); }
    /// Called by a reference's destructor while a clone is in progress: temporaries made by a copy
    /// constructor must not be written to after they are gone.
    void unregisterRef(RefBase* ref) { _refs.erase(ref); }
    /// Redirects every registered reference whose target was cloned. Ends the context's activity.
    void remap();

private:
    std::unordered_map<const Object*, Object*> _map;
    std::unordered_set<RefBase*> _refs;
    CloneContext* _outer = nullptr;
    bool _done = false;
};

} // namespace engine
