// OtherSceneM: the shell around the game screen. Stops the game clock while no network is
// reachable, offers to leave on the back key, and opens the studio's and the store's pages.
#pragma once

#include <string>

#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"
#include "host/Timers.h"

class AppHost;
class SceneManager;

class OtherSceneM : public Controller {
public:
    OtherSceneM(AppHost& host, std::string socialUrl, std::string storeUrl, SceneManager& scene)
        : Scenemanager(scene),
          host_(host),
          socialUrl_(std::move(socialUrl)),
          storeUrl_(std::move(storeUrl)) {}
    const char* name() const override { return "OtherSceneM"; }
    void Start() override;
    void Update(float deltaTime) override;

    SceneManager& Scenemanager;
    Panel* exitPanel = nullptr;
    Panel* noInternetWarning = nullptr;

    // Seconds between two connectivity checks, on real time so play resumes by itself.
    static constexpr double checkInterval = 3.0;

    void CheckInternetConnection();
    void CheckInternetConnect() { CheckInternetConnection(); }
    void QuitP(const std::string& quit);
    void Instagram();
    void GooglePlayGameLike();

    static const std::vector<HandlerRow<OtherSceneM>>& handlerTable();

private:
    void openUrl(const std::string& url);

    AppHost& host_;
    std::string socialUrl_;
    std::string storeUrl_;
    TimerId checkTimer_ = 0;
};
