#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace cake {

class SceneObserver;
struct Services;

// The live scene graph: the objects of the loaded scene, plus the objects kept across loads.
// Lookups see both, the loaded scene's objects first. Destruction is deferred to the end of the
// frame, so a script may destroy something and still finish the step it is in.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    void setObserver(SceneObserver* observer) { observer_ = observer; }
    SceneObserver* observer() const { return observer_; }
    // The engine's services, for components that need to reach the outside (sound, trace).
    void setServices(Services* services) { services_ = services; }
    Services* services() const { return services_; }

    // Adds top-level objects; all are in place before the first of them hears of it, so creation
    // steps can already see every object of the batch.
    void addRoots(std::vector<std::unique_ptr<SceneObject>> roots);
    SceneObject& addRoot(std::unique_ptr<SceneObject> root);

    SceneObject* find(std::string_view name) const;     // active objects only
    SceneObject* findAny(std::string_view name) const;  // active or not
    void forEachObject(const std::function<void(SceneObject&)>& f) const;
    size_t objectCount() const;

    void destroy(SceneObject& object);
    void keepAcrossLoads(SceneObject& object);
    bool isKept(const SceneObject& object) const;

    // End of frame: deletes what was destroyed and components that were removed.
    void flushDestroyed();
    // Throws away every object that is not kept, and takes on the new scene's identity.
    void replaceContents(std::string name, int buildIndex);

    // Objects report removed components here so the end of frame knows whom to tidy.
    void noteRemovedComponent(SceneObject& object);
    void notifyTreeAdded(SceneObject& object);
    void notifyTreeRemoving(SceneObject& object);

  private:
    friend class SceneObject;
    std::unique_ptr<SceneObject> takeRoot(SceneObject& object);
    void putRoot(std::unique_ptr<SceneObject> object);
    std::vector<std::unique_ptr<SceneObject>>& listOf(const SceneObject& root);

    std::string name_;
    int buildIndex_ = -1;
    SceneObserver* observer_ = nullptr;
    Services* services_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> kept_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<SceneObject*> pendingComponentPurge_;
};

}  // namespace cake
