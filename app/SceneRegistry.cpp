#include "app/SceneRegistry.h"

#include "app/HomeScene.h"

namespace app {

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = {kGameMainScene, kGameMainHighScene, kHomeScene, kDemoSceneName};
    return names;
}

bool registerNamedScene(engine::Engine& engine, const std::string& name, const DemoOptions& demo,
                        const GameContext* context) {
    if (name == kDemoSceneName) {
        registerDemoScene(engine, demo);
        return true;
    }
    if ((name == kGameMainScene || name == kGameMainHighScene || name == kHomeScene) && context && context->store) {
        addTableSubsystems(engine);
        // The tables and the home screen come together: the game moves between them.
        if (!engine.hasScene(kGameMainScene)) registerTableScenes(engine, *context);
        registerHomeScene(engine, *context);  // where a table's home button leads
        return true;
    }
    return false;
}

}  // namespace app
