#include "app/SceneRegistry.h"

namespace app {

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = {kDemoSceneName};
    return names;
}

bool registerNamedScene(engine::Engine& engine, const std::string& name, const DemoOptions& demo) {
    if (name == kDemoSceneName) {
        registerDemoScene(engine, demo);
        return true;
    }
    return false;
}

}  // namespace app
